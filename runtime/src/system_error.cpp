/*
 * Turns an errno-style code into a runtime Error that carries two texts and the code. The first
 * text is a structured form naming the code, a category from the table below and the system's
 * message. The second is a short display form. The category comes from a linear search of the
 * table, and the message comes from strerror_r.
 */
#include <runtime/system_error.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace runtime {

namespace {

struct ErrorKind {
    int code;
    char const* name;
};

// The category of each errno value that has one; every other code is "Uncategorized".
constexpr ErrorKind error_kinds[] = {
    { E2BIG, "ArgumentListTooLong" },
    { EACCES, "PermissionDenied" },
    { EADDRINUSE, "AddrInUse" },
    { EADDRNOTAVAIL, "AddrNotAvailable" },
    { EAGAIN, "WouldBlock" },
    { EBUSY, "ResourceBusy" },
    { ECONNABORTED, "ConnectionAborted" },
    { ECONNREFUSED, "ConnectionRefused" },
    { ECONNRESET, "ConnectionReset" },
    { EDEADLK, "Deadlock" },
    { EDQUOT, "FilesystemQuotaExceeded" },
    { EEXIST, "AlreadyExists" },
    { EFBIG, "FileTooLarge" },
    { EHOSTUNREACH, "HostUnreachable" },
    { EINTR, "Interrupted" },
    { EINVAL, "InvalidInput" },
    { EISDIR, "IsADirectory" },
    { ELOOP, "FilesystemLoop" },
    { EMLINK, "TooManyLinks" },
    { ENAMETOOLONG, "InvalidFilename" },
    { ENETDOWN, "NetworkDown" },
    { ENETUNREACH, "NetworkUnreachable" },
    { ENOENT, "NotFound" },
    { ENOMEM, "OutOfMemory" },
    { ENOSPC, "StorageFull" },
    { ENOSYS, "Unsupported" },
    { ENOTCONN, "NotConnected" },
    { ENOTDIR, "NotADirectory" },
    { ENOTEMPTY, "DirectoryNotEmpty" },
    { EPERM, "PermissionDenied" },
    { EPIPE, "BrokenPipe" },
    { EROFS, "ReadOnlyFilesystem" },
    { ESPIPE, "NotSeekable" },
    { ESTALE, "StaleNetworkFileHandle" },
    { ETIMEDOUT, "TimedOut" },
    { ETXTBSY, "ExecutableFileBusy" },
    { EXDEV, "CrossesDevices" },
};

// Scans the table in order and returns the first match. EACCES and EPERM both give
// "PermissionDenied", so a kind alone cannot tell them apart.
char const* kind_name(int code)
{
    for (auto const& kind : error_kinds) {
        if (kind.code == code)
            return kind.name;
    }
    return "Uncategorized";
}

// Returned as a std::string, so the text outlives the stack buffer whichever storage strerror_r
// used.
std::string message_text(int code)
{
    char buffer[256];
    // The GNU strerror_r returns the text, in `buffer` or in static storage.
    return ::strerror_r(code, buffer, sizeof buffer);
}

}

Error system_error(int code)
{
    auto const message = message_text(code);
    auto const number = std::to_string(code);
    // For ENOENT the second text reads like "No such file or directory (os error N)", with N the
    // decimal code; the first embeds the same message between quotes after "kind: NotFound".
    return Error("Os { code: " + number + ", kind: " + kind_name(code) + ", message: \"" + message + "\" }",
        message + " (os error " + number + ")", code);
}

}
