/*
 * Gives the asset build each script's content-security-policy hash source. It also decides which
 * keys are scripts and how scripts are ordered, matching extensions and comparing names with ASCII
 * letter case folded.
 */
#include "script_hashes.h"

#include "core/ascii_case.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>

namespace assetgen {

namespace {

char fold(char c) { return shoji::to_ascii_lowercase(c); }

bool ends_with_folded(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) { return fold(a) == fold(b); });
}

}

std::string sha256_source(std::span<unsigned char const> plain)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(plain.data(), plain.size(), digest);
    // Base64 takes 4 characters per 3 bytes, rounded up: the 32-byte digest needs 44 characters,
    // plus one for the terminator that EVP_EncodeBlock writes.
    unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    int length = EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char const*>(base64), static_cast<std::size_t>(length)) + "'";
}

bool is_script_key(std::string_view key) { return ends_with_folded(key, ".js") || ends_with_folded(key, ".mjs"); }

bool script_order(std::string_view a, std::string_view b)
{
    // "/A.js" and "/a.js" compare equal, so neither is less.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return fold(x) < fold(y); });
}

}
