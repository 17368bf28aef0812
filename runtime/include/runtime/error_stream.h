#pragma once

#include <source_location>
#include <string_view>

namespace runtime {

// Writes `text` whole to the standard error stream under the stream's lock. A
// missing stream (descriptor 2 closed at the start) or a closed descriptor counts as
// written; an interrupted write is repeated, a partial one continued; any other
// write error (a pipe whose reader has gone among them, which does not raise
// SIGPIPE) is the fatal failure "failed printing to stderr: ...", located at the
// caller. For the texts of a fatal end.
void write_error_stream(std::string_view text, std::source_location location = std::source_location::current());

// Writes one line for the record (a call dropped, a message ignored, a web process
// ended: no fatal report) as write_error_stream writes a text, under the same lock;
// a failed write is ignored, since the program goes on either way.
void write_diagnostic_line(std::string_view line);

}
