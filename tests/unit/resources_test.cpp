// Reads the compiled Windows resource object (COFF, as windres writes it) and checks every
// resource in it byte by byte: the resource tree, the icon group and its images, the version
// block and the manifest.

#include "byte_reader.h"

#include <build_app_context.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using test_bytes::Bytes;
using test_bytes::read_le;
using test_bytes::slice;

// Numeric resource type ids of the Windows resource tree, and 1033, the language id for English
// (United States), which every leaf must carry.
constexpr std::uint32_t RT_ICON = 3;
constexpr std::uint32_t RT_GROUP_ICON = 14;
constexpr std::uint32_t RT_VERSION = 16;
constexpr std::uint32_t RT_MANIFEST = 24;
constexpr std::uint32_t ENGLISH_US = 1033;
// The only relocation type the data-entry reader accepts; any other type throws.
constexpr std::uint16_t IMAGE_REL_AMD64_ADDR32NB = 3;

// Little-endian reads narrowed to 16 and 32 bits; COFF headers and resource data are
// little-endian.
std::uint16_t u16(Bytes bytes, std::size_t offset) { return static_cast<std::uint16_t>(read_le(bytes, offset, 2)); }
std::uint32_t u32(Bytes bytes, std::size_t offset) { return static_cast<std::uint32_t>(read_le(bytes, offset, 4)); }

// PNG stores its lengths and check values big-endian.
std::uint32_t u32_be(Bytes bytes, std::size_t offset) { return static_cast<std::uint32_t>(test_bytes::read_be(bytes, offset, 4)); }

// Rounds up to a multiple of 4: 13 gives 16, 16 stays 16.
std::size_t align4(std::size_t offset) { return (offset + 3) & ~std::size_t { 3 }; }

// One COFF object: its sections with their relocations, and its symbols.
struct Relocation {
    // Offset of the patched field within the section's data.
    std::uint32_t offset;
    // Index into CoffObject::symbols, where auxiliary records hold slots too.
    std::uint32_t symbol;
    std::uint16_t type;
};

struct Section {
    std::string name;
    Bytes data;
    std::vector<Relocation> relocations;
};

struct Symbol {
    std::uint32_t value;
    std::int16_t section_number; // 1-based
};

// The sections' spans point into `file`, so the object moves but never copies.
struct CoffObject {
    // Moving a vector keeps its heap buffer, so spans taken from file stay valid after a move; a
    // copy would leave them pointing into the source's bytes.
    CoffObject() = default;
    CoffObject(CoffObject&&) = default;
    CoffObject(CoffObject const&) = delete;

    std::vector<std::uint8_t> file;
    std::vector<Section> sections;
    std::vector<Symbol> symbols;
};

// Reads the whole object: the 20-byte file header gives the section count (offset 2), symbol table
// offset (8), symbol count (12) and optional header size (16); 40-byte section headers give raw
// data size (16), data offset (20), relocation table offset (24) and relocation count (32).
// Relocations take 10 bytes, symbols 18.
CoffObject read_coff(char const* path)
{
    CoffObject object;
    object.file = test_bytes::read_file(path);
    Bytes file(object.file);

    if (u16(file, 0) != 0x8664)
        throw std::runtime_error("not an x86-64 COFF object");
    auto section_count = u16(file, 2);
    auto symbol_table = u32(file, 8);
    auto symbol_count = u32(file, 12);
    // Section headers start after the file header and the optional header, whose size may be zero.
    auto section_table = 20 + u16(file, 16);

    for (std::size_t i = 0; i < section_count; ++i) {
        auto header = slice(file, section_table + 40 * i, 40);
        Section section;
        auto name = slice(header, 0, 8);
        // A name of exactly eight bytes has no NUL and is kept whole.
        section.name.assign(name.begin(), std::find(name.begin(), name.end(), 0));
        // Section data is a span into object.file, not a copy.
        section.data = slice(file, u32(header, 20), u32(header, 16));
        auto relocation_table = u32(header, 24);
        for (std::size_t r = 0; r < u16(header, 32); ++r) {
            auto entry = slice(file, relocation_table + 10 * r, 10);
            section.relocations.push_back({ u32(entry, 0), u32(entry, 4), u16(entry, 8) });
        }
        object.sections.push_back(std::move(section));
    }
    // Each symbol gives its value (offset 8) and section number (offset 12); byte 17 counts the
    // auxiliary records after it, and the placeholders keep vector index equal to table index,
    // which relocations use.
    for (std::size_t i = 0; i < symbol_count; ++i) {
        auto entry = slice(file, symbol_table + 18 * i, 18);
        object.symbols.push_back({ u32(entry, 8), static_cast<std::int16_t>(u16(entry, 12)) });
        // Auxiliary records take symbol-table slots of their own.
        for (std::size_t aux = entry[17]; aux > 0; --aux, ++i)
            object.symbols.push_back({ 0, 0 });
    }
    return object;
}

