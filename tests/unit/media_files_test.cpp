// Reads the game's committed pictures and sounds from the source tree and checks their container
// facts (PNG chunks, JPEG frame and JFIF headers, Ogg Vorbis headers and length, MP3 frames and the
// Xing/LAME record), the pictures' transparency, and the pieces' geometry against the stage places:
// the stage's hit test and win depend on which canvas points are opaque in which piece.

#include "byte_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_bytes::Bytes;
using test_bytes::read_be;
using test_bytes::read_le;
using test_bytes::slice;

// Source-tree root given at compile time; every media path below is relative to it.
std::string const SOURCE_DIR = TOLVAN_SOURCE_DIR;

// Reads a committed file, with its path taken relative to the source tree.
std::vector<std::uint8_t> read_file(std::string const& relative) { return test_bytes::read_file(SOURCE_DIR + "/" + relative); }

// Copies size bytes from offset into a string, used for four-character tags and magic words.
std::string text(Bytes bytes, std::size_t offset, std::size_t size)
{
    auto field = slice(bytes, offset, size);
    return { field.begin(), field.end() };
}

// ---- PNG ------------------------------------------------------------------------------------

constexpr int PNG_RGBA = 6;
// PNG colour type codes: 6 is 8-bit RGBA and 3 is palette-indexed.
constexpr int PNG_PALETTE = 3;

// Facts gathered from the IHDR, PLTE and tRNS chunks; the palette stays empty when there is no
// PLTE chunk.
struct PngChunks {
    std::uint32_t width, height;
    int bit_depth, colour_type, interlace;
    std::optional<std::size_t> palette_entries;
    bool has_transparency_chunk;
};

// Each PNG chunk is a 4-byte big-endian length, a 4-byte type, the data, then a 4-byte CRC, so the
// next chunk starts 12 + length bytes later. The CRC is not checked. The walk ends when the offset
// reaches the file's size.
PngChunks read_png_chunks(Bytes file)
{
    // The fixed 8-byte PNG signature.
    static constexpr std::array<std::uint8_t, 8> signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (!std::equal(signature.begin(), signature.end(), slice(file, 0, 8).begin()))
        throw std::runtime_error("no PNG signature");
    // Value-initialised, so any chunk that is absent leaves zeros and false.
    PngChunks chunks {};
    for (std::size_t offset = 8; offset < file.size();) {
        auto length = read_be(file, offset, 4);
        auto type = text(file, offset + 4, 4);
        auto data = slice(file, offset + 8, length);
        if (type == "IHDR") {
            // IHDR layout: width at 0, height at 4, bit depth at 8, colour type at 9 and interlace
            // method at 12.
            chunks.width = read_be(data, 0, 4);
            chunks.height = read_be(data, 4, 4);
            chunks.bit_depth = data[8];
            chunks.colour_type = data[9];
            chunks.interlace = data[12];
        } else if (type == "PLTE") {
            // Palette entries are three bytes each, so 111 bytes of PLTE data make 37 entries.
            chunks.palette_entries = length / 3;
        } else if (type == "tRNS") {
            chunks.has_transparency_chunk = true;
        }
        offset += 12 + length;
    }
    return chunks;
}

// A decoded picture in rows of 4 bytes a pixel (R, G, B, A).
struct RgbaPicture {
    int width, height;
    std::vector<std::uint8_t> pixels;

    // Expects in-range coordinates. For example, width 257 at (1, 2) gives byte (2 * 257 + 1) * 4
    // = 2060.
    std::uint8_t const* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 4]; }
    // Outside the picture the alpha is 0, so neighbour checks and placed pieces treat every
    // off-picture point as clear.
    int alpha(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return at(x, y)[3];
    }
};

// Uses libpng's simplified API: begin reads the header, then the format is set to RGBA so palette
// and RGBA files both decode to 4 bytes a pixel. PNG_IMAGE_SIZE sizes the buffer for that format.
// A row stride of 0 means packed rows. Failures throw with libpng's message.
RgbaPicture decode_png(std::string const& relative)
{
    auto file = read_file(relative);
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw std::runtime_error(relative + ": " + image.message);
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture picture { int(image.width), int(image.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image)) };
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        throw std::runtime_error(relative + ": " + image.message);
    return picture;
}

// ---- JPEG -----------------------------------------------------------------------------------

struct JpegHeaders {
    int frame_marker; // the first start-of-frame marker
    int precision, width, height;
    std::vector<int> sampling; // one byte (horizontal << 4 | vertical) a component
    int density_units, x_density, y_density;
    bool jfif;
};

