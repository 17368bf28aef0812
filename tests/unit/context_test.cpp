/*
 * Checks the application context that build_app_context assembles: the permission catalogue's
 * entries with their permission and default-member counts, that two builds compare equal and share
 * their constant icon and script bytes, and that the default window icon passes validation with
 * transparent corners.
 */
#include <build_app_context.h>

#include <gtest/gtest.h>

namespace {

TEST(AppContext, CatalogueEntriesInByteOrderWithTheirCounts)
{
    auto context = tolvan::build_app_context();
    struct Row {
        char const* name;
        std::size_t permissions;
        std::size_t default_members;
    } const expected[] = {
        { "core", 0, 9 }, { "core:app", 20, 4 }, { "core:event", 8, 4 }, { "core:image", 10, 5 },
        { "core:menu", 44, 22 }, { "core:path", 16, 8 }, { "core:resources", 2, 1 }, { "core:tray", 22, 11 },
        { "core:webview", 34, 4 }, { "core:window", 148, 26 }, { "shell", 10, 1 },
    };
    // The rows are matched to entries by position, so the test holds only if the catalogue
    // iterates its names in byte order, as listed: "core" before "core:app", and "core:window"
    // before "shell".
    auto const& catalogue = context.permission_gate.catalogue;
    ASSERT_EQ(catalogue.size(), std::size(expected));
    std::size_t i = 0, total = 0;
    for (auto const& [name, entry] : catalogue) {
        EXPECT_EQ(name, expected[i].name);
        EXPECT_EQ(entry.permissions.size(), expected[i].permissions) << name;
        ASSERT_TRUE(entry.default_group) << name;
        EXPECT_EQ(entry.default_group->identifier, "default");
        EXPECT_EQ(entry.default_group->members.size(), expected[i].default_members) << name;
        EXPECT_TRUE(entry.groups.empty());
        EXPECT_FALSE(entry.scope_schema);
        for (auto const& member : entry.default_group->members) {
            // "core" has no permissions of its own (zero in its row), so its default members
            // cannot be found among them and are left unchecked.
            if (name != "core") {
                EXPECT_TRUE(entry.permissions.contains(member) && member.starts_with("allow-")) << name << " " << member;
            }
        }
        total += entry.permissions.size();
        ++i;
    }
    // 314 is the sum of the permissions column: 0+20+8+10+44+16+2+22+34+148+10.
    EXPECT_EQ(total, 314u);
    EXPECT_FALSE(catalogue.contains("__app-acl__"));
}

TEST(AppContext, TwoBuildsAreEqualAndReferToTheSameConstants)
{
    auto first = tolvan::build_app_context();
    auto second = tolvan::build_app_context();
    EXPECT_EQ(first.settings, second.settings);
    EXPECT_EQ(first.package, second.package);
    EXPECT_EQ(first.permission_gate, second.permission_gate);
    ASSERT_TRUE(first.default_window_icon && second.default_window_icon);
    EXPECT_TRUE(first.default_window_icon->refers_to_constant_bytes());
    // Equal data pointers show that both builds read the same constant bytes rather than copies of
    // their own.
    EXPECT_EQ(first.default_window_icon->rgba().data(), second.default_window_icon->rgba().data());
    ASSERT_TRUE(first.global_page_scripts && second.global_page_scripts);
    EXPECT_EQ(first.global_page_scripts->scripts.data(), second.global_page_scripts->scripts.data());
    EXPECT_EQ(first.global_page_scripts->scripts.size(), 2u);
    EXPECT_FALSE(first.app_icon);
}

TEST(AppContext, TheWindowIconIsAValidIconWithTransparentCorners)
{
    auto context = tolvan::build_app_context();
    auto const& icon = *context.default_window_icon;
    EXPECT_FALSE(shoji::validate_window_icon(icon).is_error());
    // 4096 bytes is 32 by 32 pixels at four bytes each, the layout the corner indexing below
    // assumes.
    EXPECT_EQ(icon.rgba().size(), 4096u);
    // Byte 3 of a pixel is its alpha; for (31,31) the index is (31*32+31)*4+3 = 4095, the last
    // byte.
    for (auto [x, y] : { std::pair { 0, 0 }, { 31, 0 }, { 0, 31 }, { 31, 31 } })
        EXPECT_EQ(icon.rgba()[(y * 32 + x) * 4 + 3], 0) << x << "," << y;
}

}