// One leaf of the resource tree, with the data its entry points to.
struct Resource {
    std::uint32_t type;
    std::uint32_t id;
    std::uint32_t language;
    std::uint32_t code_page;
    // A span into the object's file bytes.
    Bytes data;
};

// Keeps the object alongside the resources because each resource's data spans its file bytes.
struct ResourceSection {
    CoffObject object;
    std::vector<Resource> resources;
};

// Walks the resource section's three directory levels, type, id and language, down to data
// entries; it keeps references, so the object must outlive it. section_index is 0-based and
// becomes the 1-based section number that symbols carry.
class ResourceTreeReader {
public:
    ResourceTreeReader(CoffObject const& object, std::size_t section_index)
        : m_object(object)
        , m_section(object.sections.at(section_index))
        , m_section_number(static_cast<std::int16_t>(section_index + 1))
    {
    }

    // Each level's entries are checked to be in ascending id order, so resources come out sorted
    // by type, then id, then language.
    std::vector<Resource> read()
    {
        std::vector<Resource> resources;
        for (auto [type, type_table] : directory(0))
            for (auto [id, id_table] : directory(subdirectory(type_table)))
                for (auto [language, data_entry] : directory(subdirectory(id_table)))
                    resources.push_back(leaf(type, id, language, data_entry));
        return resources;
    }

private:
    // A directory table's id entries: (id, offset field). Every table must be plain: no
    // characteristics, time stamp or version, no named entries, ids in ascending order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> directory(std::size_t offset)
    {
        // A directory table is a 16-byte header, whose last two 16-bit fields count named and id
        // entries, followed by 8-byte entries of (name or id, offset field).
        auto data = m_section.data;
        EXPECT_EQ(u32(data, offset), 0u) << "characteristics of the table at " << offset;
        EXPECT_EQ(u32(data, offset + 4), 0u) << "time stamp of the table at " << offset;
        EXPECT_EQ(u32(data, offset + 8), 0u) << "version of the table at " << offset;
        EXPECT_EQ(u16(data, offset + 12), 0u) << "named entries of the table at " << offset;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
        // The named count stays in the total so a named entry still reaches the throw below after
        // the check above fails.
        std::size_t const count = u16(data, offset + 12) + u16(data, offset + 14);
        for (std::size_t i = 0; i < count; ++i) {
            auto name = u32(data, offset + 16 + 8 * i);
            // The high bit marks a name rather than an id.
            if (name & 0x8000'0000u)
                throw std::runtime_error("named resource entry");
            if (!entries.empty()) {
                EXPECT_LT(entries.back().first, name) << "entry order in the table at " << offset;
            }
            entries.emplace_back(name, u32(data, offset + 20 + 8 * i));
        }
        return entries;
    }

    // A set high bit marks a subdirectory and the other 31 bits give its offset in the section,
    // e.g. 0x8000'0018 gives 0x18.
    static std::size_t subdirectory(std::uint32_t field)
    {
        if (!(field & 0x8000'0000u))
            throw std::runtime_error("data entry where a subdirectory belongs");
        return field & 0x7FFF'FFFFu;
    }

    // A data entry holds the data's RVA at +0, its size at +4 and its code page at +8; the RVA is
    // resolved through data_offset.
    Resource leaf(std::uint32_t type, std::uint32_t id, std::uint32_t language, std::uint32_t field)
    {
        if (field & 0x8000'0000u)
            throw std::runtime_error("subdirectory where a data entry belongs");
        auto data = m_section.data;
        return { type, id, language, u32(data, field + 8), slice(data, data_offset(field), u32(data, field + 4)) };
    }

    // In an object file the data entry's RVA is relocated: the field holds an addend to a
    // symbol that must lie in this same section.
    std::size_t data_offset(std::uint32_t entry) const
    {
        // The relocation that applies is the one at the entry's own offset, where the RVA field
        // sits.
        for (auto const& relocation : m_section.relocations) {
            if (relocation.offset != entry)
                continue;
            if (relocation.type != IMAGE_REL_AMD64_ADDR32NB)
                throw std::runtime_error("data entry relocation of type " + std::to_string(relocation.type));
            auto const& symbol = m_object.symbols.at(relocation.symbol);
            if (symbol.section_number != m_section_number)
                throw std::runtime_error("resource data outside the resource section");
            // Section offset is the addend stored in the field plus the symbol's value.
            return u32(m_section.data, entry) + symbol.value;
        }
        throw std::runtime_error("data entry without a relocation");
    }

    CoffObject const& m_object;
    Section const& m_section;
    std::int16_t m_section_number;
};

// Loads the resource object once, on the first call, and keeps it for every test; throws if no
// section, or more than one, has a name starting ".rsrc".
ResourceSection const& resource_section()
{
    static ResourceSection const loaded = [] {
        ResourceSection section { read_coff(TOLVAN_RESOURCE_OBJECT), {} };
        auto const& sections = section.object.sections;
        // sections.size() stands for none found yet.
        std::size_t found = sections.size();
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (sections[i].name.starts_with(".rsrc")) {
                if (found != sections.size())
                    throw std::runtime_error("more than one resource section");
                found = i;
            }
        }
        if (found == sections.size())
            throw std::runtime_error("no resource section");
        section.resources = ResourceTreeReader(section.object, found).read();
        return section;
    }();
    return loaded;
}

// First resource with this type and id, whichever its language; throws when none matches.
Bytes resource(std::uint32_t type, std::uint32_t id)
{
    for (auto const& entry : resource_section().resources)
        if (entry.type == type && entry.id == id)
            return entry.data;
    throw std::runtime_error("no resource " + std::to_string(type) + "/" + std::to_string(id));
}

// Resource id of an icon image and its square side in pixels.
struct IconImage {
    std::uint32_t id;
    unsigned side;
};

// The three bitmap images, ids 1 to 3, and the PNG image, id 4, in the order the icon group lists
// them.
constexpr std::array<IconImage, 3> BITMAPS { { { 1, 16 }, { 2, 32 }, { 3, 128 } } };
constexpr IconImage PNG_IMAGE { 4, 256 };

// Expected sizes follow from the bitmap layout tested below: 16 pixels gives 40 + 16·16·4 + 16·4 =
// 1128, and the group is 6 + 4·14 = 62 bytes. The order is the reader's: by type, then id.
TEST(ResourceTree, HoldsExactlyTheSevenResources)
{
    // Read from the resource itself, so that row's size check always holds and only presence,
    // language and code page are tested.
    auto png_size = static_cast<std::uint32_t>(resource(RT_ICON, PNG_IMAGE.id).size());
    struct Expected {
        std::uint32_t type, id, size;
    };
    std::array<Expected, 7> const expected { {
        { RT_ICON, 1, 1128 },
        { RT_ICON, 2, 4264 },
        { RT_ICON, 3, 67624 },
        { RT_ICON, 4, png_size }, // the PNG's size is the logo's own; the group must agree
        { RT_GROUP_ICON, 32512, 62 },
        { RT_VERSION, 1, 464 },
        { RT_MANIFEST, 1, 334 },
    } };
    auto const& resources = resource_section().resources;
    ASSERT_EQ(resources.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("resource " + std::to_string(expected[i].type) + "/" + std::to_string(expected[i].id));
        EXPECT_EQ(resources[i].type, expected[i].type);
        EXPECT_EQ(resources[i].id, expected[i].id);
        EXPECT_EQ(resources[i].language, ENGLISH_US);
        EXPECT_EQ(resources[i].code_page, 0u);
        EXPECT_EQ(resources[i].data.size(), expected[i].size);
    }
}

TEST(IconGroup, NamesTheFourImagesSmallestFirst)
{
    // A 6-byte header (reserved 0, type 1, count) then one 14-byte entry per image: 6 + 4·14 = 62.
    auto group = resource(RT_GROUP_ICON, 32512);
    ASSERT_EQ(group.size(), 62u);
    EXPECT_EQ(u16(group, 0), 0u);
    EXPECT_EQ(u16(group, 2), 1u) << "resource type: icon";
    ASSERT_EQ(u16(group, 4), 4u);

    std::array<IconImage, 4> const images { BITMAPS[0], BITMAPS[1], BITMAPS[2], PNG_IMAGE };
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        auto entry = slice(group, 6 + 14 * i, 14);
        unsigned stored_side = images[i].side % 256; // 0 stands for 256
        EXPECT_EQ(entry[0], stored_side) << "width";
        EXPECT_EQ(entry[1], stored_side) << "height";
        EXPECT_EQ(entry[2], 0u) << "colour count";
        EXPECT_EQ(entry[3], 0u) << "reserved";
        EXPECT_EQ(u16(entry, 4), 1u) << "planes";
        EXPECT_EQ(u16(entry, 6), 32u) << "bits a pixel";
        // The group's byte count must equal the real size of the image resource it names.
        EXPECT_EQ(u32(entry, 8), resource(RT_ICON, images[i].id).size()) << "image bytes";
        EXPECT_EQ(u16(entry, 12), images[i].id) << "image id";
    }
}

// Each bitmap icon is a 40-byte header, side·side 32-bit pixels, then a 1-bit mask whose rows are
// padded to 4 bytes.
TEST(IconBitmaps, HeaderColourAndMaskAgree)
{
    for (auto [id, side] : BITMAPS) {
        SCOPED_TRACE(std::to_string(side) + " pixels");
        auto image = resource(RT_ICON, id);
        std::size_t const colour_bytes = side * side * 4;
        // Mask rows round up to whole 32-bit words: 16 pixels give 4 bytes, 32 give 4, 128 give
        // 16.
        std::size_t const mask_row_bytes = (side + 31) / 32 * 4;
        ASSERT_EQ(image.size(), 40 + colour_bytes + side * mask_row_bytes);

        std::array<std::uint32_t, 11> header {};
        std::size_t offset = 0;
        // Eleven header fields: size, width, height, planes, bit count, compression, image size,
        // two resolutions, colours used and colours important.
        for (std::size_t i = 0; i < header.size(); ++i) {
            std::size_t size = (i == 3 || i == 4) ? 2 : 4; // planes and bit count are 16-bit
            header[i] = read_le(image, offset, size);
            offset += size;
        }
        // The height is twice the side because it covers colour and mask together; 2835 pixels a
        // metre is about 72 an inch.
        std::array<std::uint32_t, 11> const expected_header {
            40, side, 2 * side, 1, 32, 0, static_cast<std::uint32_t>(colour_bytes), 2835, 2835, 0, 0
        };
        EXPECT_EQ(header, expected_header);

        // Colour and mask rows both run bottom-up, so row y of one is row y of the other.
        auto colour = slice(image, 40, colour_bytes);
        auto mask = slice(image, 40 + colour_bytes, side * mask_row_bytes);
        std::size_t mismatches = 0;
        std::size_t fill_bits_set = 0;
        std::size_t opaque = 0;
        for (std::size_t y = 0; y < side; ++y) {
            auto row = slice(mask, y * mask_row_bytes, mask_row_bytes);
            for (std::size_t x = 0; x < mask_row_bytes * 8; ++x) {
                // Mask bits run most significant first: x = 0 is bit 7 of byte 0.
                bool bit = (row[x / 8] >> (7 - x % 8)) & 1;
                // Bits past the side are row padding and must be clear.
                if (x >= side) {
                    fill_bits_set += bit;
                    continue;
                }
                auto alpha = colour[(y * side + x) * 4 + 3];
                // A set mask bit must mean exactly alpha 0; alpha is the fourth byte of each
                // pixel.
                mismatches += bit != (alpha == 0);
                opaque += alpha == 255;
            }
        }
        EXPECT_EQ(mismatches, 0u) << "pixels whose mask bit is not exactly 'alpha is 0'";
        EXPECT_EQ(fill_bits_set, 0u);
        EXPECT_GT(opaque, 0u) << "the logo is missing";
        std::size_t const last = side - 1;
        // Pixel indices of the four corners; with rows stored bottom-up they are still the four
        // corners, only in another order.
        for (auto corner : { std::size_t { 0 }, last, last * side, last * side + last })
            EXPECT_EQ(colour[corner * 4 + 3], 0u) << "corner pixel " << corner;
    }
}

struct PngChunk {
    std::string type;
    Bytes data;
};

// Splits a PNG after its 8-byte signature into chunks of a big-endian length, a 4-byte type, the
// data and a CRC-32 over type and data, so each chunk takes 12 + length bytes. A check value
// mismatch is reported but the walk goes on.
std::vector<PngChunk> png_chunks(Bytes png)
{
    static constexpr std::array<std::uint8_t, 8> signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    auto head = slice(png, 0, 8);
    if (!std::equal(head.begin(), head.end(), signature.begin()))
        throw std::runtime_error("no PNG signature");
    std::vector<PngChunk> chunks;
    for (std::size_t offset = 8; offset < png.size();) {
        auto length = u32_be(png, offset);
        auto typed = slice(png, offset + 4, 4 + length);
        auto crc = crc32(0, typed.data(), static_cast<uInt>(typed.size()));
        EXPECT_EQ(u32_be(png, offset + 8 + length), crc) << "check value of chunk at " << offset;
        chunks.push_back({ std::string(typed.begin(), typed.begin() + 4), typed.subspan(4) });
        offset += 12 + length;
    }
    return chunks;
}

// The Paeth predictor: picks whichever of left, up and up-left is nearest to left + up − up_left,
// preferring left, then up, on ties. E.g. 10, 20, 15 gives estimate 15 and distances 5, 5, 0, so
// 15.
std::uint8_t paeth(int left, int up, int up_left)
{
    int estimate = left + up - up_left;
    int to_left = std::abs(estimate - left), to_up = std::abs(estimate - up), to_up_left = std::abs(estimate - up_left);
    if (to_left <= to_up && to_left <= to_up_left)
        return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(to_up <= to_up_left ? up : up_left);
}

// Inflates and unfilters 8-bit RGBA image data into rows of side * 4 bytes, top row first.
std::vector<std::uint8_t> decode_rgba(Bytes idat, unsigned side)
{
    std::size_t const stride = side * 4;
    // Each row is one filter byte plus stride bytes; with the spare byte, one extra inflated byte
    // shows as size equal to the buffer, and more makes uncompress fail for lack of room.
    std::vector<std::uint8_t> filtered(side * (stride + 1) + 1); // one spare byte shows excess data
    uLongf size = filtered.size();
    if (uncompress(filtered.data(), &size, idat.data(), idat.size()) != Z_OK || size != filtered.size() - 1)
        throw std::runtime_error("image data does not inflate to " + std::to_string(side) + " rows");

    std::vector<std::uint8_t> pixels(side * stride);
    for (std::size_t y = 0; y < side; ++y) {
        auto filter = filtered[y * (stride + 1)];
        auto const* in = &filtered[y * (stride + 1) + 1];
        auto* out = &pixels[y * stride];
        // The row above is read from pixels already unfiltered, since each filter predicts from
        // reconstructed bytes.
        auto const* previous = y > 0 ? out - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours lie one pixel, 4 bytes, back; outside the image they count as 0.
            int left = i >= 4 ? out[i - 4] : 0;
            int up = previous ? previous[i] : 0;
            int up_left = previous && i >= 4 ? previous[i - 4] : 0;
            // Indexed by filter type: 0 none, 1 sub, 2 up, 3 average rounded down, 4 Paeth.
            std::array<int, 5> const predictors { 0, left, up, (left + up) / 2, paeth(left, up, up_left) };
            if (filter >= predictors.size())
                throw std::runtime_error("unknown filter type " + std::to_string(filter));
            // The sum wraps modulo 256.
            out[i] = static_cast<std::uint8_t>(in[i] + predictors[filter]);
        }
    }
    return pixels;
}

TEST(IconPng, IsA256PixelRgbaStreamWithOnlyTheCriticalChunks)
{
    auto chunks = png_chunks(resource(RT_ICON, PNG_IMAGE.id));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());

