/*
 * Moves WebKit's custom-scheme requests into the platform-free request type and sends
 * platform-free responses back. The read functions copy the address, method, headers and whole
 * body out of a WebKitURISchemeRequest. PendingSchemeRequest holds a reference to the request
 * until the request is finished. Each way of finishing moves that reference into a closure run on
 * the main thread, where answer_request builds a WebKit response backed by GBytes. A request still
 * unfinished when its holder is destroyed gets the error given at construction.
 */
#include "scheme_request.h"

#include "callback_data.h"
#include "gref_ptr.h"
#include "main_thread.h"

#include "core/header_lookup.h"
#include "gio/input_stream.h"

#include <runtime/fatal.h>

#include <libsoup/soup.h>

namespace shoji::gtk {

SchemeRequestHead read_scheme_request_head(WebKitURISchemeRequest* request)
{
    SchemeRequestHead head;
    head.url = webkit_uri_scheme_request_get_uri(request);
    // A request that reports no method keeps the head's default method.
    if (auto const* method = webkit_uri_scheme_request_get_http_method(request))
        head.method = method;
    if (auto* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        char const* name;
        char const* value;
        // Each header the iterator yields becomes one entry, so a name that appears twice gives
        // two entries.
        while (soup_message_headers_iter_next(&iter, &name, &value))
            head.headers.emplace_back(name, value);
    }
    return head;
}

runtime::Result<Bytes> read_scheme_request_body(WebKitURISchemeRequest* request)
{
    g_autoptr(GInputStream) stream = webkit_uri_scheme_request_get_http_body(request);
    // No body stream means an empty body, not an error.
    if (!stream)
        return Bytes {};
    auto body = gio::read_whole_stream(stream);
    if (body.is_error())
        return runtime::Error::from_message("the request's body could not be read: " + body.error().display());
    return body;
}

runtime::Result<SchemeRequest> read_scheme_request(WebKitURISchemeRequest* request)
{
    auto head = read_scheme_request_head(request);
    // A body read failure returns before any SchemeRequest is built.
    auto body = TRY(read_scheme_request_body(request));
    return SchemeRequest { std::move(head.url), std::move(head.method), std::move(head.headers), std::move(body) };
}

namespace {

void answer_request(WebKitURISchemeRequest* request, SchemeResponse response)
{
    // Taken now, since response.body is moved from on the next line.
    auto length = gint64(response.body.size());
    // The bytes move into GLib's hands and are freed with the stream.
    auto body = std::make_unique<Bytes>(std::move(response.body));
    // Read into locals first: the same call moves `body` away, and the order in which arguments
    // are evaluated is unspecified.
    auto const* data = body->data();
    auto size = body->size();
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(data, size, CallbackData<Bytes>::destroy,
        CallbackData<Bytes>::give(std::move(body)));
    auto stream = GRefPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    auto answer = GRefPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(answer.get(), guint(response.status), nullptr);

    // The engine types a document by this and never by the header, which only fetch()
    // sees: without it a document takes its address's extension's type, and one at an
    // address without one, a fallback such as "/docs" or "/", would be
    // application/octet-stream and refused.
    if (auto content_type = find_header(response.headers, content_type_header))
        webkit_uri_scheme_response_set_content_type(answer.get(), std::string(*content_type).c_str());
    g_autoptr(SoupMessageHeaders) headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (auto const& [name, value] : response.headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The header set is handed to the response; g_steal_pointer clears the local so that g_autoptr
    // does not free it a second time.
    webkit_uri_scheme_response_set_http_headers(answer.get(), g_steal_pointer(&headers));
    webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}

PendingSchemeRequest::PendingSchemeRequest(WebKitURISchemeRequest* request, char const* unanswered,
    GIOErrorEnum unanswered_code)
    : m_request(GRefPtr<WebKitURISchemeRequest>::retain(request))
    , m_unanswered(unanswered)
    , m_unanswered_code(unanswered_code)
{
}

PendingSchemeRequest::~PendingSchemeRequest()
{
    // Null once finish or finish_with_error has moved the reference out: the request is already
    // answered.
    if (!m_request)
        return;
    // Also while a failure unwinds the handler that held it, where nothing may escape.
    runtime::guarded("on_scheme_request_dropped", [&] { finish_with_error(m_unanswered, m_unanswered_code); });
}

void PendingSchemeRequest::finish(SchemeResponse response)
{
    // The only reference held here moves into the closure with the response, so m_request is null
    // afterwards and the destructor sends nothing.
    run_on_main_thread([request = std::move(m_request), response = std::move(response)]() mutable {
        answer_request(request.get(), std::move(response));
    });
}

void PendingSchemeRequest::finish_with_error(std::string message, GIOErrorEnum code)
{
    run_on_main_thread([request = std::move(m_request), message = std::move(message), code] {
        g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, code, message.c_str());
        webkit_uri_scheme_request_finish_error(request.get(), error);
    });
}

}
