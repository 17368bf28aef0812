#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

namespace runtime {

// Writes all of `text` to descriptor 2: interrupted writes are repeated and partial
// ones continued; a closed descriptor counts as written, and so does every write once
// the stream is noted missing, without writing anything. A pipe whose reader has
// gone gives EPIPE without the process being killed by SIGPIPE. Returns 0, or the
// errno of the write that failed. Async-signal-safe; requests no memory.
int write_error_descriptor(std::string_view text) noexcept;

// Notes that the process started without a standard error stream: it stays a
// missing handle, whatever later holds descriptor 2.
void note_error_stream_missing() noexcept;

// The lock of the standard error stream, held while one whole text is written.
// Never taken from a signal handler or on the allocation-failure path.
std::mutex& error_stream_lock();

// Formats `value` in decimal into `buffer` and returns the digits.
std::string_view format_decimal(std::size_t value, char (&buffer)[24]) noexcept;

}
