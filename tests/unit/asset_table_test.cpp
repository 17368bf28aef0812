// The asset table over the fixture folder tests/fixtures/assets (packed by the same
// build step as the game's table) and over the game's own table.

#include "core/asset_table_decoder.h"

#include <shoji/asset_table.h>

#include <fixture_assets.h>
#include <parts.h>

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

// TOLVAN_SOURCE_DIR comes from the build, and this folder is the source the packed fixture table
// is compared against.
std::filesystem::path const fixture_folder = std::filesystem::path(TOLVAN_SOURCE_DIR) / "tests/fixtures/assets";

Bytes read_file(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary);
    // EXPECT rather than ASSERT: a file that cannot be opened fails the test, but the function
    // still returns, with empty bytes.
    EXPECT_TRUE(stream) << path;
    return Bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Every regular file below `folder`, by key.
std::map<std::string, std::filesystem::path> files_by_key(std::filesystem::path const& folder)
{
    std::map<std::string, std::filesystem::path> files;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string key = "/"; // not `"/" + text`: a false -Wrestrict of g++ 12 at -O3
        key += entry.path().lexically_relative(folder).generic_string();
        files[key] = entry.path();
    }
    return files;
}

std::string sha256_source(Bytes const& plain)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(plain.data(), plain.size(), digest);
    // The 32 digest bytes become 44 Base64 characters, plus the terminating NUL that
    // EVP_EncodeBlock writes, hence 45. The result is 8 + 44 + 1 = 53 characters, the size the
    // script-hash test checks.
    unsigned char base64[45];
    EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char*>(base64)) + "'";
}

// Reads a Brotli stream's bits in their order (RFC 7932, section 2).
class BitReader {
public:
    explicit BitReader(std::span<std::uint8_t const> bytes)
        : m_bytes(bytes)
    {
    }
    std::uint32_t read(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++m_position)
            value |= std::uint32_t((m_bytes[m_position / 8] >> (m_position % 8)) & 1) << i;
        return value;
    }
    // Rounds the bit position up to a whole byte: after 24 bits this is 3, after 25 it is 4.
    std::size_t next_byte() const { return (m_position + 7) / 8; }

private:
    std::span<std::uint8_t const> m_bytes;
    std::size_t m_position { 0 };
};

class FixtureTable : public testing::Test {
protected:
    shoji::AssetTable table { fixture_assets() };
};

TEST_F(FixtureTable, HoldsEveryFixtureFileUnderItsKeyInKeyOrder)
{
    auto files = files_by_key(fixture_folder);
    auto stored = table.iter();
    ASSERT_EQ(stored.size(), files.size());
    auto file = files.begin();
    std::size_t stored_total = 0;
    for (auto const& asset : stored) {
        EXPECT_EQ(asset.key, file->first);
        EXPECT_EQ(table.get(asset.key), read_file(file->second)) << asset.key;
        stored_total += asset.stored_bytes.size();
        ++file;
    }
    // The stored sizes add up to the whole stored buffer, so the entries account for every stored
    // byte.
    EXPECT_EQ(stored_total, fixture_assets().stored.size());
}

TEST_F(FixtureTable, EveryStreamDeclaresA22BitWindow)
{
    for (auto const& asset : table.iter()) {
        ASSERT_FALSE(asset.stored_bytes.empty()) << asset.key;
        BitReader bits(asset.stored_bytes);
        // WBITS 22: a 1, then n = 5 in three bits: 1, 1, 0, 1 in reading order.
        EXPECT_EQ(bits.read(1), 1u) << asset.key;
        EXPECT_EQ(bits.read(3), 5u) << asset.key;
    }
}

TEST_F(FixtureTable, IncompressibleFileIsOneUncompressedMetaBlock)
{
    auto plain = read_file(fixture_folder / "noise.bin");
    auto stored = table.iter();
    auto noise = std::find_if(stored.begin(), stored.end(), [](auto const& a) { return a.key == "/noise.bin"; });
    ASSERT_NE(noise, stored.end());
    auto stream = noise->stored_bytes;

    BitReader bits(stream);
    bits.read(4); // WBITS
    EXPECT_EQ(bits.read(1), 0u); // ISLAST
    EXPECT_EQ(bits.read(2), 0u); // MNIBBLES: four nibbles
    // MLEN is stored minus one, so a 1000-byte file reads 999 here.
    EXPECT_EQ(bits.read(16) + 1, plain.size()); // MLEN
    EXPECT_EQ(bits.read(1), 1u); // ISUNCOMPRESSED
    auto data = bits.next_byte();
    // The header takes 4 + 1 + 2 + 16 + 1 = 24 bits, so data is 3. The stream is those 3 bytes,
    // then the file's bytes, then one closing byte.
    ASSERT_EQ(stream.size(), data + plain.size() + 1);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), stream.begin() + data));
    EXPECT_EQ(stream.back(), 0x03); // ISLAST, ISLASTEMPTY: the empty last meta-block
    // For a file below 64 KiB that is 4 bytes more than the file; above it 5.
    EXPECT_EQ(stream.size(), plain.size() + 4);
}

