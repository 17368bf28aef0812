#pragma once

// Which documents are the app's own pages: a window's top-level document is always
// one of them. The GTK backend refuses every other top-level document.

#include <shoji/app_settings.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shoji {

// The origin of `address`: "scheme://host" with the port when it is not the scheme's
// default, scheme and host in lower case; nothing for an address without a host
// (about:, data:, blob:, javascript:).
std::optional<std::string> origin_of(std::string_view address);

class AppPages {
public:
    // The pages of the origins of `addresses`; an address without an origin adds none.
    explicit AppPages(std::vector<std::string> const& addresses);

    bool contains(std::string_view address) const;

private:
    std::vector<std::string> m_origins;
};

// The app's pages in a window that starts at `start_url`: the page origin, the front
// end's origin when it is a web address, and the start page's own.
AppPages app_pages_for(std::string_view start_url, BuildSettings const& build);

}
