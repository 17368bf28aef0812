#include <runtime/error_stream.h>

#include "error_descriptor.h"

#include <runtime/fatal.h>
#include <runtime/system_error.h>

#include <mutex>

namespace runtime {

namespace {

// Writes `text` whole under the stream's lock; 0 or the errno of the failed write.
int write_whole_text(std::string_view text)
{
    std::lock_guard guard(error_stream_lock());
    return write_error_descriptor(text);
}

}

void write_error_stream(std::string_view text, std::source_location location)
{
    if (int const error = write_whole_text(text); error != 0)
        fail("failed printing to stderr: " + system_error(error).display(), location);
}

void write_diagnostic_line(std::string_view line)
{
    (void)write_whole_text(line);
}

}