// After the FFD8 start marker, each JPEG segment is a 2-byte marker and a 2-byte length that
// counts itself, so the data is length - 2 bytes at offset + 4 and the next marker is at offset +
// 2 + length. The walk returns at the first start-of-frame segment.
JpegHeaders read_jpeg_headers(Bytes file)
{
    if (read_be(file, 0, 2) != 0xFFD8)
        throw std::runtime_error("no JPEG start-of-image marker");
    JpegHeaders headers {};
    for (std::size_t offset = 2;;) {
        auto marker = int(read_be(file, offset, 2));
        if ((marker & 0xFF00) != 0xFF00)
            throw std::runtime_error("no JPEG marker at " + std::to_string(offset));
        auto length = read_be(file, offset + 2, 2);
        auto segment = slice(file, offset + 4, length - 2);
        // JFIF APP0 holds "JFIF\0", a 2-byte version, the units byte at 7 (1 means dots per inch),
        // then the X and Y densities.
        if (marker == 0xFFE0 && text(segment, 0, 5) == std::string("JFIF\0", 5)) {
            headers.jfif = true;
            headers.density_units = segment[7];
            headers.x_density = int(read_be(segment, 8, 2));
            headers.y_density = int(read_be(segment, 10, 2));
        }
        // Start-of-frame markers run from FFC0 to FFCF, except FFC4, FFC8 and FFCC, which are
        // other segment types.
        bool start_of_frame = marker >= 0xFFC0 && marker <= 0xFFCF && marker != 0xFFC4 && marker != 0xFFC8
            && marker != 0xFFCC;
        if (start_of_frame) {
            headers.frame_marker = marker;
            // Frame layout: precision, height, width, component count at 5, then 3 bytes a
            // component (id, sampling, table); the middle byte is kept.
            headers.precision = segment[0];
            headers.height = int(read_be(segment, 1, 2));
            headers.width = int(read_be(segment, 3, 2));
            for (std::size_t c = 0; c < segment[5]; ++c)
                headers.sampling.push_back(slice(segment, 6 + 3 * c, 3)[1]);
            return headers;
        }
        offset += 2 + length;
    }
}

// ---- Ogg Vorbis -----------------------------------------------------------------------------

struct OggVorbis {
    // Only the first two packets are kept, which for Vorbis are the identification and comment
    // headers.
    std::vector<std::vector<std::uint8_t>> first_packets; // identification and comment headers
    std::int64_t last_granule;
    bool ends_stream;
};

// Each Ogg page starts with "OggS", its flags at 5, the 8-byte little-endian granule position at 6
// and the segment count at 26, followed by the lacing table and then the data. A lacing value
// below 255 ends a packet, and 255 continues it into the next segment or page; a 300-byte packet
// is laced as 255 then 45. Granule and end flag are overwritten on every page, so they end up
// holding the last page's values.
OggVorbis read_ogg(Bytes file)
{
    OggVorbis ogg {};
    std::vector<std::uint8_t> packet;
    for (std::size_t offset = 0; offset < file.size();) {
        if (text(file, offset, 4) != "OggS")
            throw std::runtime_error("no Ogg page at " + std::to_string(offset));
        auto flags = slice(file, offset + 5, 1)[0];
        ogg.last_granule = std::int64_t(read_le(file, offset + 6, 8));
        // Header flag 4 marks the last page of the stream.
        ogg.ends_stream = flags & 4;
        auto segments = slice(file, offset + 27, slice(file, offset + 26, 1)[0]);
        auto data = offset + 27 + segments.size();
        for (auto lacing : segments) {
            auto part = slice(file, data, lacing);
            data += lacing;
            if (ogg.first_packets.size() < 2) {
                packet.insert(packet.end(), part.begin(), part.end());
                if (lacing < 255)
                    ogg.first_packets.push_back(std::exchange(packet, {}));
            }
        }
        offset = data;
    }
    return ogg;
}

// ---- MP3 ------------------------------------------------------------------------------------

struct Mp3Frame {
    std::size_t offset, size;
    int version_bits, layer_bits, bitrate_kbps, sample_rate_index, channel_mode;
};

