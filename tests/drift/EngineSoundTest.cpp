// The engine heard as a player hears it: the testpad is played at twice the speed of real time
// for a few seconds with OpenAL Soft writing what the player would hear to a wave file, and the
// pitch of the recorded engine is measured from the sound itself. It rises with the revs
// through a gear, dips at each upshift, rises in a slide, and matches the pitch the game set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "TestpadFixture.h"
#include "WaveRecording.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BuiltInClips.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleNoise.h"

namespace skid {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kDecimate = 4;  // the engine lies well below a quarter of the file's rate
constexpr int kRate = kWaveFileRate / kDecimate;
constexpr float kTimeScale = 2;
constexpr double kRunSeconds = 3.3;  // of real time at full throttle before the slide

// What the game set at one moment of the recording.
struct Moment {
    double wall;  // seconds since the device opened
    float pitch;  // the engine source's pitch
    int gear;
    float multiplier;  // what the wheels' slip made of the engine's pitch multiplier
};

// The testpad with the sound device open, driven at a real-time pace.
class RecordedRun : public TestpadFixture {
public:
    RecordedRun() : TestpadFixture(AudioOutput::Device), opened_(Clock::now()) {}
    void TestBody() override {}

    std::vector<Moment> Play() {
        std::vector<Moment> log;
        if (!audio.hasDevice() || !Load()) return log;
        world.SetTimeScale(kTimeScale);
        VehicleAudio2017& engine = *car->GetComponent<VehicleAudio2017>();
        // The engine's note alone: its roar under load (fired unevenly in its own order), the
        // wind's rush and the tyres' squeal would blur the repeat its pitch is measured by.
        if (VehicleNoise* noise = car->GetComponent<VehicleNoise>()) noise->windVolume = noise->squealVolume = noise->loadVolume = 0;
        auto play = [&](Controls c, double wallSeconds) {
            for (int i = 0, n = static_cast<int>(wallSeconds / kFrame); i < n; ++i) {
                Frame(c);
                std::this_thread::sleep_until(next_);
                // A frame that came late is not made up by a burst of frames: the sound between
                // two moments must stay the pitch the first one set.
                next_ = std::max(next_, Clock::now()) + std::chrono::microseconds(static_cast<int>(kFrame * 1e6));
                log.push_back({Seconds(), engine.audioSource->pitch, controller->GetCurrentGear(), engine.pitchMultiplier});
            }
        };
        next_ = Clock::now();
        play({1, 0, false}, kRunSeconds);  // through two upshifts, at 30 and 60 mph
        play({0, 1, true}, 0.2);     // a handbrake flick
        play({1, -0.5f, false}, 1);  // and the slide
        return log;
    }

private:
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - opened_).count(); }
    Clock::time_point opened_, next_;
};

// The engine's pitch in a stretch of the recording. At pitch 1 the engine fires kEngineFiringHz
// times a second, its cylinders uneven, so its sound repeats every two firings: the shortest lag
// at which the stretch nearly repeats gives the pitch. 0 when the stretch is too quiet to tell.
float MeasuredPitch(const std::vector<float>& s, double from, double seconds) {
    const std::size_t a = static_cast<std::size_t>(from * kRate), n = static_cast<std::size_t>(seconds * kRate);
    if (a + n + kRate / 10 > s.size()) return 0;
    const int shortest = kRate / 250, longest = kRate / 12;
    std::vector<double> corr(longest + 1, 0);
    double energy = 0;
    for (std::size_t i = a; i < a + n; ++i) energy += s[i] * s[i];
    if (energy < 1e-6 * n) return 0;
    double best = 0;
    for (int lag = shortest; lag <= longest; ++lag) {
        double c = 0, e = 0;
        for (std::size_t i = a; i < a + n; ++i) c += s[i] * s[i + lag], e += s[i + lag] * s[i + lag];
        corr[lag] = c / std::sqrt(energy * e + 1e-12);
        best = std::max(best, corr[lag]);
    }
    for (int lag = shortest + 1; lag < longest; ++lag)
        if (corr[lag] >= 0.9 * best && corr[lag] >= corr[lag - 1] && corr[lag] >= corr[lag + 1])
            return 2.0f * kRate / (lag * BuiltInClips::kEngineFiringHz);
    return 0;
}

