#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the test tools. Every request, whatever its
// method and however long its target, is handed to one function with the target
// exactly as sent; nothing is routed, decoded or refused on the way, so a tool answers
// what the shell's own request handling would. One answer a connection, then the
// connection closes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loopback_http {

struct Answer {
    int status { 200 };
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

using Handler = std::function<Answer(std::string_view target)>;

// The longest request head read (request line and header lines). Far above the
// browsers' own limits on a URL (a couple of MiB), so every target a browser sends
// reaches the handler.
inline constexpr std::size_t max_head_bytes = 16 * 1024 * 1024;

// A listening socket on 127.0.0.1:`port` (0 for any free port), or -1 with errno set.
int listen_on_loopback(int port);

// The port a listening socket is bound to, or -1.
int bound_port(int socket);

// Accepts connections until the process ends, each on a thread of its own.
// Returns only when accepting fails, with errno set.
void serve(int socket, Handler const& handler);

}
