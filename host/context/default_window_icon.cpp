#include "parts.h"

#include <array>
#include <cstdint>

namespace tolvan {

namespace {

constexpr std::uint32_t icon_side = 32;

// A smiling face with brown hair on a transparent background; made by
// tools/window-icon/make_window_icon.py.
constexpr std::array<std::uint8_t, icon_side * icon_side * 4> icon_pixels {
#include "default_window_icon_pixels.inc"
};

}

shoji::IconImage default_window_icon()
{
    return shoji::IconImage::referencing(icon_pixels, icon_side, icon_side);
}

}
