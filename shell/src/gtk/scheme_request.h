#pragma once

#include "gref_ptr.h"

#include "core/command_scheme.h"

#include <shoji/plugin.h>

#include <runtime/result.h>

#include <webkit2/webkit2.h>

#include <string>

namespace shoji::gtk {

// The request's address, method and headers, without reading its body.
SchemeRequestHead read_scheme_request_head(WebKitURISchemeRequest* request);

// The request's body, read whole on the calling thread; an error when the stream fails.
runtime::Result<Bytes> read_scheme_request_body(WebKitURISchemeRequest* request);

// The request as platform-free code sees it: address, method, headers and the whole
// body; an error when the body could not be read whole.
runtime::Result<SchemeRequest> read_scheme_request(WebKitURISchemeRequest* request);

// One scheme request until it is finished: with an answer, with an error, or, when it
// is dropped unanswered, with the error it was made with, so that no request is left
// open for the page to wait on. A failure in the handler that holds it drops it, and a
// command call whose answer never comes drops it too. The request is finished on the
// main thread, whichever thread answers or drops it (at once on the main thread).
class PendingSchemeRequest {
public:
    // `unanswered` (a literal: it is read when the holder goes) is the message of the
    // error that finishes a request dropped unanswered.
    PendingSchemeRequest(WebKitURISchemeRequest* request, char const* unanswered,
        GIOErrorEnum unanswered_code = G_IO_ERROR_FAILED);
    ~PendingSchemeRequest();
    PendingSchemeRequest(PendingSchemeRequest const&) = delete;
    PendingSchemeRequest& operator=(PendingSchemeRequest const&) = delete;

    // Answers with status, headers and body. Content type comes from the
    // "Content-Type" header when there is one.
    void finish(SchemeResponse response);

    // Finishes with a load error of `message`: the page's request fails.
    void finish_with_error(std::string message, GIOErrorEnum code = G_IO_ERROR_FAILED);

private:
    // Handed to the main thread with the answer; the last reference goes there too.
    GRefPtr<WebKitURISchemeRequest> m_request;
    char const* m_unanswered;
    GIOErrorEnum m_unanswered_code;
};

}
