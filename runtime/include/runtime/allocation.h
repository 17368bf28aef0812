#pragma once

#include <cstddef>

namespace runtime {

// The end of a failed memory request: writes "memory allocation of {size} bytes
// failed" and a line feed straight to descriptor 2 without requesting memory,
// ignoring write errors, then abort(). The global operator new ends here.
[[noreturn]] void allocation_failure_abort(std::size_t size, std::size_t align) noexcept;

// The fatal failure "capacity overflow": a memory request whose size cannot be
// expressed.
[[noreturn]] void fail_capacity_overflow();

// `count` elements of `element_size` bytes, in bytes. A size that cannot be
// expressed (beyond PTRDIFF_MAX) is the fatal failure "capacity overflow"; a new[]
// expression with such a length ends the same way.
std::size_t checked_allocation_size(std::size_t count, std::size_t element_size);

}
