#include "null_app.h"

#include <shoji/app_builder.h>

#include <gtest/gtest.h>

#include <string_view>

namespace {

constexpr std::string_view z85_alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(AppBuilder, EachBuilderCarriesItsOwnTwentyCharacterKey)
{
    auto first = shoji::new_app_builder();
    auto second = shoji::new_app_builder();
    for (auto const& key : { first.invoke_key, second.invoke_key }) {
        EXPECT_EQ(key.size(), 20u);
        EXPECT_EQ(key.find_first_not_of(z85_alphabet), std::string::npos) << key;
    }
    EXPECT_NE(first.invoke_key, second.invoke_key);
}

TEST(AppBuilder, StartsEmptyWithTheDecliningHandlerAndASetupThatSucceeds)
{
    auto builder = shoji::new_app_builder();
    EXPECT_TRUE(builder.plugins.empty());
    ASSERT_TRUE(builder.command_handler);
    EXPECT_FALSE(builder.command_handler(shoji::CommandRequest {}));
    NullApp app;
    ASSERT_TRUE(builder.setup);
    EXPECT_FALSE(builder.setup(app).is_error());
}

}
