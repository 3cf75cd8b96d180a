// Links: a window run hands the address to the system's opener and says when it failed; a
// headless run, which has none, only logs the address.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/LinkOpener.h"
#include "platform/log/Log.h"

namespace skid {
namespace {

struct LinkCase {
    const char* what;
    bool withSystem;
    bool systemOpens;
    std::string address;
    LogLevel level;
    std::string line;
    int handed;  // times the system was given the address
};

class Links : public ::testing::TestWithParam<LinkCase> {};

TEST_P(Links, TheAddressGoesToTheSystemOrToTheLog) {
    const LinkCase& c = GetParam();
    LinkOpener links;
    std::vector<std::string> given;
    if (c.withSystem)
        links.SetHandler([&](const std::string& url) {
            given.push_back(url);
            return c.systemOpens;
        });
    LogCapture log;
    Log::SetEcho(false);
    links.Open(c.address);
    Log::SetEcho(true);
    EXPECT_TRUE(log.Contains(c.level, c.line)) << c.what;
    ASSERT_EQ(static_cast<int>(given.size()), c.handed) << c.what;
    if (c.handed) {
        EXPECT_EQ(given[0], c.address) << "handed over unchanged";
    }
}

const std::string kPage = "https://store.example/details?id=io.skidline.game";

INSTANTIATE_TEST_SUITE_P(
    LinkOpener, Links,
    ::testing::Values(LinkCase{"headless", false, false, kPage, LogLevel::Info, "link: not opened in a headless run: " + kPage, 0},
                      LinkCase{"opened", true, true, kPage, LogLevel::Info, "link: opening " + kPage, 1},
                      LinkCase{"refused", true, false, kPage, LogLevel::Error, "link: the system could not open " + kPage, 1},
                      LinkCase{"no address", true, true, "", LogLevel::Error, "link: no address to open", 0}));

}  // namespace
}  // namespace skid
