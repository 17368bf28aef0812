#pragma once

#include <span>
#include <string_view>

namespace shoji {

// Complete scripts added to every page, in list order, after the shell's own page
// scripts. The list and its texts are constants of the program image.
struct GlobalPageScripts {
    std::span<std::string_view const> scripts;

    bool operator==(GlobalPageScripts const& other) const
    {
        if (scripts.size() != other.scripts.size())
            return false;
        for (std::size_t i = 0; i < scripts.size(); ++i)
            if (scripts[i] != other.scripts[i])
                return false;
        return true;
    }
};

}
