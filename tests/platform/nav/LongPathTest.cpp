// A destination hundreds of polygons away: the crowd's path to it fills the agent's corridor to
// the last place, which Detour's corridor refuses with an assertion although the path fits.

#include "platform/nav/NavFixture.h"

namespace skid {
namespace {

class SlalomStreet : public NavFixture {
protected:
    static constexpr float kLength = 900;
    SlalomStreet() {
        Slab("Road", {0, 0, 0}, kLength, 8, kRoad);
        // Posts on alternate sides every 3 m cut the street into a long chain of small polygons.
        int n = 0;
        for (float x = -kLength / 2 + 6; x < kLength / 2 - 6; x += 3, ++n)
            Block("Post" + std::to_string(n), {x, 0, (n % 2 ? 2.5f : -2.5f)}, {0.6f, 1, 0.6f});
    }
};

TEST_F(SlalomStreet, AnAgentSentToTheFarEndOfAPathLongerThanItsCorridorSetsOff) {
    NavMeshAgent& walker = Agent("Walker", {-kLength / 2 + 2, 0, 0}, 6);
    Run(0.2);
    ASSERT_TRUE(walker.isOnNavMesh());
    ASSERT_TRUE(walker.SetDestination({kLength / 2 - 2, 0, 0}));
    Run(4);
    EXPECT_TRUE(walker.hasPath());
    EXPECT_GT(walker.node().position().x, -kLength / 2 + 10) << "walking down the street";
}

}  // namespace
}  // namespace skid
