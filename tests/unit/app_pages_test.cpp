#include "core/app_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppPages, AreThePagesOfThePageOriginTheFrontEndAndTheStartPage)
{
    shoji::BuildSettings web_front_end { .frontend_dir = "http://localhost:1420/app/" };
    auto pages = shoji::app_pages_for("https://start.example/index.html", web_front_end);
    struct Case {
        std::string_view address;
        bool app_page;
    };
    for (auto const& [address, app_page] : std::initializer_list<Case> {
             { "shoji://localhost/index.html", true },
             { "shoji://localhost", true },
             { "SHOJI://LocalHost/stage1.html?x#y", true },
             { "shoji://user@localhost/index.html", true },
             { "http://localhost:1420/other/page.html", true },
             { "https://start.example:443/", true },
             // Another scheme, host or port is another origin.
             { "shoji-ipc://localhost/?plugin%3Ashell%7Copen", false },
             { "shoji://localhost.evil.example/index.html", false },
             { "shoji://localhost:1/index.html", false },
             { "shoji://localhost./index.html", false },
             { "http://localhost/", false },
             { "http://localhost:14200/", false },
             { "https://localhost:1420/", false },
             { "http://start.example/", false },
             // The host is what follows the last "@" before the path, query or fragment.
             { "shoji://localhost@evil.example/index.html", false },
             { "shoji://localhost\\@evil.example/index.html", false },
             { "http://localhost:1420@evil.example/", false },
             { "shoji://evil.example#@localhost/", false },
             { "shoji://evil.example?@localhost/", false },
             // Addresses without a host.
             { "about:blank", false },
             { "about:srcdoc", false },
             { "data:text/html,<p>shoji://localhost/</p>", false },
             { "blob:shoji://localhost/2f0c5f7e-0d5b-4bb1-a1f5-6d4f0a8d1c3e", false },
             { "javascript:location='shoji://localhost/'", false },
             { "shoji:localhost/index.html", false },
             { "shoji:///index.html", false },
             { "//localhost/index.html", false },
             { "1shoji://localhost/", false },
             { "", false },
         })
        EXPECT_EQ(pages.contains(address), app_page) << address;
}

TEST(AppPages, WithAFolderFrontEndAreThePageOriginsAndTheStartPagesOnly)
{
    auto pages = shoji::app_pages_for("shoji://localhost/index.html", shoji::BuildSettings { .frontend_dir = "../src" });
    EXPECT_TRUE(pages.contains("shoji://localhost/stage2.html"));
    EXPECT_FALSE(pages.contains("http://localhost:1420/"));
    EXPECT_FALSE(shoji::AppPages({ "about:blank", "data:text/html,x" }).contains("about:blank"));
}

TEST(AppPages, OriginsAreWrittenInOneForm)
{
    EXPECT_EQ(shoji::origin_of("HTTP://Example.COM:80/a"), "http://example.com");
    EXPECT_EQ(shoji::origin_of("https://example.com:8443/a"), "https://example.com:8443");
    EXPECT_EQ(shoji::origin_of("shoji://localhost:80/"), "shoji://localhost:80");
    EXPECT_EQ(shoji::origin_of("about:blank"), std::nullopt);
}

}
