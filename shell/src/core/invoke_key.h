#pragma once

#include <runtime/result.h>

#include <string>

namespace shoji {

// The key that page scripts present with every command call: 16 bytes from the
// system's cryptographic random source (getrandom(2), else /dev/urandom), in Z85.
runtime::Result<std::string> make_invoke_key();

}
