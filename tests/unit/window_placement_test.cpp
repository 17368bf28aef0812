/*
 * Tests window_placement, which maps a WindowSettings' optional x and y and its center flag to a
 * WindowPlacement of kind Default, Centred or At. The second test also checks that the app's own
 * built settings leave placement to the window system.
 */
#include "core/window_placement.h"

#include <build_app_context.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = shoji::WindowPlacement::Kind;

TEST(WindowPlacement, APositionNeedsBothCoordinatesAndCentringItsOwnKey)
{
    struct Case {
        std::string what;
        std::optional<double> x;
        std::optional<double> y;
        bool center;
        shoji::WindowPlacement placement;
    };
    // At needs both coordinates, and then it wins over centring. A single coordinate is ignored,
    // so the result falls back to Centred or Default. Zero and negative coordinates are kept as
    // given.
    std::vector<Case> const cases {
        { "no keys", std::nullopt, std::nullopt, false, { Kind::Default } },
        { "x only", 40.0, std::nullopt, false, { Kind::Default } },
        { "y only", std::nullopt, 30.0, false, { Kind::Default } },
        { "centred", std::nullopt, std::nullopt, true, { Kind::Centred } },
        { "x only, centred", 40.0, std::nullopt, true, { Kind::Centred } },
        { "at a position", 40.0, 30.0, false, { Kind::At, 40, 30 } },
        { "at the origin", 0.0, 0.0, false, { Kind::At, 0, 0 } },
        { "left of and above the screen", -20.0, -10.0, false, { Kind::At, -20, -10 } },
        { "a position wins over centring", 40.0, 30.0, true, { Kind::At, 40, 30 } },
    };
    for (auto const& c : cases) {
        shoji::WindowSettings settings;
        settings.x = c.x;
        settings.y = c.y;
        settings.center = c.center;
        auto placement = shoji::window_placement(settings);
        EXPECT_EQ(placement, c.placement)
            << c.what << ": kind " << int(placement.kind) << " at " << placement.x << "," << placement.y;
    }
}

// A record that leaves the keys at their defaults, the game's window among them,
// is placed by the window system, not centred.
TEST(WindowPlacement, TheDefaultsLeaveThePlaceToTheWindowSystem)
{
    EXPECT_EQ(shoji::window_placement(shoji::WindowSettings {}).kind, Kind::Default);
    // The built app context is expected to hold exactly one window, and its settings must yield
    // Default.
    auto context = tolvan::build_app_context();
    ASSERT_EQ(context.settings.windows.size(), 1u);
    EXPECT_EQ(shoji::window_placement(context.settings.windows.front()).kind, Kind::Default);
}

}
