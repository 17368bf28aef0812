#include "mime_sniff.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace shoji {

namespace {

using namespace std::string_view_literals;
using Bytes = std::span<std::uint8_t const>;

// A byte pattern under a mask (every byte must match where the mask is empty).
struct Signature {
    std::string_view pattern;
    std::string_view mask;
    std::string_view type;
};

constexpr std::string_view any4 = "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF"sv; // 4 bytes, any 4, 4 bytes

// Byte-order marks: the file is text, its type comes from its name.
constexpr std::array byte_order_marks {
    Signature { "\xFE\xFF"sv, {}, "text/plain" },
    Signature { "\xFF\xFE"sv, {}, "text/plain" },
    Signature { "\xEF\xBB\xBF"sv, {}, "text/plain" },
};

constexpr std::array image_signatures {
    Signature { "\x00\x00\x01\x00"sv, {}, "image/x-icon" },
    Signature { "\x00\x00\x02\x00"sv, {}, "image/x-icon" },
    Signature { "BM"sv, {}, "image/bmp" },
    Signature { "GIF87a"sv, {}, "image/gif" },
    Signature { "GIF89a"sv, {}, "image/gif" },
    Signature { "RIFF\0\0\0\0WEBPVP"sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF"sv, "image/webp" },
    Signature { "\x89PNG\r\n\x1A\n"sv, {}, "image/png" },
    Signature { "\xFF\xD8\xFF"sv, {}, "image/jpeg" },
};

constexpr std::array audio_video_signatures {
    Signature { ".snd"sv, {}, "audio/basic" },
    Signature { "FORM\0\0\0\0AIFF"sv, any4, "audio/aiff" },
    Signature { "ID3"sv, {}, "audio/mpeg" },
    Signature { "OggS\0"sv, {}, "audio/ogg" }, // application/ogg in the standard's table
    Signature { "MThd\0\0\0\x06"sv, {}, "audio/midi" },
    Signature { "RIFF\0\0\0\0AVI "sv, any4, "video/avi" },
    Signature { "RIFF\0\0\0\0WAVE"sv, any4, "audio/wave" },
};

// Tags that make a file HTML when one opens it (after whitespace), in any letter
// case, followed by a space or ">".
constexpr std::array html_openings {
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv, "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv, "<DIV"sv, "<FONT"sv, "<TABLE"sv,
    "<A"sv, "<STYLE"sv, "<TITLE"sv, "<B"sv, "<BODY"sv, "<BR"sv, "<P"sv, "<!--"sv,
};

bool matches(Bytes bytes, std::size_t offset, Signature const& signature)
{
    if (bytes.size() < offset || bytes.size() - offset < signature.pattern.size())
        return false;
    for (std::size_t i = 0; i < signature.pattern.size(); ++i) {
        auto mask = signature.mask.empty() ? 0xFF : static_cast<std::uint8_t>(signature.mask[i]);
        if ((bytes[offset + i] & mask) != static_cast<std::uint8_t>(signature.pattern[i]))
            return false;
    }
    return true;
}

template<std::size_t N>
std::optional<std::string_view> first_match(Bytes bytes, std::array<Signature, N> const& signatures)
{
    for (auto const& signature : signatures) {
        if (matches(bytes, 0, signature))
            return signature.type;
    }
    return std::nullopt;
}

bool is_whitespace_byte(std::uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20; }

// The opening's letters match in either case (the standard's mask 0xDF), its other
// bytes exactly.
bool opens_with(Bytes bytes, std::size_t at, std::string_view opening)
{
    if (bytes.size() - at < opening.size())
        return false;
    for (std::size_t i = 0; i < opening.size(); ++i) {
        auto c = static_cast<std::uint8_t>(opening[i]);
        auto b = bytes[at + i];
        if ((std::isupper(c) ? b & 0xDF : b) != c)
            return false;
    }
    return true;
}

bool opens_html(Bytes bytes)
{
    auto start = static_cast<std::size_t>(std::find_if_not(bytes.begin(), bytes.end(), is_whitespace_byte) - bytes.begin());
    for (auto opening : html_openings) {
        auto end = start + opening.size();
        if (opens_with(bytes, start, opening) && end < bytes.size() && (bytes[end] == 0x20 || bytes[end] == 0x3E))
            return true;
    }
    return false;
}

std::uint32_t big_endian_32(Bytes bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

bool has_text_at(Bytes bytes, std::size_t at, std::string_view text)
{
    return at <= bytes.size() && bytes.size() - at >= text.size() && std::equal(text.begin(), text.end(), bytes.begin() + at, [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// An "ftyp" box that names the brand "mp4" as its major or a compatible brand.
bool is_mp4(Bytes bytes)
{
    if (bytes.size() < 12)
        return false;
    auto box_size = big_endian_32(bytes, 0);
    if (bytes.size() < box_size || box_size % 4 != 0 || !has_text_at(bytes, 4, "ftyp"))
        return false;
    if (has_text_at(bytes, 8, "mp4"))
        return true;
    for (std::size_t read = 16; read < box_size; read += 4) {
        if (has_text_at(bytes, read, "mp4"))
            return true;
    }
    return false;
}

// An EBML header whose DocType element (0x42 0x82), within the first 38 bytes, says
// "webm" (after any zero padding).
bool is_webm(Bytes bytes)
{
    if (!has_text_at(bytes, 0, "\x1A\x45\xDF\xA3"))
        return false;
    for (std::size_t iter = 4; iter < bytes.size() && iter < 38; ++iter) {
        if (iter + 1 >= bytes.size() || bytes[iter] != 0x42 || bytes[iter + 1] != 0x82)
            continue;
        iter += 2;
        if (iter >= bytes.size())
            break;
        // The element's size is a variable-length integer: its leading zero bits + 1
        // give its length in bytes, eight at most.
        std::size_t number_size = 1;
        for (std::uint8_t mask = 0x80; number_size < 8 && (bytes[iter] & mask) == 0; mask >>= 1)
            ++number_size;
        iter += number_size;
        if (iter + 4 > bytes.size())
            break;
        auto text = iter;
        while (text < bytes.size() && bytes[text] == 0)
            ++text;
        if (has_text_at(bytes, text, "webm"))
            return true;
    }
    return false;
}

// An MPEG audio Layer III frame header at `at`, and the length of its frame.
// The standard's steps as written mix up the tables and test the layer against
// garbage; this follows what they mean: the MPEG-1 rates and 144 for MPEG-1, the
// lower rates and 72 for MPEG-2 and 2.5, whose sample rates are a half and a quarter.
std::optional<std::size_t> mp3_frame_length(Bytes bytes, std::size_t at)
{
    static constexpr std::array<std::uint32_t, 15> mpeg1_rates { 0, 32000, 40000, 48000, 56000, 64000, 80000, 96000,
        112000, 128000, 160000, 192000, 224000, 256000, 320000 };
    static constexpr std::array<std::uint32_t, 15> mpeg2_rates { 0, 8000, 16000, 24000, 32000, 40000, 48000, 56000,
        64000, 80000, 96000, 112000, 128000, 144000, 160000 };
    static constexpr std::array<std::uint32_t, 3> sample_rates { 44100, 48000, 32000 };

    if (at > bytes.size() || bytes.size() - at < 4)
        return std::nullopt;
    if (bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0)
        return std::nullopt;
    auto version = (bytes[at + 1] & 0x18) >> 3; // 3 MPEG-1, 2 MPEG-2, 1 reserved, 0 MPEG-2.5
    auto layer = (bytes[at + 1] & 0x06) >> 1; // 1 is Layer III
    auto bitrate_index = (bytes[at + 2] & 0xF0) >> 4;
    auto sample_rate_index = (bytes[at + 2] & 0x0C) >> 2;
    auto padding = (bytes[at + 2] & 0x02) >> 1;
    if (version == 1 || layer != 1 || bitrate_index == 15 || sample_rate_index == 3)
        return std::nullopt;

    bool mpeg1 = version == 3;
    std::uint32_t bitrate = (mpeg1 ? mpeg1_rates : mpeg2_rates)[bitrate_index];
    std::uint32_t frequency = sample_rates[sample_rate_index] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    return std::size_t((mpeg1 ? 144 : 72) * std::uint64_t(bitrate) / frequency + padding);
}

// Two frame headers in a row, the second where the first frame's length puts it.
bool is_mp3_without_id3(Bytes bytes)
{
    auto length = mp3_frame_length(bytes, 0);
    if (!length || *length < 4 || *length > bytes.size())
        return false;
    return mp3_frame_length(bytes, *length).has_value();
}

}

std::optional<std::string_view> sniff_content_type(std::span<std::uint8_t const> bytes)
{
    if (opens_html(bytes))
        return "text/html";
    if (auto type = first_match(bytes, byte_order_marks))
        return type;
    if (auto type = first_match(bytes, image_signatures))
        return type;
    if (auto type = first_match(bytes, audio_video_signatures))
        return type;
    if (is_mp4(bytes))
        return "video/mp4";
    if (is_webm(bytes))
        return "video/webm";
    if (is_mp3_without_id3(bytes))
        return "audio/mpeg";
    return std::nullopt;
}

}
