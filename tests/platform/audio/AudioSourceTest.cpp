/*
 * Checks that a sound source keeps correct play state as the world's frames advance, whether the
 * audio service plays silently or through an opened device. The fixture installs the service in a
 * world, and its tests start sources, step frames of 0.1 s and compare play position and start
 * counts with hand-worked values. Separate tests cover a source that outlives the service, the
 * position a sound is heard from, and sources built from scene text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/log/Log.h"

namespace skid {
namespace {

// OpenAL Soft's silent driver: a real device on a machine without a sound card.
const bool kNullDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

// At 1000 samples a second the length maps directly to a sample count: 0.5 s gives 500 samples.
std::shared_ptr<AudioClip> Clip(double seconds) {
    return std::make_shared<AudioClip>("tone", 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.5f));
}

struct AudioTest : ::testing::TestWithParam<AudioOutput> {
    Audio audio{GetParam()};
    World world;  // goes first, while the service it uses still stands

    // A failed ASSERT here keeps the test body from running, so no test goes on without the silent
    // driver having been chosen.
    void SetUp() override {
        ASSERT_TRUE(kNullDriver);
        audio.Install(world);
    }
    // The component joins a live world before its fields are set, so playOnAwake is switched off
    // and only an explicit Play starts the sound.
    AudioSource& Source(double clipSeconds, bool loop = false, float pitch = 1) {
        auto& s = world.CreateObject("Speaker").AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = Clip(clipSeconds);
        s.loop = loop;
        s.pitch = pitch;
        return s;
    }
};

TEST_P(AudioTest, TheChosenOutputOpens) { EXPECT_EQ(audio.hasDevice(), GetParam() == AudioOutput::Device); }

// Play state runs on real time, whatever the game's time scale, at the source's pitch.
TEST_P(AudioTest, PlayStateFollowsRealTimeAndPitch) {
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        int frames;  // of 0.1 s after Play
        bool playing;
        // Expected position is frames × 0.1 × pitch. At half pitch, 6 frames give 0.3. At double
        // pitch, 3 frames give 0.6, past the 0.5 s clip, so a one shot ends and reads 0. The loop
        // reaches 0.7 and wraps to 0.2.
        double time;
    } cases[] = {
        {"one shot, halfway", false, 1, 3, true, 0.3},
        {"one shot, past the end", false, 1, 6, false, 0.0},
        {"double pitch ends twice as soon", false, 2, 3, false, 0.0},
        {"half pitch", false, 0.5f, 6, true, 0.3},
        {"loop wraps to the start", true, 1, 7, true, 0.2},
    };
    // If game time drove playback, three frames would advance only 0.075 s and the first case
    // would miss its 0.3.
    world.SetTimeScale(0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& s = Source(0.5, c.loop, c.pitch);
        s.Play();
        for (int i = 0; i < c.frames; ++i) world.Frame(0.1);
        EXPECT_EQ(s.isPlaying(), c.playing);
        EXPECT_NEAR(s.time(), c.time, 1e-9);
        world.DestroyImmediate(s.object());
    }
}

// While the game stands still (paused, or its time held under an advertisement) every sound
// stands where it was, one started meanwhile included, and all go on when the game does.
TEST_P(AudioTest, EverySoundStandsStillWhileTheGameDoes) {
    struct Case {
        const char* name;
        // Called with true to stop the game and with false to let it go on, which also leaves the
        // shared world running for the next case.
        std::function<void(bool)> still;
    } cases[] = {{"paused", [&](bool on) { world.SetTimeScale(on ? 0.0f : 1.0f); }},
                 {"held", [&](bool on) { world.SetGameTimeHeld(on); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two seconds of clip outlast the half second played here, so neither source can end or
        // wrap and blur the positions.
        AudioSource& running = Source(2, true);
        running.Play();
        for (int i = 0; i < 3; ++i) world.Frame(0.1);
        c.still(true);
        AudioSource& late = Source(2);
        late.Play();
        for (int i = 0; i < 5; ++i) world.Frame(0.1);
        EXPECT_NEAR(running.time(), 0.3, 1e-9);
        EXPECT_NEAR(late.time(), 0, 1e-9);
        // Standing still is not stopping: both sources still report playing, even the late one
        // that has not advanced from 0.
        EXPECT_TRUE(running.isPlaying() && late.isPlaying());
        EXPECT_TRUE(audio.stillNow());
        c.still(false);
        for (int i = 0; i < 2; ++i) world.Frame(0.1);
        // The five still frames add nothing: 0.3 from before plus 0.2 from after gives 0.5, while
        // the late source has only the 0.2.
        EXPECT_NEAR(running.time(), 0.5, 1e-9);
        EXPECT_NEAR(late.time(), 0.2, 1e-9);
        world.DestroyImmediate(running.object());
        world.DestroyImmediate(late.object());
    }
}

TEST_P(AudioTest, PlayRestartsStopEndsAndNoClipPlaysNothing) {
    AudioSource& s = Source(1.0);
    s.Play();
    world.Frame(0.1);
    world.Frame(0.1);
    const auto starts = s.starts();
    // Play on a sounding source rewinds it from 0.2 to 0 at once, without waiting for a frame, and
    // counts as a new start.
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
    EXPECT_EQ(s.starts(), starts + 1);
    s.Stop();
    world.Frame(0.1);
    EXPECT_FALSE(s.isPlaying());

    s.clip = nullptr;
    // Without a clip, Play must leave the start count alone as well as the play state.
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.starts(), starts + 1);
}

TEST_P(AudioTest, PlayOnAwakeStartsOnEnableAndDisablingStops) {
    auto built = std::make_unique<SceneObject>("Speaker");  // fields set before it joins, as scene data does
    auto& loud = built->AddComponent<AudioSource>();
    loud.clip = Clip(1.0);
    auto& quiet = built->AddComponent<AudioSource>();
    quiet.clip = Clip(1.0);
    quiet.playOnAwake = false;
    SceneObject& speaker = world.Adopt(std::move(built));
    EXPECT_TRUE(loud.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
    // The count covers enabled sources, not sounding ones, so the quiet one is included until its
    // object is deactivated.
    EXPECT_EQ(audio.sourceCount(), 2u);

    speaker.SetActive(false);
    EXPECT_FALSE(loud.isPlaying());
    EXPECT_EQ(audio.sourceCount(), 0u);
    speaker.SetActive(true);
    EXPECT_TRUE(loud.isPlaying());
}

// Runs every TEST_P above once per output, with the output's name as the test's suffix.
INSTANTIATE_TEST_SUITE_P(Outputs, AudioTest, ::testing::Values(AudioOutput::Silent, AudioOutput::Device),
                         [](const auto& info) { return info.param == AudioOutput::Silent ? "Silent" : "Device"; });

TEST(AudioDevice, SourcesOutlivingTheServiceKeepTheirState) {
    World world;
    AudioSource* s = nullptr;
    {
        Audio audio(AudioOutput::Silent);
        audio.Install(world);
        s = &world.CreateObject("Speaker").AddComponent<AudioSource>();
        s->clip = Clip(1.0);
        // The world outlives the service here, so the service is taken off before the scope's end
        // destroys it.
        world.RemoveSystem(audio);
    }
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    world.DestroyImmediate(s->object());  // its OnDisable must not reach the gone service
}

TEST(AudioDevice, SourcesAreHeardFromTheListenerAsFarAsTheirBlendSays) {
    const Vector3 ear{10, 0, 0};
    const Quaternion facingRight = Quaternion::Euler({0, 90, 0});  // forward turned to +x
    const Vector3 ahead{15, 0, 0};
    struct Case {
        float blend;
        // The source is 5 ahead of the ear, which is (0, 0, 5) in the listener's own axes. Blend
        // scales that offset: 0.5 gives 2.5, 0 puts the sound at the ear, and 3 is held to 1.
        Vector3 heard;
    } cases[] = {{1, {0, 0, 5}}, {0.5f, {0, 0, 2.5f}}, {0, {0, 0, 0}}, {3, {0, 0, 5}}};
    for (const Case& c : cases) {
        const Vector3 at = Audio::HeardAt(ear, facingRight, ahead, c.blend);
        EXPECT_NEAR(at.x, c.heard.x, 1e-4f) << c.blend;
        EXPECT_NEAR(at.y, c.heard.y, 1e-4f) << c.blend;
        EXPECT_NEAR(at.z, c.heard.z, 1e-4f) << c.blend;
    }
}

TEST(AudioSceneData, SourcesNameBuiltInClipsAndListenersAreKnown) {
    ComponentRegistry registry;
    RegisterAudioComponents(registry);
    AssetCatalog assets;
    BuiltInClips::AddTo(assets);
    SceneLoader loader(registry, assets, "assets");
    World world;
    std::string error;
    auto scene = loader.PrepareText("t.json", R"({ "name": "t", "objects": [
        { "name": "Camera", "components": [ { "type": "AudioListener" } ] },
        { "name": "Radio", "components": [ { "type": "AudioSource", "clip": "music", "loop": true,
            "playOnAwake": true, "volume": 0.5, "pitch": 1.25, "spatialBlend": 0.75 } ] } ] })", error);
    ASSERT_TRUE(scene) << error;
    scene->Build(world);
    auto* radio = world.Find("Radio")->GetComponent<AudioSource>();
    ASSERT_NE(radio, nullptr);
    // Comparing pointers shows that the source shares the catalog's clip.
    EXPECT_EQ(radio->clip, assets.Get<AudioClip>("music"));
    EXPECT_TRUE(radio->loop);
    EXPECT_FLOAT_EQ(radio->volume, 0.5f);
    EXPECT_FLOAT_EQ(radio->pitch, 1.25f);
    EXPECT_FLOAT_EQ(radio->spatialBlend, 0.75f);
    // No audio service is installed and no frame has run: building the scene alone starts the
    // source.
    EXPECT_TRUE(radio->isPlaying());
    EXPECT_NE(world.Find("Camera")->GetComponent<AudioListener>(), nullptr);

    // One unknown clip name refuses the whole scene, and the error names the asset.
    EXPECT_FALSE(loader.PrepareText("u.json", R"({ "name": "u", "objects": [ { "name": "R", "components": [
        { "type": "AudioSource", "clip": "horn" } ] } ] })", error));
    EXPECT_NE(error.find("unknown asset 'horn'"), std::string::npos) << error;
}

}  // namespace
}  // namespace skid
