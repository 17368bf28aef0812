#include "log_text.h"

#include <shoji/command.h>

namespace shoji {

namespace {

bool is_continuation_byte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}

std::string quoted_log_text(std::string_view text, std::size_t budget)
{
    if (text.size() <= budget)
        return encode_json_text(text);
    // Back to the first byte of the character the cut would split. A character has at
    // most three continuation bytes; a longer run is ill-formed and is cut where it stands.
    auto start = budget;
    while (start > 0 && budget - start < 3 && is_continuation_byte(text[start]))
        --start;
    auto cut = is_continuation_byte(text[start]) ? budget : start;
    return encode_json_text(text.substr(0, cut)) + " (shortened)";
}

}