    std::vector<std::uint8_t> header(chunks[0].data.begin(), chunks[0].data.end());
    // 256 by 256, bit depth 8, colour type 6 (RGBA), compression, filter and interlace 0.
    std::vector<std::uint8_t> const expected_header { 0, 0, 1, 0, 0, 0, 1, 0, 8, 6, 0, 0, 0 };
    EXPECT_EQ(header, expected_header);

    auto pixels = decode_rgba(chunks[1].data, PNG_IMAGE.side);
    std::size_t const last = PNG_IMAGE.side - 1;
    for (auto corner : { std::size_t { 0 }, last, last * PNG_IMAGE.side, last * PNG_IMAGE.side + last })
        EXPECT_EQ(pixels[corner * 4 + 3], 0u) << "corner pixel " << corner;
    // Counts bytes equal to 255 in any channel, not only alpha.
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), 255), 0) << "the logo is missing";
}

// One node of the version block as it stands in the file.
struct VersionNode {
    // 0 for the root, one more for each level of nesting.
    int depth;
    std::uint16_t length;
    std::uint16_t value_length;
    std::uint16_t type;
    std::u16string key;
    std::vector<std::uint8_t> value;
};

// Padding bytes between fields and between nodes must be zero.
void expect_zero(Bytes block, std::size_t from, std::size_t to)
{
    for (auto i = from; i < to; ++i)
        EXPECT_EQ(block[i], 0u) << "alignment byte at " << i;
}

