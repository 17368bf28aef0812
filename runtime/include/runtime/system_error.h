#pragma once

#include <runtime/error.h>

namespace runtime {

// The error for an errno value. Debug rendering:
//   Os { code: 11, kind: WouldBlock, message: "Resource temporarily unavailable" }
// display rendering: "Resource temporarily unavailable (os error 11)".
Error system_error(int code);

}
