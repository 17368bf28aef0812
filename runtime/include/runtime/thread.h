#pragma once

#include <runtime/result.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace runtime {

// The name by which reports refer to the calling thread: the full registered name,
// or "<unnamed>".
std::string current_thread_name();

// Registers the calling thread under `name` (kept in full for reports).
void register_current_thread(std::string name);

}
