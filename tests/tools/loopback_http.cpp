#include "loopback_http.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace loopback_http {

namespace {

struct Request {
    std::string method;
    std::string target;
};

// A head that did not arrive whole, or did not read as a request: the answer says which.
struct Refusal {
    int status;
    std::string text;
};

char const* reason_phrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Status";
    }
}

bool send_all(int connection, char const* data, std::size_t size)
{
    while (size > 0) {
        auto sent = ::send(connection, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// The length of the head in `text` up to the blank line that ends it, or npos; each
// line ends in a line feed, with or without a carriage return before it. The search
// starts at `from`.
std::size_t head_length(std::string_view text, std::size_t from)
{
    for (auto at = text.find('\n', from); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        auto next = at + 1;
        if (next < text.size() && text[next] == '\r')
            ++next;
        if (next < text.size() && text[next] == '\n')
            return next + 1;
    }
    return std::string_view::npos;
}

// Reads the request line and the header lines, up to the blank line.
std::variant<std::string, Refusal> read_head(int connection)
{
    std::string head;
    std::size_t searched = 0;
    char buffer[65536];
    while (true) {
        // A line end can straddle two reads: look at the last two bytes searched again.
        auto length = head_length(head, searched < 2 ? 0 : searched - 2);
        searched = head.size();
        auto complete = length != std::string::npos;
        if (complete)
            head.resize(length);
        if (head.size() > max_head_bytes)
            return Refusal { 431, "request head over " + std::to_string(max_head_bytes) + " bytes" };
        if (complete)
            return head;
        auto received = ::recv(connection, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return Refusal { 400, "request head cut short" };
        head.append(buffer, std::size_t(received));
    }
}

// "METHOD SP TARGET SP HTTP/1.x", the target taken as it stands.
std::variant<Request, Refusal> read_request_line(std::string_view head)
{
    auto line = head.substr(0, head.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    auto first = line.find(' ');
    auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || first == 0 || second == first + 1
        || !line.substr(second + 1).starts_with("HTTP/1."))
        return Refusal { 400, "not an HTTP/1.x request line" };
    return Request { std::string(line.substr(0, first)), std::string(line.substr(first + 1, second - first - 1)) };
}

Answer refusal_answer(Refusal refusal)
{
    Answer answer { refusal.status, { { "Content-Type", "text/plain" } }, {} };
    answer.body.assign(refusal.text.begin(), refusal.text.end());
    return answer;
}

void send_answer(int connection, Answer const& answer, bool with_body)
{
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason_phrase(answer.status) + "\r\n";
    for (auto const& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (send_all(connection, head.data(), head.size()) && with_body)
        send_all(connection, reinterpret_cast<char const*>(answer.body.data()), answer.body.size());
}

// Closes after the client has read the answer: whatever it sent past the head (a
// body) is read and dropped first, so the close does not reset the connection and
// lose the answer on the way.
void close_gently(int connection)
{
    ::shutdown(connection, SHUT_WR);
    timeval wait { 2, 0 };
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[65536];
    while (true) {
        auto received = ::recv(connection, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            break;
    }
    ::close(connection);
}

void answer_connection(int connection, Handler const& handler)
{
    auto head = read_head(connection);
    if (auto* refusal = std::get_if<Refusal>(&head)) {
        send_answer(connection, refusal_answer(std::move(*refusal)), true);
    } else {
        auto request = read_request_line(std::get<std::string>(head));
        if (auto* refusal = std::get_if<Refusal>(&request)) {
            send_answer(connection, refusal_answer(std::move(*refusal)), true);
        } else {
            auto const& [method, target] = std::get<Request>(request);
            send_answer(connection, handler(target), method != "HEAD");
        }
    }
    close_gently(connection);
}

}

int listen_on_loopback(int port)
{
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket, 64) != 0) {
        int error = errno;
        ::close(socket);
        errno = error;
        return -1;
    }
    return socket;
}

int bound_port(int socket)
{
    sockaddr_in address {};
    socklen_t size = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

void serve(int socket, Handler const& handler)
{
    while (true) {
        int connection = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        std::thread([connection, &handler] { answer_connection(connection, handler); }).detach();
    }
}

}