TEST_F(FixtureTable, LookupMatchesTheWholeKeyExactly)
{
    EXPECT_TRUE(table.get("/index.html"));
    EXPECT_EQ(table.get("/empty.txt"), Bytes {});
    for (std::string_view missing : { "/Index.html", "index.html", "/index.html/", "/", "", "/docs", "/js", "/index.htm",
             "/index.html ", "//index.html", "/INDEX.HTML" })
        EXPECT_FALSE(table.get(missing)) << '"' << missing << '"';
    // The explicit length 12 puts a NUL after the 11 characters of /index.html, so a key that only
    // matches up to a NUL is still refused.
    EXPECT_FALSE(table.get(std::string_view("/index.html\0", 12)));
}

TEST_F(FixtureTable, EachGetAnswersABufferOfItsOwn)
{
    auto first = table.get("/index.html");
    auto second = table.get("/index.html");
    ASSERT_TRUE(first && second);
    // Distinct data pointers, and a second copy left untouched after first is altered, show that
    // each call decodes into fresh storage that its caller may change.
    EXPECT_NE(first->data(), second->data());
    auto original = *second;
    (*first)[0] ^= 0xFF;
    EXPECT_EQ(*second, original);
    EXPECT_EQ(table.get("/index.html"), original);
}

TEST_F(FixtureTable, GetsOnManyThreadsAgree)
{
    auto keys = table.iter();
    std::vector<std::optional<Bytes>> expected;
    for (auto const& asset : keys)
        expected.push_back(table.get(asset.key));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    // Eight threads each look up every key 20 times and count the answers that differ from the
    // single-threaded ones gathered above. Each thread writes only its own counter, so the counts
    // need no lock.
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < keys.size(); ++i)
                    mismatches[t] += table.get(keys[i].key) != expected[i];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::count(mismatches.begin(), mismatches.end(), 0), static_cast<long>(mismatches.size()));
}

TEST_F(FixtureTable, ScriptHashesAreTheScriptsInNameOrderForAnyKey)
{
    std::vector<std::string> expected;
    // The expected order is the order listed here: app.js before Util.js.
    for (auto name : { "js/app.js", "js/Util.js" })
        expected.push_back(sha256_source(read_file(fixture_folder / name)));
    // The same hashes come back for a page, for a key not in the table and for the empty key, so
    // the list does not depend on the key asked for.
    for (std::string_view key : { "/index.html", "/about.html", "/not-a-page.html", "" }) {
        auto hashes = table.script_hashes(key);
        ASSERT_EQ(hashes.size(), expected.size()) << key;
        for (std::size_t i = 0; i < hashes.size(); ++i) {
            EXPECT_EQ(hashes[i].kind, shoji::ScriptHash::Kind::Script);
            EXPECT_EQ(hashes[i].text.size(), 53u);
            EXPECT_EQ(hashes[i].text, expected[i]);
        }
    }
}

// Tables over altered copies of the fixture's data: a stream that does not decode
// whole answers nothing.
TEST(AlteredTable, StreamThatDoesNotDecodeWholeAnswersNothing)
{
    auto data = fixture_assets();
    std::vector<shoji::AssetTableEntry> entries(data.entries.begin(), data.entries.end());
    // This is the position of /index.html in the copied entries, which every alteration below
    // changes.
    auto index = std::find_if(entries.begin(), entries.end(), [](auto const& e) { return e.key == "/index.html"; }) - entries.begin();
    auto const original = entries[index];

    struct Alteration {
        char const* what;
        std::uint64_t length_change;
        bool invalid_window; // the header's window bits set to the large-window marker
    };
    Alteration const alterations[] = {
        { "cut by one byte", std::uint64_t(-1), false },
        { "cut to its first byte", 1 - original.length, false },
        { "cut to nothing", -original.length, false },
        { "followed by a further byte", 1, false },
        { "an invalid window size", 0, true },
    };
    for (auto const& alteration : alterations) {
        Bytes stored(data.stored.begin(), data.stored.end());
        // The extra zero byte keeps a length one past the stream inside the buffer, whichever
        // entry comes last.
        stored.push_back(0x00); // room for a trailing byte after the last stream
        entries[index] = original;
        entries[index].length += alteration.length_change;
        if (alteration.invalid_window)
            stored[original.offset] = (stored[original.offset] & 0x80) | 0x11;
        auto altered = data;
        altered.entries = entries;
        altered.stored = stored;
        shoji::AssetTable table(altered);
        EXPECT_FALSE(table.get("/index.html")) << alteration.what;
        // The untouched neighbour still decodes, so a broken stream fails only its own lookup.
        EXPECT_TRUE(table.get("/about.html")) << alteration.what;
    }
}

