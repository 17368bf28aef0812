#include "header_lookup.h"

#include "ascii_case.h"

namespace shoji {

std::optional<std::string_view> find_header(Headers const& headers, std::string_view name)
{
    for (auto const& [key, value] : headers)
        if (equal_ignoring_ascii_case(key, name))
            return value;
    return std::nullopt;
}

}