class EngineSound : public ::testing::Test {
protected:
    WaveRecording recording{"engine"};
};

TEST_F(EngineSound, PitchRisesWithTheRevsDipsAtEachShiftAndRisesInASlide) {
    std::vector<Moment> log;
    {
        RecordedRun run;
        log = run.Play();
    }  // the device closes and the wave file is complete
    ASSERT_GT(log.size(), 100u) << "no sound device: the wave writer did not open";
    const std::vector<float> sound = ReadWave(recording.file(), kDecimate);
    ASSERT_GT(sound.size(), static_cast<std::size_t>(4 * kRate));

    // The sound's pitch against the game's at each moment, from the windows just before it.
    // The median of three windows, against the odd window that locks onto a sub-repeat.
    const double window = 0.06;
    auto heard = [&](const Moment& m) {
        float p[3];
        for (int k = 0; k < 3; ++k) p[k] = MeasuredPitch(sound, m.wall - window * (1 + 0.5 * k), window);
        std::sort(p, p + 3);
        return p[1];
    };
    int compared = 0, matched = 0;
    for (std::size_t i = 10; i < log.size(); i += 5) {
        const float h = heard(log[i]);
        if (h == 0) continue;
        ++compared;
        matched += std::fabs(h / log[i].pitch - 1) < 0.12f;
    }
    EXPECT_GT(compared, 30);
    EXPECT_GT(matched, compared * 3 / 4) << matched << " of " << compared;

    // Through a gear the pitch climbs; at each upshift it falls back.
    int shifts = 0;
    for (std::size_t i = 1; i < log.size(); ++i) {
        if (log[i].gear != log[i - 1].gear + 1) continue;
        ++shifts;
        const float before = heard(log[i - 12]), after = heard(log[std::min(i + 15, log.size() - 1)]);
        EXPECT_GT(before, after * 1.08f) << "gear " << log[i].gear << ": heard " << before << " then " << after;
    }
    EXPECT_EQ(shifts, 2);
    const float early = heard(log[20]), late = heard(log[60]);
    EXPECT_GT(late, early * 1.2f) << "revs rising in first gear";

    // In the slide the wheels pull the pitch up: heard where they pulled it most, against the
    // moment before the flick.
    const std::size_t flick = static_cast<std::size_t>(kRunSeconds * 60) - 1;  // frames of 1/60 s
    const auto most = std::max_element(log.begin() + flick, log.end(),
                                       [](const Moment& a, const Moment& b) { return a.multiplier < b.multiplier; });
    ASSERT_GT(most->multiplier, 1.3f) << "the car slid";
    const float beforeSlide = heard(log[flick]), inSlide = heard(*most);
    EXPECT_GT(inSlide, beforeSlide * 1.15f) << "heard " << beforeSlide << " then " << inSlide;
    EXPECT_NEAR(inSlide / most->pitch, 1, 0.12f);
}

// By hand (SKIDLINE_SOUND_SECONDS=20, SKIDLINE_SOUND_WAVE=out.wav to keep the file): a run on the
// pad of full throttle, a lift, a handbrake slide and a straight run into the north wall, heard
// whole, with a table each quarter second of what the car did against how loud the recording was,
// overall and above 1.5 kHz (where the squeal lies), and the crash against its impact speed.
struct Quarter {
    double wall;
    float throttle, revs, slip, squeal, mph;
};

class RecordedSlide : public TestpadFixture {
public:
    RecordedSlide() : TestpadFixture(AudioOutput::Device), opened_(Clock::now()) {}
    void TestBody() override {}
    float impactMph = 0;
    double impactWall = -1;

