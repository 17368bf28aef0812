/*
 * Answers a page request from an asset source. page_key normalises the request path, serve_page
 * tries a fixed series of candidate keys, and asset_response builds a 200 whose Content-Type comes
 * from sniffed bytes or from the answering key's extension; no candidate gives a 404.
 */
#include "page_serving.h"

#include "extension_content_types.h"
#include "header_lookup.h"
#include "mime_sniff.h"
#include "percent_decode.h"
#include "scheme_names.h"

#include <array>

namespace shoji {

namespace {

std::string_view content_type(std::span<std::uint8_t const> body, std::string_view key)
{
    auto sniffed = sniff_content_type(body);
    // A key ending ".svg" always takes its type from the extension, whatever its bytes sniff as.
    if (!sniffed || *sniffed == "text/plain" || key.ends_with(".svg"))
        return content_type_for_extension(key);
    return *sniffed;
}

SchemeResponse asset_response(std::string_view key, Bytes body)
{
    Headers headers { { "Access-Control-Allow-Origin", std::string(page_origin) },
        { std::string(content_type_header), std::string(content_type(body, key)) } };
    return { .status = 200, .headers = std::move(headers), .body = std::move(body) };
}

SchemeResponse not_found(std::string_view key)
{
    std::string text = "asset not found: " + std::string(key);
    return { .status = 404, .headers = { { std::string(content_type_header), "text/plain" } }, .body = { text.begin(), text.end() } };
}

}

std::string page_key(std::string_view request_path)
{
    // The query and fragment are cut before decoding, so "/a%3Fb?x=1" becomes "/a%3Fb" and then
    // the key "/a?b".
    auto path = request_path.substr(0, request_path.find_first_of("?#"));
    if (path.ends_with('/'))
        path.remove_suffix(1);
    auto key = percent_decode(path);
    // "/" loses its trailing slash to "" above, so it lands here along with the empty path.
    if (key.empty() || key == "/")
        return "/index.html";
    // One character, not `insert(0, "/")`, which g++ 12 at -O3 takes for an
    // overlapping copy (a false -Wrestrict).
    if (!key.starts_with('/'))
        key.insert(key.begin(), '/');
    return key;
}

SchemeResponse serve_page(std::string_view request_path, AssetSource const& assets)
{
    auto key = page_key(request_path);
    // "/docs" tries "/docs", "/docs.html", "/docs/index.html", then "/index.html", so any unknown
    // path falls back to the root page if one exists.
    std::array<std::string, 4> candidates { key, key + ".html", key + "/index.html", "/index.html" };
    for (auto const& candidate : candidates) {
        if (auto body = assets.get(candidate))
            return asset_response(candidate, std::move(*body));
    }
    // The 404 text names the normalised key, not the raw path.
    return not_found(key);
}

}
