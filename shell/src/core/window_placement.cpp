/*
 * Turns window settings into a placement: a full position wins over centring, otherwise the
 * default.
 */
#include "window_placement.h"

namespace shoji {

WindowPlacement window_placement(WindowSettings const& settings)
{
    if (settings.x && settings.y)
        return { WindowPlacement::Kind::At, int(*settings.x), int(*settings.y) };
    if (settings.center)
        return { WindowPlacement::Kind::Centred };
    return {};
}

}
