/*
 * Copies text, keeping well-formed UTF-8 sequences and replacing each stray byte with U+FFFD.
 * utf8_sequence_length checks one sequence at a position, and replace_ill_formed_utf8 moves on by
 * its length, or by one byte when it is 0.
 */
#include "utf8_repair.h"

namespace shoji {

namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto lead = byte(at);
    if (lead < 0x80)
        return 1;
    // Leads 0x80–0xC1 (continuation bytes and overlong two-byte starts) and 0xF5–0xFF get length
    // 0.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of the text is ill-formed.
    if (length == 0 || at + length > text.size())
        return 0;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    // E0 80 80 is refused, its second byte being below 0xA0, and so is the surrogate ED A0 80.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

}

std::string replace_ill_formed_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        auto length = utf8_sequence_length(text, at);
        if (length == 0) {
            out.append("\xEF\xBF\xBD");
            // Only the lead byte is skipped, so the bytes after it are checked afresh: E2 82 41
            // gives U+FFFD, U+FFFD, "A".
            ++at;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

}
