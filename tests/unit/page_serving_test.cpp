// Page serving: request path to key, fallbacks, content types and headers, over the
// fixture table (tests/fixtures/assets) and over a source of plain byte strings.

#include "core/header_lookup.h"
#include "core/page_serving.h"

#include <shoji/asset_table.h>

#include <fixture_assets.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::string_literals;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string content_type_of(shoji::SchemeResponse const& response)
{
    // Gives "none" when the response has no Content-Type, so a missing header shows as a readable
    // mismatch.
    return std::string(shoji::find_header(response.headers, shoji::content_type_header).value_or("none"));
}

Bytes read_file(std::filesystem::path const& path)
{
    // A file that cannot be opened fails the test through EXPECT_TRUE and yields an empty vector.
    std::ifstream stream(path, std::ios::binary);
    EXPECT_TRUE(stream) << path;
    return Bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

Bytes fixture(std::string const& name)
{
    return read_file(std::filesystem::path(TOLVAN_SOURCE_DIR) / "tests/fixtures/assets" / name);
}

// A source that answers fixed plain bytes, for content types of any shape.
class PlainSource final : public shoji::AssetSource {
public:
    // std::less<> lets find take a string_view key without building a std::string.
    explicit PlainSource(std::map<std::string, Bytes, std::less<>> files)
        : m_files(std::move(files))
    {
    }
    void setup(shoji::AppHandle&) override { }
    std::optional<Bytes> get(std::string_view key) const override
    {
        auto file = m_files.find(key);
        // A missing key answers nullopt, which serve_page treats as absent before moving on to its
        // next candidate.
        return file == m_files.end() ? std::nullopt : std::optional(file->second);
    }
    // No listing or script hashes; these tests serve by key only.
    std::vector<shoji::StoredAsset> iter() const override { return {}; }
    std::vector<shoji::ScriptHash> script_hashes(std::string_view) const override { return {}; }

private:
    std::map<std::string, Bytes, std::less<>> m_files;
};

TEST(PageKey, FromRequestPath)
{
    struct Case {
        std::string path;
        std::string key;
    };
    // The path is cut at the first ? or #, and one trailing literal slash is dropped before
    // decoding, so /images/ gives /images but /a%2fb%2F keeps its decoded final slash. A leading
    // slash is ensured, an empty or lone-slash key becomes /index.html, %00 decodes to a nul byte,
    // and malformed escapes stay as written.
    Case const cases[] = {
        { "/", "/index.html" },
        { "", "/index.html" },
        { "//", "/index.html" },
        { "/?start=1", "/index.html" },
        { "/index.html", "/index.html" },
        { "index.html", "/index.html" },
        { "/stage1.html?level=2#top", "/stage1.html" },
        { "/a#b?c", "/a" },
        { "/images/", "/images" },
        { "/images//", "/images/" },
        { "/js/Vec2.js", "/js/Vec2.js" },
        { "/a%20b", "/a b" },
        { "/a%2Fb", "/a/b" },
        { "/a%2fb%2F", "/a/b/" },
        { "/%E3%83%88", "/\xE3\x83\x88" },
        { "/a%00b", "/a\0b"s },
        { "/%zz%4", "/%zz%4" },
        { "/%", "/%" },
        { "/100%", "/100%" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(shoji::page_key(c.path), c.key) << '"' << c.path << '"';
}

class FixtureServing : public testing::Test {
protected:
    // Each test gets a fresh AssetTable built from the fixture assets.
    shoji::AssetTable table { fixture_assets() };
};

TEST_F(FixtureServing, TriesTheKeyThenItsFallbacks)
{
    struct Case {
        char const* path;
        char const* file;
        char const* content_type;
    };
    // Extensionless names find their .html file, folders their index.html, trailing slashes and
    // queries are ignored, and an unknown path, or one differing only in letter case, answers the
    // start page.
    Case const cases[] = {
        { "/", "index.html", "text/html" },
        { "/index.html", "index.html", "text/html" },
        { "/about.html", "about.html", "text/html" },
        { "/about", "about.html", "text/html" },
        { "/about/", "about.html", "text/html" },
        { "/docs", "docs/index.html", "text/html" },
        { "/docs/", "docs/index.html", "text/html" },
        { "/css/site.css", "css/site.css", "text/css" },
        { "/js/app.js?v=3", "js/app.js", "text/javascript" },
        { "/images/logo.svg", "images/logo.svg", "image/svg+xml" },
        { "/empty.txt", "empty.txt", "text/plain" },
        { "/noise.bin", "noise.bin", "application/octet-stream" },
        { "/nothing/here", "index.html", "text/html" },
        { "/Index.html", "index.html", "text/html" },
    };
    for (auto const& c : cases) {
        auto response = shoji::serve_page(c.path, table);
        EXPECT_EQ(response.status, 200) << c.path;
        EXPECT_EQ(response.body, fixture(c.file)) << c.path;
        EXPECT_EQ(response.headers,
            (shoji::Headers { { "Access-Control-Allow-Origin", "shoji://localhost" }, { "Content-Type", c.content_type } }))
            << c.path;
    }
}

// Where several candidates exist, the first in order answers: the key itself, then
// key + ".html", then key + "/index.html", then the start page.
TEST(Fallbacks, TheFirstCandidateThatExistsAnswers)
{
    PlainSource source({
        { "/index.html", bytes_of("start") },
        { "/docs", bytes_of("docs") },
        { "/docs.html", bytes_of("docs.html") },
        { "/docs/index.html", bytes_of("docs/index.html") },
        { "/guide.html", bytes_of("guide.html") },
        { "/guide/index.html", bytes_of("guide/index.html") },
        { "/faq/index.html", bytes_of("faq/index.html") },
    });
    // /docs/ finds /docs itself because its trailing slash is dropped first; /faq.html tries
    // /faq.html, /faq.html.html and /faq.html/index.html, none present, so the start page answers.
    std::pair<char const*, char const*> const cases[] = {
        { "/docs", "docs" },
        { "/docs/", "docs" },
        { "/docs.html", "docs.html" },
        { "/guide", "guide.html" },
        { "/guide/", "guide.html" },
        { "/guide/index.html", "guide/index.html" },
        { "/faq", "faq/index.html" },
        { "/faq.html", "start" },
        { "/elsewhere", "start" },
    };
    for (auto [path, body] : cases) {
        auto response = shoji::serve_page(path, source);
        EXPECT_EQ(response.status, 200) << path;
        EXPECT_EQ(response.body, bytes_of(body)) << path;
    }
}

TEST(NotFound, AfterTheLastFallbackIsAPlainTextAnswer)
{
    // The source has no /index.html, so even the last fallback misses.
    PlainSource source({ { "/other.html", bytes_of("<p>x</p>") } });
    // The message names the key after decoding and cutting: /a%20b?x reports /a b, and / reports
    // /index.html.
    for (auto [path, key] : { std::pair { "/missing", "/missing" }, { "/", "/index.html" }, { "/a%20b?x", "/a b" } }) {
        auto response = shoji::serve_page(path, source);
        EXPECT_EQ(response.status, 404) << path;
        EXPECT_EQ(response.body, bytes_of("asset not found: "s + key));
        // A 404 carries only its content type, without the origin header a found asset gets.
        EXPECT_EQ(response.headers, (shoji::Headers { { "Content-Type", "text/plain" } }));
    }
}

// Hostile paths miss or fall back to the start page; nothing outside the table is
// ever answered.
TEST_F(FixtureServing, HostilePathsOnlyMissOrFallBack)
{
    // Parent-directory steps raw and encoded, raw and encoded nul bytes, broken escapes, very long
    // names, backslash and drive-letter forms, and a file URL.
    std::string const hostile[] = {
        "/../x",
        "/../../../../etc/passwd",
        "/%2e%2e/%2e%2e/etc/passwd",
        "/..%2F..%2Fetc%2Fpasswd",
        "/%2F%2Fetc%2Fpasswd",
        "/index.html%00.png",
        "/%00",
        "/\0"s,
        "/index.html\0/../about.html"s,
        "/%",
        "/%G0%0G",
        "/%%%",
        "/" + std::string(100000, 'a'),
        "/" + std::string(20000, '/'),
        "\\..\\..\\windows\\win.ini",
        "/C:/Windows/win.ini",
        "file:///etc/passwd",
    };
    auto start_page = fixture("index.html");
    for (auto const& path : hostile) {
        auto response = shoji::serve_page(path, table);
        // Only the first 40 characters are printed, so the very long cases stay readable.
        EXPECT_EQ(response.status, 200) << path.substr(0, 40);
        EXPECT_EQ(response.body, start_page) << path.substr(0, 40);
    }
    // Against an empty table every path must give 404, since the start page is missing too.
    shoji::AssetTable empty { shoji::AssetTableData {} };
    for (auto const& path : hostile)
        EXPECT_EQ(shoji::serve_page(path, empty).status, 404) << path.substr(0, 40);
}

// what names the case in failure output; key is both the stored name and the requested path, and
// bytes is its content.
struct TypeCase {
    char const* what;
    std::string key;
    std::string bytes;
    char const* content_type;
};

// A real MP3 from the source tree that has no ID3 tag, used whole and cut down to its first four
// bytes.
Bytes mp3_frames()
{
    return read_file(std::filesystem::path(TOLVAN_SOURCE_DIR) / "src/sounds/Right.mp3");
}

// A Layer III frame header, and the same header again `distance` bytes on, with
// zeros between.
std::string two_frame_headers(std::string const& header, std::size_t distance)
{
    // distance runs from the start of the first header to the start of the second, so the string
    // is distance plus one header long.
    std::string bytes(distance + header.size(), '\0');
    bytes.replace(0, header.size(), header);
    bytes.replace(distance, header.size(), header);
    return bytes;
}

TEST(ContentType, FromLeadingBytesElseFromTheExtension)
{
    auto const mp3 = mp3_frames();
    // Recognised leading bytes outrank the extension for HTML, images, audio and video; byte-order
    // marks, plain text and unrecognised bytes fall back to the extension, unknown or missing
    // extensions give application/octet-stream, and an .svg key always takes its extension.
    TypeCase const cases[] = {
        // HTML openings after whitespace, in any case, with a tag-terminating byte
        { "doctype", "/page.txt", "<!DOCTYPE html>\r\n<html>", "text/html" },
        { "leading whitespace", "/page", " \t\r\n\x0C<html lang=\"ja\">", "text/html" },
        { "lower-case head", "/x.css", "<head>", "text/html" },
        { "script tag", "/x.js", "<script src=a.js>", "text/html" },
        { "paragraph", "/x", "<p>hi", "text/html" },
        { "bold with space", "/x", "<b class=x>", "text/html" },
        { "comment", "/x.js", "<!-- note -->", "text/html" },
        { "no terminating byte", "/x.js", "<htmlx>", "text/javascript" },
        { "opening at the end", "/x.css", "<html", "text/css" },
        { "vertical tab is no whitespace", "/x.js", "\x0B<html>", "text/javascript" },
        // images
        { "png", "/a.txt", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "image/png" },
        { "jpeg", "/a", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg" },
        { "gif87a", "/a", "GIF87a..", "image/gif" },
        { "gif89a", "/a", "GIF89a..", "image/gif" },
        { "bmp", "/a", "BM....", "image/bmp" },
        { "icon", "/a", "\0\0\1\0\1\0"s, "image/x-icon" },
        { "cursor", "/a", "\0\0\2\0\1\0"s, "image/x-icon" },
        { "webp", "/a", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp" },
        { "riff of something else", "/a.bin", "RIFF\x24\0\0\0WEBZVP8 "s, "application/octet-stream" },
        // audio and video
        { "au", "/a", ".snd\0\0\0\x18"s, "audio/basic" },
        { "aiff", "/a", "FORM\0\0\1\0AIFFCOMM"s, "audio/aiff" },
        { "id3", "/a", "ID3\4\0\0"s, "audio/mpeg" },
        { "ogg", "/a.mp3", "OggS\0\2\0\0"s, "audio/ogg" },
        { "oggs without nul", "/a", "OggS\1", "application/octet-stream" },
        { "midi", "/a", "MThd\0\0\0\6\0\1"s, "audio/midi" },
        { "avi", "/a", "RIFF\0\1\0\0AVI LIST"s, "video/avi" },
        { "wave", "/a", "RIFF\0\1\0\0WAVEfmt "s, "audio/wave" },
        { "mp4 major brand", "/a", "\0\0\0\x14" "ftypmp42\0\0\0\0isom"s, "video/mp4" },
        { "mp4 compatible brand", "/a", "\0\0\0\x18" "ftypisom\0\0\2\0iso2mp41"s, "video/mp4" },
        { "ftyp without mp4", "/a", "\0\0\0\x14" "ftypqt  \0\0\0\0qt  "s, "application/octet-stream" },
        { "ftyp box longer than file", "/a", "\0\0\0\x40" "ftypisom\0\0\2\0mp41"s, "application/octet-stream" },
        { "webm", "/a", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm"s, "video/webm" },
        { "matroska", "/a", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x88matroska"s, "application/octet-stream" },
        { "mp3 frame without its successor", "/a", std::string(mp3.begin(), mp3.begin() + 4), "application/octet-stream" },
        { "mp3 frames without id3", "/sound", std::string(mp3.begin(), mp3.end()), "audio/mpeg" },
        // MPEG-2 and 2.5 frames are 72 x bit rate / sample rate long (+ padding): 64 kbit/s
        // at 22,050 Hz is 208 bytes; 16 kbit/s at 8,000 Hz with padding is 145
        { "mpeg-2 layer iii frames", "/sound", two_frame_headers("\xFF\xF3\x80\x00"s, 208), "audio/mpeg" },
        { "mpeg-2.5 layer iii frames", "/sound", two_frame_headers("\xFF\xE3\x2A\x00"s, 145), "audio/mpeg" },
        { "mpeg-2 header at the mpeg-1 length", "/sound", two_frame_headers("\xFF\xF3\x80\x00"s, 417), "application/octet-stream" },
        // byte-order marks and plain text take the extension
        { "utf-8 bom", "/a.css", "\xEF\xBB\xBF" "body{}", "text/css" },
        { "utf-16 bom", "/a.txt", "\xFF\xFE" "a\0"s, "text/plain" },
        { "text", "/a.js", "var x = 1;", "text/javascript" },
        { "text, extension in capitals", "/A.JSON", "{}", "application/json" },
        { "mjs", "/m.mjs", "export {}", "text/javascript" },
        { "wasm", "/m.wasm", "\0asm\1\0\0\0"s, "application/wasm" },
        { "no extension", "/LICENSE", "text", "application/octet-stream" },
        { "unknown extension", "/a.xyz", "text", "application/octet-stream" },
        { "dot in a folder name", "/v1.2/readme", "text", "application/octet-stream" },
        { "empty file", "/a.html", "", "text/html" },
        // an .svg key takes its extension whatever its bytes say
        { "svg opening with a comment", "/logo.svg", "<!-- x --> <svg/>", "image/svg+xml" },
        { "svg with png bytes", "/logo.svg", "\x89PNG\r\n\x1A\n", "image/svg+xml" },
    };
    for (auto const& c : cases) {
        // One file per source, requested by its own key, so no fallback answers and the type comes
        // only from those bytes and that key.
        PlainSource source({ { c.key, bytes_of(c.bytes) } });
        auto response = shoji::serve_page(c.key, source);
        EXPECT_EQ(response.status, 200) << c.what;
        EXPECT_EQ(content_type_of(response), c.content_type) << c.what;
    }
}

// The key that answered gives the extension: a fallback page is HTML whatever the
// request's name.
TEST_F(FixtureServing, ContentTypeFollowsTheKeyThatAnswered)
{
    // Neither name is in the table, so index.html answers, and its .html key outranks .svg or .js.
    EXPECT_EQ(content_type_of(shoji::serve_page("/picture.svg", table)), "text/html");
    EXPECT_EQ(content_type_of(shoji::serve_page("/script.js", table)), "text/html");
}

}