// Walks back-to-back MP3 frames from byte 0 and throws at any byte that is not a frame sync, so a
// leading tag or trailing bytes fail the read. The header's fields are 11 sync bits, version at
// bits 19–20, layer at 17–18, bit-rate index at 12–15, sample-rate index at 10–11, padding at 9
// and channel mode at 6–7.
std::vector<Mp3Frame> read_mp3_frames(Bytes file)
{
    // MPEG-1 Layer III bit rates by index; index 0 (free) and index 15 (bad) both map to 0 and are
    // refused below.
    static constexpr std::array<int, 16> layer3_kbps { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224,
        256, 320, 0 };
    std::vector<Mp3Frame> frames;
    for (std::size_t offset = 0; offset < file.size();) {
        auto header = std::uint32_t(read_be(file, offset, 4));
        if ((header >> 21) != 0x7FF)
            throw std::runtime_error("no MP3 frame sync at " + std::to_string(offset));
        Mp3Frame frame { offset, 0, int(header >> 19) & 3, int(header >> 17) & 3, layer3_kbps[(header >> 12) & 15],
            int(header >> 10) & 3, int(header >> 6) & 3 };
        if (frame.bitrate_kbps == 0)
            throw std::runtime_error("free or bad bit rate at " + std::to_string(offset));
        // MPEG-1 Layer III at 44,100 Hz: 144 * bit rate / sample rate bytes, plus the padding slot.
        frame.size = 144 * 1000 * std::size_t(frame.bitrate_kbps) / 44100 + ((header >> 9) & 1);
        slice(file, offset, frame.size);
        frames.push_back(frame);
        offset += frame.size;
    }
    return frames;
}

// An MPEG-1 mono frame's side information is 17 bytes, so a Xing or Info record starts at 4 + 17.
constexpr std::size_t XING_OFFSET = 21;

// True when the first frame's audio position holds a Xing or Info tag instead of audio.
bool has_xing_record(Bytes file, Mp3Frame const& frame)
{
    auto tag = text(file, frame.offset + XING_OFFSET, 4);
    return tag == "Xing" || tag == "Info";
}

// ---- The stage places -----------------------------------------------------------------------

struct Point {
    int x, y;
};

struct Region {
    // Inclusive on both ends, so x0 = 650 and x1 = 806 span 157 columns.
    int x0, y0, x1, y1; // inclusive canvas pixels
};

constexpr int PICK_THRESHOLD = 16; // a piece counts at a point only where its alpha is above this

// Puts the piece's top-left corner at place and looks the canvas point up in piece coordinates.
// Points off the piece read alpha 0 and so are never opaque.
bool opaque_at(RgbaPicture const& piece, Point place, int canvas_x, int canvas_y)
{
    return piece.alpha(canvas_x - place.x, canvas_y - place.y) > PICK_THRESHOLD;
}

// Counts the points in r where both placed pieces are above the pick threshold. Region {650, 253,
// 806, 379} holds 157 * 127 = 19939 points.
std::size_t points_opaque_in_both(RgbaPicture const& a, Point at_a, RgbaPicture const& b, Point at_b, Region r)
{
    std::size_t count = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            count += opaque_at(a, at_a, x, y) && opaque_at(b, at_b, x, y);
    return count;
}

}

// Every PNG is 8-bit, non-interlaced and has no tRNS chunk; the two lamps are palette images with
// 37 and 38 entries. Every JPEG is a baseline frame with three 4:4:4 components and a JFIF header
// in dots per inch.
TEST(MediaPictures, ContainerFactsAreTheGamesFormats)
{
    struct Png {
        char const* path;
        std::uint32_t width, height;
        int colour_type;
        std::optional<std::size_t> palette_entries;
    } const pngs[] = {
        { "src/images/Title.png", 1700, 800, PNG_RGBA, {} },
        { "src/images/Next.png", 1700, 800, PNG_RGBA, {} },
        { "src/images/TryAgain.png", 1700, 800, PNG_RGBA, {} },
        { "src/images/White.png", 25, 25, PNG_PALETTE, 37 },
        { "src/images/Yellow.png", 25, 25, PNG_PALETTE, 38 },
        { "src/images/Kestrin/Man.png", 257, 301, PNG_RGBA, {} },
        { "src/images/Kestrin/Futon.png", 412, 261, PNG_RGBA, {} },
        { "src/images/KestrinReal/Man.png", 303, 361, PNG_RGBA, {} },
        { "src/images/KestrinReal/Futon.png", 476, 251, PNG_RGBA, {} },
    };
    for (auto const& expected : pngs) {
        SCOPED_TRACE(expected.path);
        auto file = read_file(expected.path);
        auto chunks = read_png_chunks(file);
        EXPECT_EQ(chunks.width, expected.width);
        EXPECT_EQ(chunks.height, expected.height);
        EXPECT_EQ(chunks.bit_depth, 8);
        EXPECT_EQ(chunks.colour_type, expected.colour_type);
        EXPECT_EQ(chunks.interlace, 0);
        EXPECT_EQ(chunks.palette_entries, expected.palette_entries);
        EXPECT_FALSE(chunks.has_transparency_chunk);
    }

    struct Jpeg {
        char const* path;
        int width, height, dpi;
    } const jpegs[] = {
        { "src/images/Title.jpg", 1700, 800, 71 },
        { "src/images/Kestrin/BedRoom.jpg", 1600, 800, 96 },
        { "src/images/KestrinReal/BedRoom.jpg", 1600, 800, 71 },
    };
    for (auto const& expected : jpegs) {
        SCOPED_TRACE(expected.path);
        auto file = read_file(expected.path);
        auto headers = read_jpeg_headers(file);
        EXPECT_EQ(headers.frame_marker, 0xFFC0) << "baseline";
        EXPECT_EQ(headers.precision, 8);
        EXPECT_EQ(headers.width, expected.width);
        EXPECT_EQ(headers.height, expected.height);
        EXPECT_EQ(headers.sampling, (std::vector<int> { 0x11, 0x11, 0x11 })) << "three components, 4:4:4";
        EXPECT_TRUE(headers.jfif);
        EXPECT_EQ(headers.density_units, 1) << "dots per inch";
        EXPECT_EQ(headers.x_density, expected.dpi);
        EXPECT_EQ(headers.y_density, expected.dpi);
    }
}

