#pragma once

#include <shoji/command.h>

#include <runtime/result.h>

#include <gio/gio.h>

namespace shoji::gio {

// Reads `stream` to its end on the calling thread. A read that fails, whatever came
// before it, makes the whole read an error (the stream's message): what was read up
// to then is no whole.
runtime::Result<Bytes> read_whole_stream(GInputStream* stream);

}
