// asset-server PORT: answers HTTP requests on 127.0.0.1:PORT with the shell's page
// serving over the game's asset table, as the web view's page scheme would (status,
// content type, body and headers): every target, whatever its method, length or bytes,
// reaches serve_page as sent. PORT 0 takes a free port. Prints one line
// "listening on http://127.0.0.1:PORT/" once it listens, then serves until killed.

#include "loopback_http.h"

#include "core/page_serving.h"

#include <parts.h>

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool read_port(char const* text, int& port)
{
    auto end = text + std::strlen(text);
    auto [rest, error] = std::from_chars(text, end, port);
    return error == std::errc() && rest == end && port >= 0 && port <= 65535;
}

}

int main(int argc, char** argv)
{
    int port = 0;
    if (argc != 2 || !read_port(argv[1], port)) {
        std::fprintf(stderr, "usage: asset-server PORT (0 for any free port)\n");
        return 2;
    }
    auto assets = tolvan::make_asset_table();

    int socket = loopback_http::listen_on_loopback(port);
    if (socket < 0) {
        std::fprintf(stderr, "asset-server: cannot listen on 127.0.0.1:%s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::printf("listening on http://127.0.0.1:%d/\n", loopback_http::bound_port(socket));
    std::fflush(stdout);

    loopback_http::serve(socket, [&](std::string_view target) {
        // The target as sent, so the page-serving code does the one percent-decoding
        // and drops the query, as it does for the page scheme's path.
        auto page = shoji::serve_page(target, *assets);
        return loopback_http::Answer { page.status, std::move(page.headers), std::move(page.body) };
    });
    std::fprintf(stderr, "asset-server: accepting connections failed: %s\n", std::strerror(errno));
    // Connection threads may still be using the asset table.
    std::_Exit(1);
}
