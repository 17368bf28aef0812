/*
 * Makes the invoke key by drawing 16 random bytes and encoding them in Z85. getrandom is tried
 * first, and /dev/urandom is used if getrandom fails.
 */
#include "invoke_key.h"

#include "z85.h"

#include <runtime/system_error.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <span>
#include <sys/random.h>
#include <unistd.h>

namespace shoji {

namespace {

// Produces a message of the form "<what>: <system error text>".
runtime::Error os_error(char const* what, int code)
{
    return runtime::Error::from_message(std::string(what) + ": " + runtime::system_error(code).display());
}

// getrandom may return fewer bytes than asked for, so the loop continues from where it stopped. An
// interrupted call (EINTR) is simply retried.
runtime::Result<void> fill_from_getrandom(std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto got = ::getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return os_error("getrandom", errno);
        }
        done += std::size_t(got);
    }
    return {};
}

runtime::Result<void> fill_from_urandom(std::span<std::uint8_t> bytes)
{
    // O_CLOEXEC keeps the descriptor from passing into programs started with exec.
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return os_error("open /dev/urandom", errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes (end of file) leaves errno unset, so it is reported as EIO. The
        // descriptor is closed on every path out of the function.
        if (got <= 0) {
            int code = got < 0 ? errno : EIO;
            ::close(fd);
            return os_error("read /dev/urandom", code);
        }
        done += std::size_t(got);
    }
    ::close(fd);
    return {};
}

}

runtime::Result<std::string> make_invoke_key()
{
    std::array<std::uint8_t, 16> bytes {};
    // Any getrandom error leads to /dev/urandom, and getrandom's own error is not reported.
    // /dev/urandom fills the buffer from its start, so it covers any bytes getrandom left behind.
    if (fill_from_getrandom(bytes).is_error())
        TRY(fill_from_urandom(bytes));
    // Z85 turns each 4 bytes into 5 characters, so the 16 bytes become a 20-character key.
    return encode_z85(bytes);
}

}
