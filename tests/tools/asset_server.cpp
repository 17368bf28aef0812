// asset-server PORT: answers HTTP GET on 127.0.0.1:PORT with the shell's page serving
// over the game's asset table, as the web view's page scheme would (status, content
// type, body and headers). PORT 0 takes a free port. Prints one line
// "listening on http://127.0.0.1:PORT/" once it listens, then serves until killed.

#include <parts.h>
#include <shoji/page_serving.h>

#include <httplib.h>

#include <charconv>
#include <cstdio>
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

    httplib::Server server;
    server.Get(".*", [&](httplib::Request const& request, httplib::Response& response) {
        // The target as sent, so the page-serving code does the one percent-decoding.
        auto answer = shoji::serve_page(request.target, *assets);
        response.status = answer.status;
        for (auto const& [name, value] : answer.headers)
            response.set_header(name, value);
        response.set_content(reinterpret_cast<char const*>(answer.body.data()), answer.body.size(), answer.content_type);
    });

    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port < 0) {
        std::fprintf(stderr, "asset-server: cannot listen on 127.0.0.1:%s\n", argv[1]);
        return 1;
    }
    std::printf("listening on http://127.0.0.1:%d/\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
