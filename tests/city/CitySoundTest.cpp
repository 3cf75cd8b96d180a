// The city as a player hears it, recorded by OpenAL Soft's wave writer while the game is played
// at the pace of real time: driving is loud (engine, its roar under load, wind, the city's hum);
// under a full-screen advertisement and under the pause panel the recording falls silent, and the
// sound is back as soon as the game goes on.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "CityFixture.h"
#include "WaveRecording.h"
#include "ads/AdManager.h"
#include "ads/FullScreenHold.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/consent_sdk/ConsentSdk.h"

namespace skid {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDecimate = 2;
constexpr int kRate = kWaveFileRate / kDecimate;
constexpr double kEdge = 0.2;  // s left out at each end of a stretch: the device's latency, the hold's frame

// What was heard over a stretch of the recording, in seconds since the device opened, and
// whether the game stood still then.
struct Heard {
    const char* what;
    double from = 0, to = 0;
    bool silent = false;
};

class HeardCity : public CityFixture {
public:
    HeardCity() : CityFixture(AudioOutput::Device), opened_(Clock::now()) {}
    void TestBody() override {}

    std::string failure;

    // Drives, is held by an advertisement, drives on, pauses and resumes; empty when a step fails.
    std::vector<Heard> Play() {
        const Controls gas{0.6f, 0, false};
        std::vector<Heard> log;
        if (!audio.hasDevice()) return Failed("no sound device: the wave writer did not open");
        if (!Load()) return Failed("the city did not load");
        // Whatever stands on screen at the start (the consent form, the interstitial of the
        // entry) goes first.
        if (!ClearScreen({})) return Failed("the screen did not clear at the start");
        log.push_back(Paced("driving", gas, 1.5, false));
        AdManager::InsterstitialGoster();  // shown at once, or as soon as one has loaded
        if (!Until(gas, 20, [&] { return ads.adsSdk().FullScreenShown(); })) return Failed("the interstitial did not show");
        Frame(gas);  // the hold begins with the frame after
        log.push_back(Paced("under the advertisement", gas, 1.2, true));
        if (!Until(gas, 10, [&] { return ads.adsSdk().Close(); }) || !ClearScreen(gas))
            return Failed("the interstitial did not close");
        log.push_back(Paced("after the advertisement", gas, 1.2, false));
        Press(Key::Escape);
        log.push_back(Paced("paused", gas, 1.2, true));
        Press(Key::Escape);
        log.push_back(Paced("resumed", gas, 1.2, false));
        return log;
    }

private:
    std::vector<Heard> Failed(std::string why) {
        failure = std::move(why);
        return {};
    }
    // Frames at the pace of real time for `seconds`, as the player plays them.
    Heard Paced(const char* what, Controls c, double seconds, bool silent) {
        Heard h{what, Seconds(), 0, silent};
        next_ = Clock::now();
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            Frame(c);
            next_ = std::max(next_ + std::chrono::microseconds(static_cast<int>(kFrame * 1e6)), Clock::now());
            std::this_thread::sleep_until(next_);
        }
        h.to = Seconds();
        return h;
    }
    // Frames as fast as they come (what they sound like is not measured) until `done`.
    bool Until(Controls c, double seconds, const std::function<bool()>& done) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frame(c);
        }
        return false;
    }
    // Answers the consent form and closes every advertisement, each as soon as it can be.
    bool ClearScreen(Controls c) {
        for (int i = 0; i < 60 * 30; ++i) {
            if (ads.consentSdk().FormShown()) ads.consentSdk().Choose(consent::ConsentChoice::Refuse);
            if (ads.adsSdk().FullScreenShown()) ads.adsSdk().Close();
            Frame(c);
            if (!ads.adsSdk().FullScreenShown() && !ads.consentSdk().FormShown() && !hold.holding()) return true;
        }
        return false;
    }
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - opened_).count(); }

    FullScreenHold hold{world, &ads.adsSdk(), &ads.consentSdk()};
    Clock::time_point opened_, next_;
};

class CitySound : public ::testing::Test {
protected:
    WaveRecording recording{"city"};
};

TEST_F(CitySound, EverySoundStopsUnderAnAdvertisementAndThePausePanelAndComesBackAfter) {
    std::vector<Heard> log;
    std::string failure;
    {
        HeardCity city;
        log = city.Play();
        failure = city.failure;
    }  // the device closes and the wave file is complete
    ASSERT_EQ(log.size(), 5u) << failure;
    const std::vector<float> sound = ReadWave(recording.file(), kDecimate);
    ASSERT_GT(sound.size(), static_cast<std::size_t>(5 * kRate));
    float loud = 1e9f, quiet = 0;
    for (const Heard& h : log) {
        const float rms = Loudness(sound, kRate, h.from + kEdge, h.to - h.from - 2 * kEdge);
        std::printf("%-24s %5.1f..%5.1f s  loudness %.4f\n", h.what, h.from, h.to, rms);
        if (h.silent) quiet = std::max(quiet, rms);
        else loud = std::min(loud, rms);
    }
    EXPECT_GT(loud, 0.02f) << "the car and the city are heard";
    EXPECT_LT(quiet, loud * 0.01f) << "silent while the game stands still";
}

}  // namespace
}  // namespace skid