// Reads the node at `offset` and its children; checks the alignment on the way.
void read_version_node(Bytes block, std::size_t offset, int depth, std::vector<VersionNode>& nodes)
{
    EXPECT_EQ(offset % 4, 0u) << "node at " << offset;
    // A node begins with its total length, value length and type (1 text, 0 binary), then a
    // NUL-terminated UTF-16 key padded to 4 bytes.
    VersionNode node { depth, u16(block, offset), u16(block, offset + 2), u16(block, offset + 4), {}, {} };
    std::size_t position = offset + 6;
    for (char16_t c; (c = static_cast<char16_t>(u16(block, position))) != 0; position += 2)
        node.key.push_back(c);
    position += 2;
    expect_zero(block, position, align4(position));
    position = align4(position);

    // A text value's length counts UTF-16 units, so "tolvan" with its NUL has length 7 and takes
    // 14 bytes; a binary value's length counts bytes.
    std::size_t value_bytes = node.type == 1 ? node.value_length * 2u : node.value_length;
    auto value = slice(block, position, value_bytes);
    node.value.assign(value.begin(), value.end());
    std::size_t end = position + value_bytes; // the node's end without trailing alignment
    std::size_t const node_end = offset + node.length;
    nodes.push_back(std::move(node));

    // Children start at the next 4-byte boundary and follow one another until the node's declared
    // end; each child's own length moves end past it.
    while (align4(end) < node_end) {
        expect_zero(block, end, align4(end));
        auto child = align4(end);
        read_version_node(block, child, depth + 1, nodes);
        end = child + u16(block, child);
    }
    // A node's length must end exactly where its value or last child ends, with no trailing
    // padding counted.
    EXPECT_EQ(end, node_end) << "length of the node at " << offset;
}

