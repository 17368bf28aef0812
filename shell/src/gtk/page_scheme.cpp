#include "page_scheme.h"

namespace shoji::gtk {

namespace {

std::string_view content_type_of(std::string_view key)
{
    struct Extension {
        std::string_view suffix;
        std::string_view type;
    };
    static constexpr Extension extensions[] {
        { ".html", "text/html" }, { ".js", "text/javascript" }, { ".css", "text/css" }, { ".png", "image/png" },
        { ".jpg", "image/jpeg" }, { ".ogg", "audio/ogg" }, { ".mp3", "audio/mpeg" }, { ".wav", "audio/wav" },
    };
    for (auto const& extension : extensions) {
        if (key.ends_with(extension.suffix))
            return extension.type;
    }
    return "application/octet-stream";
}

}

// FIXME: stands in for the shell's page-serving function until it exists.
SchemeResponse answer_page_path(std::string_view path, AssetSource const* assets)
{
    std::string key(path.empty() || path == "/" ? "/index.html" : path);
    if (assets) {
        for (auto const& candidate : { key, key + ".html", key + "/index.html", std::string("/index.html") }) {
            if (auto bytes = assets->get(candidate)) {
                return SchemeResponse { 200,
                    { { "Content-Type", std::string(content_type_of(candidate)) },
                        { "Access-Control-Allow-Origin", "shoji://localhost" } },
                    std::move(*bytes) };
            }
        }
    }
    std::string text = "asset not found: " + key;
    return SchemeResponse { 404, { { "Content-Type", "text/plain" } }, Bytes(text.begin(), text.end()) };
}

}