// The title is fully opaque, with black side bars in columns 0–49 and 1650–1699. ASSERT stops a
// picture at its first bad pixel, so a wrong file reports once instead of for every pixel.
TEST(MediaPictures, TransparencyIsWhereThePagesNeedIt)
{
    auto title = decode_png("src/images/Title.png");
    for (int y = 0; y < title.height; ++y)
        for (int x = 0; x < title.width; ++x) {
            ASSERT_EQ(title.alpha(x, y), 255) << "title at " << x << "," << y;
            if (x < 50 || x >= 1650) {
                auto pixel = title.at(x, y);
                ASSERT_EQ(pixel[0] | pixel[1] | pixel[2], 0) << "side bar column " << x << " row " << y;
            }
        }

    // The veil is black at alpha 128 everywhere but on the button, which is opaque.
    Region const button { 744, 366, 955, 433 };
    // The button region, 212 by 68 pixels, must be fully opaque; every other pixel must be black
    // at alpha 128.
    for (char const* path : { "src/images/Next.png", "src/images/TryAgain.png" }) {
        SCOPED_TRACE(path);
        auto overlay = decode_png(path);
        for (int y = 0; y < overlay.height; ++y)
            for (int x = 0; x < overlay.width; ++x) {
                bool on_button = x >= button.x0 && x <= button.x1 && y >= button.y0 && y <= button.y1;
                auto pixel = overlay.at(x, y);
                if (on_button) {
                    ASSERT_EQ(pixel[3], 255) << x << "," << y;
                } else {
                    ASSERT_EQ(pixel[3], 128) << x << "," << y;
                    ASSERT_EQ(pixel[0] | pixel[1] | pixel[2], 0) << x << "," << y;
                }
            }
    }

    // The lamps' corners are black, so they vanish on the black bar.
    for (char const* path : { "src/images/White.png", "src/images/Yellow.png" }) {
        SCOPED_TRACE(path);
        auto lamp = decode_png(path);
        // The four corners of each 25 by 25 lamp.
        for (auto [x, y] : { std::pair { 0, 0 }, { 24, 0 }, { 0, 24 }, { 24, 24 } }) {
            auto pixel = lamp.at(x, y);
            EXPECT_EQ(pixel[0] | pixel[1] | pixel[2], 0) << x << "," << y;
            EXPECT_EQ(pixel[3], 255);
        }
    }

    // A piece is clear around its figure and opaque on it, with a soft edge one or two pixels
    // wide: the partly transparent pixels number between half and twice the opaque pixels on the
    // figure's rim (a blurred edge has many times more).
    for (char const* path : { "src/images/Kestrin/Man.png", "src/images/Kestrin/Futon.png",
             "src/images/KestrinReal/Man.png", "src/images/KestrinReal/Futon.png" }) {
        SCOPED_TRACE(path);
        auto piece = decode_png(path);
        int const w = piece.width, h = piece.height;
        // Every corner of a piece must be fully clear.
        for (auto [x, y] : { std::pair { 0, 0 }, { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 } })
            EXPECT_EQ(piece.alpha(x, y), 0) << "corner " << x << "," << y;
        // opaque counts pixels at 255, partial counts pixels from 1 to 254, and rim counts opaque
        // pixels with a four-neighbour below 255. Off-picture neighbours read 0, so opaque pixels
        // on the border also count as rim.
        std::size_t opaque = 0, rim = 0, partial = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto alpha = piece.alpha(x, y);
                partial += alpha > 0 && alpha < 255;
                if (alpha != 255)
                    continue;
                ++opaque;
                rim += piece.alpha(x - 1, y) < 255 || piece.alpha(x + 1, y) < 255 || piece.alpha(x, y - 1) < 255
                    || piece.alpha(x, y + 1) < 255;
            }
        EXPECT_GE(partial * 2, rim);
        EXPECT_LE(partial, rim * 2);
        // Integer division: 257 by 301 gives 77357 / 5 = 15471, which the opaque count must
        // exceed.
        EXPECT_GT(opaque, std::size_t(w) * h / 5) << "the figure fills a good part of its picture";
    }
}

