#include "command_transport.h"

#include "app.h"

namespace shoji::gtk {

// FIXME: the command transport (request parsing, handle_command_request, answers)
// takes the place of these two: until then every call is refused and the fallback
// channel is not offered.
void answer_command_scheme_request(App&, WebKitURISchemeRequest* request)
{
    g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "the command transport is not available");
    webkit_uri_scheme_request_finish_error(request, error);
}

void register_command_message_handler(App&, WebKitUserContentManager*, std::shared_ptr<AppWebview> const&)
{
}

}