// UTF-16LE bytes of the text plus its two-byte NUL, as text values store them.
std::vector<std::uint8_t> text(std::u16string_view value)
{
    std::vector<std::uint8_t> bytes;
    for (char16_t c : value) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.insert(bytes.end(), { 0, 0 });
    return bytes;
}

// Each word's bytes, least significant first.
template<typename Word>
std::vector<std::uint8_t> words(std::initializer_list<Word> values)
{
    std::vector<std::uint8_t> bytes;
    for (Word value : values)
        for (std::size_t i = 0; i < sizeof(Word); ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

TEST(VersionBlock, HoldsExactlyTheExpectedNodes)
{
    auto block = resource(RT_VERSION, 1);
    std::vector<VersionNode> nodes;
    read_version_node(block, 0, 0, nodes);
    EXPECT_EQ(nodes.at(0).length, block.size());

    // Thirteen 32-bit words, 52 bytes, the root's value length.
    auto fixed_file_info = words<std::uint32_t>({
        0xFEEF04BD, 0x10000, // signature, structure version
        0x1, 0x0, 0x1, 0x0, // file and product version 0.1.0.0
        0x3F, 0, // flags mask, flags
        0x40004, 1, 0, // NT Windows 32-bit, application, no subtype
        0, 0, // file date
    });
    // E.g. ProductName: 6 header bytes + 24 key bytes = 30, padded to 32, + 14 value bytes = 46.
    // The table key "000004b0" and the Translation pair both name language 0 and code page 1200
    // (0x04b0).
    std::vector<VersionNode> const expected {
        { 0, 464, 52, 0, u"VS_VERSION_INFO", fixed_file_info },
        { 1, 304, 0, 1, u"StringFileInfo", {} },
        { 2, 268, 0, 1, u"000004b0", {} },
        { 3, 46, 7, 1, u"ProductName", text(u"tolvan") },
        { 3, 46, 7, 1, u"CompanyName", text(u"mirkal") },
        { 3, 48, 6, 1, u"ProductVersion", text(u"0.1.0") },
        { 3, 54, 7, 1, u"FileDescription", text(u"tolvan") },
        { 3, 44, 6, 1, u"FileVersion", text(u"0.1.0") },
        { 1, 68, 0, 1, u"VarFileInfo", {} },
        { 2, 36, 4, 0, u"Translation", words<std::uint16_t>({ 0x0000, 1200 }) },
    };
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        EXPECT_EQ(nodes[i].depth, expected[i].depth);
        EXPECT_EQ(nodes[i].length, expected[i].length);
        EXPECT_EQ(nodes[i].value_length, expected[i].value_length);
        EXPECT_EQ(nodes[i].type, expected[i].type);
        EXPECT_TRUE(nodes[i].key == expected[i].key);
        EXPECT_EQ(nodes[i].value, expected[i].value);
    }
}

// The texts come from the build's project version; the settings hold their own copy.
TEST(VersionBlock, RepeatsTheSettingsTexts)
{
    // Product name and version are optional in the settings and must both be set here; as_text
    // widens each byte to one UTF-16 unit, which matches only ASCII text.
    auto settings = tolvan::build_app_context().settings;
    ASSERT_TRUE(settings.product_name && settings.version);
    auto as_text = [](std::string const& value) { return text(std::u16string(value.begin(), value.end())); };
    std::vector<VersionNode> nodes;
    read_version_node(resource(RT_VERSION, 1), 0, 0, nodes);
    for (auto const& node : nodes) {
        if (node.key == u"ProductName" || node.key == u"FileDescription") {
            EXPECT_EQ(node.value, as_text(*settings.product_name));
        }
        if (node.key == u"ProductVersion" || node.key == u"FileVersion") {
            EXPECT_EQ(node.value, as_text(*settings.version));
        }
    }
}

TEST(Manifest, IsTheOneLineCommonControlsDependency)
{
    auto manifest = resource(RT_MANIFEST, 1);
    std::string const expected = "<assembly  xmlns=\"urn:schemas-microsoft-com:asm.v1\"  manifestVersion=\"1.0\">"
                                 "  <dependency>  <dependentAssembly>  <assemblyIdentity  type=\"win32\""
                                 "  name=\"Microsoft.Windows.Common-Controls\"  version=\"6.0.0.0\""
                                 "  processorArchitecture=\"*\"  publicKeyToken=\"6595b64144ccf1df\"  language=\"*\"  />"
                                 "  </dependentAssembly>  </dependency>  </assembly>";
    // 334 bytes is the manifest size the resource tree test expects, so this ties the two checks
    // together.
    EXPECT_EQ(expected.size(), 334u);
    // An exact byte match, with no trailing newline or NUL allowed.
    EXPECT_EQ(std::string(manifest.begin(), manifest.end()), expected);
}

}
