// The global allocation functions: every failed request of the program ends in
// allocation_failure_abort, and a new[] length that cannot be expressed is the
// fatal failure "capacity overflow".
#include <runtime/allocation.h>

#include "error_descriptor.h"

#include <runtime/fatal.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace runtime {

namespace {

void* try_allocate(std::size_t size, std::size_t align) noexcept
{
    if (size == 0)
        size = 1;
    if (align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return std::malloc(size);
    void* memory = nullptr;
    return ::posix_memalign(&memory, align, size) == 0 ? memory : nullptr;
}

// For the throwing forms. No object is larger than PTRDIFF_MAX bytes, so a larger
// request is a length that could not be expressed: clang hands an overflowing new[]
// length to the allocation function as SIZE_MAX where g++ calls
// __cxa_throw_bad_array_new_length.
void* allocate(std::size_t size, std::size_t align)
{
    if (size > static_cast<std::size_t>(PTRDIFF_MAX))
        fail_capacity_overflow();
    if (void* memory = try_allocate(size, align))
        return memory;
    allocation_failure_abort(size, align);
}

}

void fail_capacity_overflow()
{
    fail("capacity overflow");
}

void allocation_failure_abort(std::size_t size, std::size_t) noexcept
{
    // Piece by piece from a buffer on the stack: this path requests no memory.
    char digits[24];
    (void)write_error_descriptor("memory allocation of ");
    (void)write_error_descriptor(format_decimal(size, digits));
    (void)write_error_descriptor(" bytes failed\n");
    std::abort();
}

std::size_t checked_allocation_size(std::size_t count, std::size_t element_size)
{
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, element_size, &bytes) || bytes > static_cast<std::size_t>(PTRDIFF_MAX))
        fail_capacity_overflow();
    return bytes;
}

}

// A new[] expression whose length cannot be expressed calls this instead of the
// allocation function; the C++ ABI would throw std::bad_array_new_length.
extern "C" [[noreturn]] void __cxa_throw_bad_array_new_length()
{
    runtime::fail_capacity_overflow();
}

namespace {
constexpr std::size_t default_alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}

// The throwing forms never return null: a failed request ends the process.
void* operator new(std::size_t size) { return runtime::allocate(size, default_alignment); }
void* operator new[](std::size_t size) { return runtime::allocate(size, default_alignment); }
void* operator new(std::size_t size, std::align_val_t align)
{
    return runtime::allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return runtime::allocate(size, static_cast<std::size_t>(align));
}

// The nothrow forms keep their contract: their callers handle a null result (the
// standard library's temporary buffers fall back to smaller ones).
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return runtime::try_allocate(size, default_alignment); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return runtime::try_allocate(size, default_alignment); }
void* operator new(std::size_t size, std::align_val_t align, std::nothrow_t const&) noexcept
{
    return runtime::try_allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, std::nothrow_t const&) noexcept
{
    return runtime::try_allocate(size, static_cast<std::size_t>(align));
}

// Memory of every form comes from malloc or posix_memalign, so free releases all of it.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::nothrow_t const&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::nothrow_t const&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, std::nothrow_t const&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, std::nothrow_t const&) noexcept { std::free(memory); }