// Solved, the man and the futon must share an opaque point within solved_overlap; at the start
// they must share none anywhere on the canvas.
TEST(MediaPictures, PiecesOverlapWhenSolvedAndNeverAtTheStart)
{
    struct Stage {
        char const* folder;
        Point man_true, man_start, futon_place;
        Region solved_overlap; // where both pieces must be opaque somewhere
    } const stages[] = {
        { "src/images/Kestrin", { 550, 80 }, { 450, 330 }, { 650, 190 }, { 650, 253, 806, 379 } },
        { "src/images/KestrinReal", { 600, 70 }, { 520, 230 }, { 720, 240 }, { 720, 270, 902, 429 } },
    };
    // The whole 1700 by 800 canvas, inclusive, matching the title's size.
    Region const canvas { 0, 0, 1699, 799 };
    for (auto const& stage : stages) {
        SCOPED_TRACE(stage.folder);
        auto man = decode_png(std::string(stage.folder) + "/Man.png");
        auto futon = decode_png(std::string(stage.folder) + "/Futon.png");
        EXPECT_GT(points_opaque_in_both(man, stage.man_true, futon, stage.futon_place, stage.solved_overlap), 0u)
            << "solved, the futon lies over the man";
        EXPECT_EQ(points_opaque_in_both(man, stage.man_start, futon, stage.futon_place, canvas), 0u)
            << "at the start every point that can be picked belongs to one piece";
    }
}

// The Vorbis identification header is type 1 and "vorbis", then the version at 7, the channel
// count at 11, the sample rate at 12 and the maximum, nominal and minimum bit rates at 16, 20 and
// 24. The last page's granule position gives the stream's length in samples.
TEST(MediaSounds, OggVorbisHeadersAndLengths)
{
    constexpr std::int32_t UNSET = 0; // a bound of 0 or below means none
    struct Sound {
        char const* path;
        std::int32_t maximum, nominal, minimum;
        std::int64_t samples;
    } const sounds[] = {
        { "src/sounds/GameStart.ogg", 320000, 128000, 32000, 50688 },
        { "src/sounds/Right.ogg", UNSET, 110000, UNSET, 42095 },
        { "src/sounds/Mistake.ogg", UNSET, 110000, UNSET, 44399 },
        { "src/sounds/Win.ogg", UNSET, 110000, UNSET, 30869 },
        { "src/sounds/GameOver.ogg", 320000, 128000, 32000, 45952 },
    };
    for (auto const& expected : sounds) {
        SCOPED_TRACE(expected.path);
        auto file = read_file(expected.path);
        auto ogg = read_ogg(file);
        ASSERT_EQ(ogg.first_packets.size(), 2u);
        Bytes identification(ogg.first_packets[0]);
        ASSERT_EQ(text(identification, 0, 7), "\x01vorbis");
        EXPECT_EQ(read_le(identification, 7, 4), 0u) << "Vorbis version";
        EXPECT_EQ(identification[11], 1) << "mono";
        EXPECT_EQ(read_le(identification, 12, 4), 44100u);
        // Reads a bit-rate bound as signed and folds 0 and negative values into UNSET.
        auto bound = [&](std::size_t offset) {
            auto value = std::int32_t(read_le(identification, offset, 4));
            return value <= 0 ? UNSET : value;
        };
        EXPECT_EQ(bound(16), expected.maximum);
        EXPECT_EQ(bound(20), expected.nominal);
        EXPECT_EQ(bound(24), expected.minimum);

        // The comment header holds the vendor string and no comment fields.
        Bytes comment(ogg.first_packets[1]);
        ASSERT_EQ(text(comment, 0, 7), "\x03vorbis");
        auto vendor_length = read_le(comment, 7, 4);
        // The comment header is type 3 and "vorbis", the vendor length at 7, the vendor string,
        // then the count of comment fields.
        EXPECT_EQ(read_le(comment, 11 + vendor_length, 4), 0u) << "comment fields";

        EXPECT_TRUE(ogg.ends_stream);
        EXPECT_EQ(ogg.last_granule, expected.samples);
    }
}

