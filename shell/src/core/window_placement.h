#pragma once

#include <shoji/window_settings.h>

namespace shoji {

// Where a new window goes: at the record's position when it sets both `x` and `y`,
// else centred when `center` is set, else wherever the window system puts it.
struct WindowPlacement {
    enum class Kind { At, Centred, Default };
    Kind kind { Kind::Default };
    int x { 0 }; // for At only
    int y { 0 };

    bool operator==(WindowPlacement const&) const = default;
};

WindowPlacement window_placement(WindowSettings const& settings);

}
