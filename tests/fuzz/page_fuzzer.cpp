// libFuzzer target: one page request a run, the input being the request path as the
// page scheme hands it over, through page_key and serve_page over the game's real
// asset table.
//
// Checked on every run: the key starts with "/"; the table's look-up finds a key
// exactly when the table holds it (against a plain list of its keys); the answer is
// the table's own file for the key, or for one of its fallbacks (the game has a title
// page, so every request is answered with a file); every answer carries a content type
// and allows the page origin.

#include "core/header_lookup.h"
#include "core/page_serving.h"
#include "core/scheme_names.h"

#include <parts.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

struct Fixture {
    std::unique_ptr<shoji::AssetSource> assets = tolvan::make_asset_table();
    std::set<std::string, std::less<>> keys = [this] {
        std::set<std::string, std::less<>> every;
        for (auto const& asset : assets->iter())
            every.emplace(asset.key);
        return every;
    }();
};

bool allows_page_origin(shoji::SchemeResponse const& page)
{
    return shoji::find_header(page.headers, "Access-Control-Allow-Origin") == shoji::page_origin;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static Fixture const fixture;
    std::string_view path(reinterpret_cast<char const*>(data), size);

    auto key = shoji::page_key(path);
    check(key.starts_with('/'));
    auto direct = fixture.assets->get(key);
    check(direct.has_value() == fixture.keys.contains(key));

    auto page = shoji::serve_page(path, *fixture.assets);
    check(page.status == 200 && !shoji::find_header(page.headers, shoji::content_type_header).value_or("").empty()
        && allows_page_origin(page));
    if (direct) {
        check(page.body == *direct);
        return 0;
    }
    bool from_fallback = false;
    for (auto const& fallback : { key + ".html", key + "/index.html", std::string("/index.html") }) {
        if (auto body = fixture.assets->get(fallback)) {
            check(fixture.keys.contains(fallback));
            from_fallback = page.body == *body;
            break;
        }
    }
    check(from_fallback);
    return 0;
}
