#pragma once

#include "core/command_scheme.h"

#include <shoji/plugin.h>

#include <runtime/result.h>

#include <webkit2/webkit2.h>

namespace shoji::gtk {

// The request's address, method and headers, without reading its body.
SchemeRequestHead read_scheme_request_head(WebKitURISchemeRequest* request);

// The request's body, read whole on the calling thread; an error when the stream fails.
runtime::Result<Bytes> read_scheme_request_body(WebKitURISchemeRequest* request);

// The request as platform-free code sees it: address, method, headers and the whole
// body; an error when the body could not be read whole.
runtime::Result<SchemeRequest> read_scheme_request(WebKitURISchemeRequest* request);

// Answers `request` with status, headers and body. Content type comes from the
// "Content-Type" header when there is one.
void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response);

// Finishes `request` with a load error of `message`: the page's request fails.
void finish_scheme_request_with_error(WebKitURISchemeRequest* request, char const* message,
    GIOErrorEnum code = G_IO_ERROR_FAILED);

}
