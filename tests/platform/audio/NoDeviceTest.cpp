#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {
namespace {

// A driver list that opens nothing, as on a machine without a sound card. Read once, before
// the first device is asked for, so it is set as the program starts.
const bool kNoDriver = setenv("ALSOFT_DRIVERS", "no-such-driver", 1) == 0;

TEST(AudioWithoutDevice, RunsSilentWithTheSamePlayState) {
    ASSERT_TRUE(kNoDriver);
    LogCapture log;
    Audio audio(AudioOutput::Device);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Audio: no sound device opened; the game plays silent"));

    World world;
    audio.Install(world);
    auto& s = world.CreateObject("Speaker").AddComponent<AudioSource>();
    s.clip = std::make_shared<AudioClip>("tone", 1000, std::vector<float>(250, 0.5f));
    s.Play();
    world.Frame(0.1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.1, 1e-9);
    world.Frame(0.1);
    world.Frame(0.1);
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace skid
