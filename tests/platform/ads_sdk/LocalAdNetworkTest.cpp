/*
 * Asks the local ad network for answers directly, with no SDK or world, and checks their fill
 * rate, latency range, repeatability and forced failures. Latency is just a number in the answer,
 * so a thousand loads take no waiting.
 */
#include <gtest/gtest.h>

#include "platform/ads_sdk/LocalAdNetwork.h"

namespace skid::ads {
namespace {

// Takes the network by reference because its random sequence moves on with every answer.
std::vector<AdAnswer> Answers(LocalAdNetwork& network, AdFormat format, int count) {
    std::vector<AdAnswer> answers;
    for (int i = 0; i < count; ++i) answers.push_back(network.Answer({format, "unit", {}}));
    return answers;
}

TEST(LocalAdNetworkTest, FillRateDecidesTheShareOfLoadsThatFill) {
    struct Case {
        double fillRate;
        int minFilled;
        int maxFilled;
    };
    // Half of 1000 loads should fill about 500 times with a spread of some 16, so 400 to 600
    // leaves ample room, and the fixed seed repeats the same run.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1000, 1000}, Case{0.5, 400, 600}}) {
        LocalAdNetwork network({c.fillRate, 0, 0, {}, 7});
        int filled = 0;
        for (const AdAnswer& a : Answers(network, AdFormat::Interstitial, 1000)) {
            filled += a.filled;
            if (!a.filled) {
                EXPECT_EQ(a.error.code, 3) << "a load that does not fill reports no fill";
            }
        }
        EXPECT_GE(filled, c.minFilled) << "fill rate " << c.fillRate;
        EXPECT_LE(filled, c.maxFilled) << "fill rate " << c.fillRate;
    }
}

TEST(LocalAdNetworkTest, LatenciesStayInTheirRangeAndASeedReplaysTheAnswers) {
    LocalAdNetworkSettings settings{0.5, 0.3, 1.5, {}, 42};
    LocalAdNetwork first(settings);
    LocalAdNetwork second(settings);
    settings.seed = 43;
    LocalAdNetwork other(settings);
    const auto a = Answers(first, AdFormat::Rewarded, 200);
    const auto b = Answers(second, AdFormat::Rewarded, 200);
    const auto c = Answers(other, AdFormat::Rewarded, 200);
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_GE(a[i].latency, 0.3);
        EXPECT_LE(a[i].latency, 1.5);
        EXPECT_EQ(a[i].latency, b[i].latency);
        EXPECT_EQ(a[i].filled, b[i].filled);
        // One differing latency in 200 is enough; single answers may coincide.
        differs |= a[i].latency != c[i].latency;
    }
    EXPECT_TRUE(differs) << "another seed gives other answers";
}

TEST(LocalAdNetworkTest, AFailingFormatFailsEveryLoadAndLeavesTheOthersAlone) {
    // The fill rate of 1 rules out chance, so the failures come from the format list, with code 0
    // instead of the no-fill code 3.
    LocalAdNetwork network({1, 0, 0, {AdFormat::AppOpen}, 1, {"EUR", 300}});
    for (const AdAnswer& a : Answers(network, AdFormat::AppOpen, 20)) {
        EXPECT_FALSE(a.filled);
        EXPECT_EQ(a.error.code, 0);
    }
    for (const AdAnswer& a : Answers(network, AdFormat::Banner, 20)) {
        EXPECT_TRUE(a.filled);
        EXPECT_EQ(a.paidValue, (AdValue{"EUR", 300}));
    }
}

}  // namespace
}  // namespace skid::ads
