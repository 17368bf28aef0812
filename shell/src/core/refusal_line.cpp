#include "refusal_line.h"

#include "log_text.h"

#include <shoji/command.h>

namespace shoji {

namespace {

// Enough of an address to recognise it in a line: a data: address can be megabytes.
constexpr std::size_t reported_address_bytes = 200;

}

std::string refusal_line(std::string_view what, std::string_view address)
{
    return format_text({ "shoji: refused ", " ", "\n" }, { what, quoted_log_text(address, reported_address_bytes) });
}

}
