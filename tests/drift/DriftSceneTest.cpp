// The play scene's drift wiring, read from the real scene file and run headless.

#include "TestpadFixture.h"

#include "drift/DriftManager.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

class DriftScene : public TestpadFixture {};

TEST_F(DriftScene, TestpadWiresTheDriftManagerToItsHud) {
    prefs.WriteInt("TotalScores", 4321);
    LogCapture log;
    ASSERT_TRUE(Load());
    Drive({}, 200 * kFrame);

    DriftManager* drift = world.FindObjectOfType<DriftManager>();
    ASSERT_TRUE(drift);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_EQ(drift->totalDriftScoreText.get(), world.Find("Hud/TotalScore")->GetComponent<Text>());
    EXPECT_EQ(drift->totalDriftScoreText->text, "4,321");
    EXPECT_FALSE(world.Find("Hud/ScoreMenu")->activeSelf());
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 4321);  // written back by the save at 3 s
}

}  // namespace
}  // namespace skid