// For a variable-rate file the first frame holds a Xing record instead of audio, so it is left out
// of the audio count and the bit-rate set. The format checks still cover every frame.
TEST(MediaSounds, Mp3FramesAndLengths)
{
    struct Sound {
        char const* path;
        std::size_t audio_frames;
        bool variable_rate;
    } const sounds[] = {
        { "src/sounds/GameStart.mp3", 46, false },
        { "src/sounds/Right.mp3", 37, false },
        { "src/sounds/Mistake.mp3", 39, false },
        { "src/sounds/Win.mp3", 28, true },
        { "src/sounds/GameOver.mp3", 42, false },
    };
    // Header field values for MPEG-1, Layer III, 44,100 Hz and mono.
    constexpr int MPEG_1 = 3, LAYER_III = 1, RATE_44100 = 0, MONO = 3;
    for (auto const& expected : sounds) {
        SCOPED_TRACE(expected.path);
        auto file = read_file(expected.path);
        // Frames from the first byte to the last: no ID3 tag in front or behind.
        auto frames = read_mp3_frames(file);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(has_xing_record(file, frames.front()), expected.variable_rate);
        auto audio = std::span(frames).subspan(expected.variable_rate ? 1 : 0);
        EXPECT_EQ(audio.size(), expected.audio_frames);
        std::set<int> bitrates;
        for (auto const& frame : frames) {
            ASSERT_EQ(frame.version_bits, MPEG_1) << "frame at " << frame.offset;
            ASSERT_EQ(frame.layer_bits, LAYER_III) << "frame at " << frame.offset;
            ASSERT_EQ(frame.sample_rate_index, RATE_44100) << "frame at " << frame.offset;
            ASSERT_EQ(frame.channel_mode, MONO) << "frame at " << frame.offset;
        }
        for (auto const& frame : audio)
            bitrates.insert(frame.bitrate_kbps);
        if (expected.variable_rate) {
            EXPECT_GT(bitrates.size(), 1u);
            // Variable-rate frames must use more than one bit rate, from 80 up to 192 kbps;
            // constant-rate files use 128 kbps only.
            EXPECT_GE(*bitrates.begin(), 80);
            EXPECT_LE(*bitrates.rbegin(), 192);
        } else {
            EXPECT_EQ(bitrates, (std::set<int> { 128 }));
        }
    }
}

TEST(MediaSounds, WinMp3XingAndEncoderRecords)
{
    auto file = read_file("src/sounds/Win.mp3");
    auto frames = read_mp3_frames(file);
    ASSERT_FALSE(frames.empty());
    // The record runs from the Xing tag to the end of the first frame.
    Bytes record = slice(file, frames.front().offset + XING_OFFSET, frames.front().size - XING_OFFSET);
    ASSERT_EQ(text(record, 0, 4), "Xing");
    // Flag bits: 1 frame count, 2 byte count, 4 seek table and 8 quality.
    auto flags = read_be(record, 4, 4);
    ASSERT_TRUE(flags & 1) << "frame count present";
    // 28 frames, matching the audio frame count expected for Win.mp3.
    EXPECT_EQ(read_be(record, 8, 4), 28u);
    // Then the byte count, the seek table and the quality, each when its flag is set.
    std::size_t lame = 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // With all four flags set, the LAME record starts at 12 + 4 + 100 + 4 = 120.
    ASSERT_EQ(text(record, lame, 4), "LAME");
    // The three bytes at LAME + 21 hold the encoder delay in the top 12 bits and the padding in
    // the low 12.
    auto delay_and_padding = read_be(record, lame + 21, 3);
    EXPECT_EQ(delay_and_padding >> 12, 576u) << "encoder delay";
    EXPECT_EQ(delay_and_padding & 0xFFF, 811u) << "padding";
}
