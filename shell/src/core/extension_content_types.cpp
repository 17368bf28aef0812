/*
 * Maps a path to a content type by the extension of its last component: the extension is
 * lower-cased and compared with each entry of a fixed table in turn, and a path with no known
 * extension gets "application/octet-stream".
 */
#include "extension_content_types.h"

#include "ascii_case.h"

#include <array>

namespace shoji {

namespace {

struct Extension {
    std::string_view name;
    std::string_view type;
};

// Names are compared with an extension that has already been lower-cased, so an entry is only
// found if its name is all lower case. Several names may share one type, as "htm" and "html" do.
constexpr std::array extensions {
    Extension { "html", "text/html" },
    Extension { "htm", "text/html" },
    Extension { "css", "text/css" },
    Extension { "js", "text/javascript" },
    Extension { "mjs", "text/javascript" },
    Extension { "json", "application/json" },
    Extension { "map", "application/json" },
    Extension { "txt", "text/plain" },
    Extension { "csv", "text/csv" },
    Extension { "xml", "application/xml" },
    Extension { "svg", "image/svg+xml" },
    Extension { "png", "image/png" },
    Extension { "jpg", "image/jpeg" },
    Extension { "jpeg", "image/jpeg" },
    Extension { "gif", "image/gif" },
    Extension { "webp", "image/webp" },
    Extension { "bmp", "image/bmp" },
    Extension { "ico", "image/x-icon" },
    Extension { "avif", "image/avif" },
    Extension { "ogg", "audio/ogg" },
    Extension { "oga", "audio/ogg" },
    Extension { "mp3", "audio/mpeg" },
    Extension { "wav", "audio/wav" },
    Extension { "flac", "audio/flac" },
    Extension { "mid", "audio/midi" },
    Extension { "midi", "audio/midi" },
    Extension { "mp4", "video/mp4" },
    Extension { "webm", "video/webm" },
    Extension { "ogv", "video/ogg" },
    Extension { "woff", "font/woff" },
    Extension { "woff2", "font/woff2" },
    Extension { "ttf", "font/ttf" },
    Extension { "otf", "font/otf" },
    Extension { "wasm", "application/wasm" },
    Extension { "pdf", "application/pdf" },
};

}

std::string_view content_type_for_extension(std::string_view path)
{
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. For
    // "img/a.PNG" the name is "a.PNG".
    auto name = path.substr(path.rfind('/') + 1);
    // The dot is searched for in the last component only, so in "v1.2/readme" the dot does not
    // count. A name such as "file." gives an empty extension, which matches no entry.
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        // Lower-cased so that "A.JPG" finds "jpg".
        auto extension = to_ascii_lowercase(name.substr(dot + 1));
        for (auto const& known : extensions) {
            if (known.name == extension)
                return known.type;
        }
    }
    return "application/octet-stream";
}

}