// Plain bytes and a Brotli stream of them exactly `length` bytes long. Random bytes
// do not compress: the encoder stores them, so its stream grows with them.
std::optional<std::pair<Bytes, Bytes>> stream_of_length(std::size_t length)
{
    // Seeding with length gives each length the same noise on every run.
    std::mt19937 random(length);
    Bytes noise(length);
    std::generate(noise.begin(), noise.end(), [&] { return static_cast<std::uint8_t>(random()); });
    // Tries prefixes of the noise from length - 1 bytes downward. Stored noise costs a few bytes
    // of framing, so a prefix a few bytes shorter than length can give a stream of exactly length
    // bytes. Quality 5 and window 22 are the encoder settings. An encoder failure, or no prefix
    // that fits, gives nullopt.
    for (std::size_t size = length; size-- > 0;) {
        Bytes plain(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(size));
        Bytes stream(BrotliEncoderMaxCompressedSize(size));
        std::size_t stream_size = stream.size();
        if (!BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, size, plain.data(), &stream_size, stream.data()))
            return std::nullopt;
        if (stream_size == length) {
            stream.resize(stream_size);
            return std::pair { plain, stream };
        }
    }
    return std::nullopt;
}

// The decoder reads 4,096 bytes at a time: a stream that ends on that boundary is
// followed by bytes it has not read yet, which make it invalid all the same.
TEST(DecodeStoredAsset, RefusesBytesAfterTheStreamWhereverItEnds)
{
    // The lengths lie on both sides of the 4,096-byte read size and at its multiples, so the
    // stream's end falls inside a read, exactly on a boundary, or just past one.
    for (std::size_t length : { 100, 4095, 4096, 4097, 8192 }) {
        auto made = stream_of_length(length);
        ASSERT_TRUE(made) << length;
        auto const& [plain, stream] = *made;
        auto decoded = shoji::decode_stored_asset(stream);
        ASSERT_FALSE(decoded.is_error()) << length << ": " << decoded.error().display();
        EXPECT_EQ(decoded.value(), plain) << length;
        // Both one trailing byte and a whole further read's worth of bytes must make the stream
        // invalid.
        for (std::size_t extra : { 1, 4096 }) {
            auto followed = stream;
            followed.resize(stream.size() + extra, 0);
            auto refused = shoji::decode_stored_asset(followed);
            ASSERT_TRUE(refused.is_error()) << length << " + " << extra;
            EXPECT_EQ(refused.error().display(), "bytes follow the end of the Brotli stream") << length << " + " << extra;
        }
    }
}

TEST(EmptyTable, AnswersNothing)
{
    // A table built from default-constructed data has no entries and answers no key, not even the
    // empty one.
    shoji::AssetTable table { shoji::AssetTableData {} };
    EXPECT_FALSE(table.get("/index.html"));
    EXPECT_FALSE(table.get(""));
    EXPECT_TRUE(table.iter().empty());
    EXPECT_TRUE(table.script_hashes("/index.html").empty());
}

// The game's table holds src/ (with jQuery from node_modules) byte for byte.
TEST(GameTable, HoldsTheFrontEndFolder)
{
    auto files = files_by_key(std::filesystem::path(TOLVAN_SOURCE_DIR) / "src");
    // jQuery is packed from node_modules under a key in js/, so the expected file for that key is
    // replaced.
    files["/js/jquery-2.1.4.min.js"] = std::filesystem::path(TOLVAN_SOURCE_DIR) / "node_modules/jquery/dist/jquery.min.js";
    auto table = tolvan::make_asset_table();
    ASSERT_TRUE(table);
    std::set<std::string> keys;
    for (auto const& asset : table->iter()) {
        keys.insert(std::string(asset.key));
        ASSERT_TRUE(files.contains(std::string(asset.key))) << asset.key;
        // The low four bits hold WBITS: 1, then 1, 0, 1 in reading order, which is 1 + (5 << 1) =
        // 0x0B. This is the same header the fixture test reads bit by bit.
        EXPECT_EQ(asset.stored_bytes[0] & 0x0F, 0x0B) << asset.key << " does not declare WBITS 22";
        EXPECT_EQ(table->get(asset.key), read_file(files[std::string(asset.key)])) << asset.key;
    }
    // Every table key was found in files above, so equal counts mean the table also leaves out no
    // file.
    EXPECT_EQ(keys.size(), files.size());
}

}
