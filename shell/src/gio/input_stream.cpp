/*
 * Drains a GIO stream in 16 KiB chunks into one buffer until a zero-length read marks the end.
 */
#include "input_stream.h"

#include <cstdint>

namespace shoji::gio {

runtime::Result<Bytes> read_whole_stream(GInputStream* stream)
{
    Bytes whole;
    std::uint8_t chunk[16384];
    for (;;) {
        // Fresh for each read, so a failing call reports its own error.
        g_autoptr(GError) error = nullptr;
        auto got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, &error);
        if (got < 0)
            return runtime::Error::from_message(error ? error->message : "no reason given");
        if (got == 0)
            return whole;
        whole.insert(whole.end(), chunk, chunk + got);
    }
}

}
