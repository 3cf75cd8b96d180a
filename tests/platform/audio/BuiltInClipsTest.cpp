/*
 * Checks the built-in sound clips by measuring their samples. One test calls the makers directly
 * and looks at length, range, loudness and how the waveform ends or loops, and another compares
 * single frequencies in the engine loop. The remaining tests go through a catalog filled by AddTo,
 * where a clip already knows its name and length while its samples do not exist yet. Asking for
 * samples() is what makes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/data/ComponentRegistry.h"

namespace skid {
namespace {

// Root mean square over the half-open range from..to, so 0.3 and -0.4 give sqrt(0.25 / 2), about
// 0.35. The range must not be empty, since its size is the divisor.
float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / double(to - from)));
}

// Strength of one frequency over the whole clip.
double Strength(const AudioClip& clip, double hz) {
    double re = 0, im = 0;
    const auto& s = clip.samples();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double phase = 6.283185307179586 * hz * double(i) / clip.sampleRate();
        re += s[i] * std::cos(phase);
        im += s[i] * std::sin(phase);
    }
    // Combining the cosine and sine sums makes the result independent of the tone's phase.
    // Dividing by the sample count makes it independent of length: a sine of amplitude 0.5 over
    // whole periods gives 0.25.
    return std::hypot(re, im) / double(s.size());
}

TEST(BuiltInClips, EachIsAudibleWithinRangeAndJoinsOrEndsWithoutAClick) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<AudioClip>()> make;
        bool loops;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"engine", BuiltInClips::Engine, true, 0.5, 2},
        {"gearShift", BuiltInClips::GearShift, false, 0.1, 1},
        {"crash", BuiltInClips::Crash, false, 0.3, 3},
        {"music", BuiltInClips::Music, true, 4, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = c.make();
        const auto& s = clip->samples();
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->sampleRate(), BuiltInClips::kSampleRate);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        // Fatal, because the minimum and maximum found next are dereferenced.
        ASSERT_FALSE(s.empty());
        const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
        EXPECT_GE(*lo, -1.0f);
        EXPECT_LE(*hi, 1.0f);
        EXPECT_GT(Rms(s, 0, s.size()), 0.05f);

        // The steepest step inside the clip is the yardstick for the seam: going from the last
        // sample back to the first may not jump further than the waveform does by itself.
        float largestStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        if (c.loops) {
            EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "the loop's seam jumps";
        } else {
            const std::size_t tail = s.size() - clip->sampleRate() / 200;  // the last 5 ms
            // Measured against the clip's own peak, on whichever side of zero it lies: with a peak
            // of 0.8 the tail must stay below 0.04.
            EXPECT_LT(Rms(s, tail, s.size()), 0.05f * std::max(*hi, -*lo)) << "ends abruptly";
        }
    }
}

// Harmonics of the firing rate are what make a pitch change sound like revs, not a siren.
TEST(BuiltInClips, EngineLoopCarriesTheHarmonicsOfItsFiringRate) {
    auto engine = BuiltInClips::Engine();
    const double f0 = BuiltInClips::kEngineFiringHz;
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // The clip lasts at least 0.5 s, so a steady tone's main peak reaches at most 2 Hz to
        // either side, and 7 Hz away is clear of it.
        EXPECT_GT(Strength(*engine, k * f0), 4 * Strength(*engine, k * f0 + 7));
    }
}

TEST(BuiltInClips, OfferedByNameToSceneData) {
    AssetCatalog catalog;
    BuiltInClips::AddTo(catalog);
    for (const char* name : {"engine", "gearShift", "crash", "music"}) {
        auto clip = catalog.Get<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
    }
}

// A run that plays no sound (a headless one) must not pay for making them at start.
TEST(BuiltInClips, OfferedClipsAreMadeOnlyWhenTheirSamplesAreFirstAskedFor) {
    AssetCatalog catalog;
    BuiltInClips::AddTo(catalog);
    const auto music = catalog.Get<AudioClip>("music");
    for (const char* name : {"engine", "gearShift", "crash", "music"}) {
        SCOPED_TRACE(name);
        const auto clip = catalog.Get<AudioClip>(name);
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->made());
        EXPECT_GT(clip->length(), 0.3) << "its length is known before it is made";
    }
    const std::size_t samples = music->samples().size();
    EXPECT_TRUE(music->made());
    // The length promised beforehand has to agree with the samples really made.
    EXPECT_EQ(samples, static_cast<std::size_t>(music->length() * music->sampleRate()));
    // Equal addresses show that a second lookup reaches the same sample storage.
    EXPECT_EQ(&music->samples(), &catalog.Get<AudioClip>("music")->samples()) << "made once";
    EXPECT_FALSE(catalog.Get<AudioClip>("engine")->made());
}

}  // namespace
}  // namespace skid
