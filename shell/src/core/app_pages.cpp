#include "app_pages.h"

#include "ascii_case.h"
#include "scheme_names.h"

#include <algorithm>
#include <array>
#include <utility>

namespace shoji {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 2> default_ports { {
    { "http", "80" },
    { "https", "443" },
} };

bool is_scheme(std::string_view scheme)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !scheme.empty() && letter(scheme.front()) && std::ranges::all_of(scheme, [&](char c) {
        return letter(c) || digit(c) || c == '+' || c == '-' || c == '.';
    });
}

}

std::optional<std::string> origin_of(std::string_view address)
{
    auto colon = address.find(':');
    if (colon == std::string_view::npos || !is_scheme(address.substr(0, colon)) || !address.substr(colon + 1).starts_with("//"))
        return std::nullopt;
    auto scheme = to_ascii_lowercase(address.substr(0, colon));
    auto authority = address.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // What stands before an "@" is a user name and password, not the host.
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.empty())
        return std::nullopt;
    auto host = to_ascii_lowercase(authority);
    for (auto [name, port] : default_ports) {
        // Compared piece by piece, not against `":" + std::string(port)`: g++ 12 at -O3
        // takes that concatenation for an overlapping copy (-Wrestrict) and fails the build.
        std::string_view rest = host;
        if (scheme == name && rest.ends_with(port) && rest.substr(0, rest.size() - port.size()).ends_with(':'))
            host.resize(rest.size() - port.size() - 1);
    }
    std::string origin = scheme;
    origin.append("://").append(host);
    return origin;
}

AppPages::AppPages(std::vector<std::string> const& addresses)
{
    for (auto const& address : addresses)
        if (auto origin = origin_of(address))
            m_origins.push_back(std::move(*origin));
}

bool AppPages::contains(std::string_view address) const
{
    auto origin = origin_of(address);
    return origin && std::ranges::find(m_origins, *origin) != m_origins.end();
}

AppPages app_pages_for(std::string_view start_url, BuildSettings const& build)
{
    std::vector<std::string> addresses { std::string(page_origin), std::string(start_url) };
    if (build.frontend_is_web_address())
        addresses.push_back(build.frontend_dir);
    return AppPages(addresses);
}

}
