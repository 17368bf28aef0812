#pragma once

// A command-scheme request whose body is at hand, for the tests, the probe, the fuzzer
// and the benchmarks: handled as the shell handles one whose body it reads from the
// engine, the body handed over only when asked for.

#include "core/command_scheme.h"

#include <utility>

inline void handle_whole_scheme_request(shoji::DispatchContext const& context, shoji::SchemeRequest request,
    shoji::WebviewRef webview, shoji::SchemeResponder respond)
{
    shoji::handle_command_scheme_request(context, { std::move(request.url), std::move(request.method), std::move(request.headers) },
        [&request]() -> runtime::Result<shoji::Bytes> { return std::move(request.body); }, std::move(webview), std::move(respond));
}