    std::vector<Quarter> Play(double seconds) {
        std::vector<Quarter> log;
        if (!audio.hasDevice() || !Load()) return log;
        VehicleNoise& noise = *car->GetComponent<VehicleNoise>();
        VehicleAudio2017& engine = *car->GetComponent<VehicleAudio2017>();
        auto play = [&](Controls c, double wallSeconds) {
            for (int i = 0, n = static_cast<int>(wallSeconds / kFrame); i < n; ++i) {
                const float before = mph();
                Frame(c);
                if (impactWall < 0 && engine.crashSound && engine.crashSound->isPlaying()) {
                    impactWall = Seconds();
                    impactMph = before;
                }
                next_ = std::max(next_, Clock::now()) + std::chrono::microseconds(static_cast<int>(kFrame * 1e6));
                std::this_thread::sleep_until(next_);
                if (i % 15 == 0)
                    log.push_back({Seconds(), c.throttle, controller->Revs, rearSlip(), noise.squeal(), mph()});
            }
        };
        next_ = Clock::now();
        const double part = seconds / 20;
        play({1, 0, false}, 4 * part);
        play({0, 0, false}, 2 * part);
        play({0.5f, 0, false}, 2 * part);
        play({0, 1, true}, 0.3 * part);
        play({1, -0.6f, false}, 3.7 * part);
        // Straight for the north wall from 40 m short of it.
        car->node().SetPositionAndRotation({0, 0.3f, 260}, Quaternion::Identity());
        body->SetVelocity({0, 0, 22});
        body->SetAngularVelocity({});
        play({1, 0, false}, 8 * part);
        return log;
    }

private:
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - opened_).count(); }
    Clock::time_point opened_, next_;
};

TEST_F(EngineSound, ASlideAndAWallHitRecordedWhole) {
    const double seconds = std::atof(std::getenv("SKIDLINE_SOUND_SECONDS") ? std::getenv("SKIDLINE_SOUND_SECONDS") : "0");
    if (seconds <= 0) GTEST_SKIP() << "run by hand: SKIDLINE_SOUND_SECONDS=20";
    std::vector<Quarter> log;
    float impactMph = 0;
    double impactWall = -1;
    {
        RecordedSlide run;
        log = run.Play(seconds);
        impactMph = run.impactMph;
        impactWall = run.impactWall;
    }
    ASSERT_FALSE(log.empty());
    const std::vector<float> sound = ReadWave(recording.file(), 1);
    if (const char* keep = std::getenv("SKIDLINE_SOUND_WAVE")) fs::copy_file(recording.file(), keep, fs::copy_options::overwrite_existing);
    // Above 1.5 kHz: what is left after a one-pole low pass at 1.5 kHz is taken away.
    std::vector<float> high(sound.size());
    const float k = 1 - std::exp(-2 * 3.14159265f * 1500 / kWaveFileRate);
    float low = 0;
    for (std::size_t i = 0; i < sound.size(); ++i) high[i] = sound[i] - (low += k * (sound[i] - low));
    std::printf("  wall s  throttle  revs  rear slip  squeal  mph   loudness  above 1.5 kHz\n");
    for (const Quarter& q : log)
        std::printf("%8.2f  %8.2f  %4.2f  %9.3f  %6.2f  %5.1f   %.4f    %.4f\n", q.wall, q.throttle, q.revs, q.slip, q.squeal,
                    q.mph, Loudness(sound, kWaveFileRate, q.wall - 0.25, 0.25), Loudness(high, kWaveFileRate, q.wall - 0.25, 0.25));
    if (impactWall > 0)
        std::printf("crash at %.2f s, %.1f mph: loudness %.4f in the 0.3 s after, %.4f in the 0.3 s before\n", impactWall,
                    impactMph, Loudness(sound, kWaveFileRate, impactWall, 0.3), Loudness(sound, kWaveFileRate, impactWall - 0.3, 0.3));
}

}  // namespace
}  // namespace skid
