#pragma once

// Answers the web view's page requests from an asset source. Platform-free: the
// window code hands over the request's path and finishes the request with the answer.

#include <shoji/assets.h>
#include <shoji/plugin.h>

#include <string>
#include <string_view>

namespace shoji {

// The path key a request path asks for: query and fragment removed, one trailing "/"
// removed, percent-decoded, with a leading "/"; "/index.html" for the root.
std::string page_key(std::string_view request_path);

// The answer to a request for `request_path`: the asset under its key, else under
// key + ".html", key + "/index.html" or "/index.html"; else 404 "asset not found: {key}".
// The "Content-Type" header comes from the file's leading bytes, else (nothing
// recognised, plain text, or a key ending ".svg") from the extension of the key that
// answered. Text types carry no charset: the pages declare theirs.
SchemeResponse serve_page(std::string_view request_path, AssetSource const& assets);

}
