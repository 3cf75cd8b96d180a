#include "platform/audio/BuiltInClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/data/ComponentRegistry.h"

namespace skid::BuiltInClips {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Fixed-seed noise, so every run makes the same sounds.
class Noise {
public:
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 2^24 - 1, fit a float exactly; dividing by 2^23 and taking 1 off
        // gives -1 up to just under 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state_ = 12345u;
};

// Samples that wrap around the end, so that tails of late sounds fall at the start of a loop.
class Buffer {
public:
    explicit Buffer(double seconds) : samples_(static_cast<std::size_t>(seconds * kSampleRate), 0.0f) {}

    // Calls the voice once a sample with t rising from 0, which voices that carry a filter state
    // from call to call depend on.
    template <class Voice>  // Voice(t) gives the sound t seconds after it starts
    void Add(double start, double duration, Voice voice) {
        const auto first = static_cast<std::size_t>(start * kSampleRate);
        const auto count = static_cast<std::size_t>(duration * kSampleRate);
        for (std::size_t i = 0; i < count; ++i)
            samples_[(first + i) % samples_.size()] += voice(static_cast<double>(i) / kSampleRate);
    }

    std::vector<float> Finish(float peak) {
        float loudest = 0;
        for (float s : samples_) loudest = std::max(loudest, std::abs(s));
        // A mix that peaks at 1.8 with `peak` 0.9 is halved; a silent one is left alone, as there
        // is nothing to divide by. The samples are moved out, so a Buffer is finished once.
        if (loudest > 0)
            for (float& s : samples_) s *= peak / loudest;
        return std::move(samples_);
    }

private:
    std::vector<float> samples_;
};

double Sine(double hz, double t) { return std::sin(kTwoPi * hz * t); }

// 12 gives 880 Hz, and -9 gives middle C at about 261.6 Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

constexpr double kEngineSeconds = 1.0;
constexpr double kGearShiftSeconds = 0.35;
constexpr double kCrashSeconds = 1.2;
constexpr double kBeat = 0.5;  // 120 beats a minute, four bars of four beats
constexpr double kMusicSeconds = 16 * kBeat;
constexpr double kSquealSeconds = 2.0;
constexpr double kWindSeconds = 3.0;
constexpr double kKnockSeconds = 0.3;
constexpr double kAmbienceSeconds = 8.0;

// One-pole filters over a stream of samples.
class LowPass {
public:
    explicit LowPass(double hz) : k_(1 - std::exp(-kTwoPi * hz / kSampleRate)) {}
    double operator()(double x) { return y_ += k_ * (x - y_); }

private:
    double k_, y_ = 0;
};
class HighPass {
public:
    explicit HighPass(double hz) : low_(hz) {}
    double operator()(double x) { return x - low_(x); }

private:
    LowPass low_;
};

// The loop closes without a seam because one second holds 60 firings, 15 whole rounds of the four
// cylinders, and whole cycles of the 60, 30 and 15 Hz hum. A new length or firing rate has to keep
// both true.
std::vector<float> MakeEngine() {
    Buffer b(kEngineSeconds);
    Noise noise;
    const int firings = static_cast<int>(kEngineFiringHz);
    const float cylinders[4] = {1.0f, 0.78f, 0.93f, 0.7f};  // uneven firings give the engine its grumble
    for (int n = 0; n < firings; ++n) {
        const double a = cylinders[n % 4];
        double smooth = 0;
        // Each pulse lasts 2.5 firing intervals, so neighbours overlap. The last starts at 59/60 s
        // and runs about 0.025 s past the end, which Add wraps onto the start.
        b.Add(n / kEngineFiringHz, 1.0 / kEngineFiringHz * 2.5, [&](double t) {
            // A low-pass filter: the value moves a quarter of the way to each new noise sample,
            // which dulls the hiss.
            smooth += 0.25 * (noise.Next() - smooth);
            const double body = std::exp(-t / 0.006);
            return a * (body * (Sine(190, t) + 0.6 * Sine(470, t) + 0.3 * Sine(930, t)) +
                        0.5 * std::exp(-t / 0.004) * smooth);
        });
    }
    b.Add(0, 1.0, [](double t) {
        return 0.35 * Sine(kEngineFiringHz, t) + 0.25 * Sine(kEngineFiringHz / 2, t) +
               0.12 * Sine(kEngineFiringHz / 4, t);
    });
    return b.Finish(0.9f);
}

std::vector<float> MakeGearShift() {
    Buffer b(kGearShiftSeconds);
    Noise noise;
    double smooth = 0;
    b.Add(0, 0.35, [&](double t) {
        smooth += 0.3 * (noise.Next() - smooth);
        // Half a sine over the clip: silent at 0, fullest at 0.175 s, silent again at 0.35 s.
        const double whoosh = std::sin(kTwoPi * 0.5 * t / 0.35) * 0.25 * smooth;
        return whoosh;
    });
    for (double at : {0.0, 0.11}) {
        b.Add(at, 0.12, [&](double t) {
            const double click = std::exp(-t / 0.004) * noise.Next();
            // The frequency is itself multiplied by t, so the heard pitch falls twice as fast as
            // it reads: 95 - 400t, or 55 Hz at 0.1 s.
            const double thump = std::exp(-t / 0.03) * Sine(95 - 200 * t, t);
            return 0.6 * click + thump;
        });
    }
    return b.Finish(0.8f);
}

std::vector<float> MakeCrash() {
    Buffer b(kCrashSeconds);
    Noise noise;
    double smooth = 0;
    b.Add(0, 1.2, [&](double t) {
        smooth += 0.35 * (noise.Next() - smooth);
        // Heard as 60 - 80t Hz, which reaches zero at 0.75 s, when the envelope is down to about
        // 0.002.
        const double thud = std::exp(-t / 0.12) * Sine(60 - 40 * t, t);
        const double crunch = std::exp(-t / 0.22) * smooth;
        double ring = 0;
        const double partials[5] = {311, 757, 1283, 1911, 2633};
        // Higher partials are weaker and die sooner: the decay time goes from 0.55 s for the first
        // to 0.23 s for the fifth.
        for (int k = 0; k < 5; ++k) ring += std::exp(-t / (0.55 - 0.08 * k)) * Sine(partials[k], t) / (k + 1);
        return 1.2 * thud + 0.9 * crunch + 0.35 * ring;
    });
    for (double at : {0.09, 0.21, 0.37, 0.52}) {  // bits of glass
        const double hz = 3100 + 2600 * at;
        b.Add(at, 0.2, [=](double t) { return 0.12 * std::exp(-t / 0.03) * Sine(hz, t); });
    }
    return b.Finish(0.9f);
}

// The same firings as the engine, as the intake and exhaust roar when the engine pulls: a
// rasping burst of noise and a bark on each, so that the pair keeps one pitch.
std::vector<float> MakeEngineLoad() {
    Buffer b(kEngineSeconds);
    Noise noise;
    const int firings = static_cast<int>(kEngineFiringHz);
    const float cylinders[4] = {0.85f, 1.0f, 0.72f, 0.9f};
    for (int n = 0; n < firings; ++n) {
        const double a = cylinders[n % 4];
        HighPass rasp(700);
        LowPass soften(3500);
        b.Add(n / kEngineFiringHz, 1.0 / kEngineFiringHz * 2, [&, a](double t) {
            const double burst = std::exp(-t / 0.005) * soften(rasp(noise.Next()));
            const double bark = std::exp(-t / 0.009) * (Sine(120, t) + 0.7 * Sine(240, t) + 0.45 * Sine(365, t));
            return a * (0.8 * burst + bark);
        });
    }
    return b.Finish(0.95f);
}

// Rubber scrubbing over asphalt: a screech near 900 Hz with its overtones, its pitch wavering
// and its loudness chattering as the tread sticks and slips, over a hiss of scrubbed grit.
// The waver repeats with the loop, so the loop joins without a click.
std::vector<float> MakeTyreSqueal() {
    Buffer b(kSquealSeconds);
    Noise noise;
    const double T = kSquealSeconds, f0 = 900;  // f0 * T whole cycles
    const double waver[3][2] = {{1, 22}, {3, 9}, {7, 4}};  // harmonic of the loop, Hz of swing
    HighPass grit(1500);
    LowPass chatterSmooth(35), gritSmooth(6000);
    b.Add(0, T, [&](double t) {
        double phase = f0 * t;
        for (const auto& w : waver) phase -= w[1] * T / (kTwoPi * w[0]) * std::cos(kTwoPi * w[0] * t / T);
        const double chatter = 0.65 + 0.35 * std::tanh(3 * chatterSmooth(noise.Next()));
        const double tone = std::sin(kTwoPi * phase) + 0.45 * std::sin(2 * kTwoPi * phase + 0.3) +
                            0.22 * std::sin(3 * kTwoPi * phase + 1.1);
        return chatter * tone + 0.35 * gritSmooth(grit(noise.Next()));
    });
    return b.Finish(0.8f);
}

// Air rushing past the car: a low buffeting roar and a hiss above it, in slow gusts that repeat
// with the loop.
std::vector<float> MakeWind() {
    Buffer b(kWindSeconds);
    Noise noise;
    LowPass roar(180), roar2(180), hissTop(4000);
    HighPass hissBottom(1200);
    b.Add(0, kWindSeconds, [&](double t) {
        const double gust = 0.75 + 0.15 * Sine(1 / kWindSeconds, t) + 0.1 * Sine(3 / kWindSeconds, t + 0.4);
        const double n = noise.Next();
        return gust * (3.0 * roar2(roar(n)) + 0.25 * hissTop(hissBottom(n)));
    });
    return b.Finish(0.8f);
}

// A light thing struck: a dull thump and the hollow knock of a plastic or metal shell.
std::vector<float> MakeKnock() {
    Buffer b(kKnockSeconds);
    Noise noise;
    LowPass dull(900);
    b.Add(0, kKnockSeconds, [&](double t) {
        const double thump = std::exp(-t / 0.035) * Sine(110 - 120 * t, t);
        const double shell = std::exp(-t / 0.025) * (Sine(540, t) + 0.5 * Sine(1290, t));
        const double click = std::exp(-t / 0.003) * dull(noise.Next());
        return thump + 0.45 * shell + 0.8 * click;
    });
    return b.Finish(0.9f);
}

// A city heard from a quiet street: the low rumble of distant traffic swelling and fading, a car
// passing a street away, and now and then a bird.
std::vector<float> MakeCityAmbience() {
    Buffer b(kAmbienceSeconds);
    Noise noise;
    LowPass rumble(90), rumble2(90);
    b.Add(0, kAmbienceSeconds, [&](double t) {
        const double swell = 0.7 + 0.2 * Sine(1 / kAmbienceSeconds, t) + 0.1 * Sine(2 / kAmbienceSeconds, t + 1.3);
        return swell * 4.0 * rumble2(rumble(noise.Next()));
    });
    LowPass tyres(700);
    HighPass tyresLow(150);
    b.Add(2.0, 3.5, [&](double t) {
        const double pass = std::pow(std::sin(kTwoPi * 0.5 * t / 3.5), 2);
        return 0.5 * pass * tyres(tyresLow(noise.Next()));
    });
    for (double at : {0.6, 0.85, 5.3, 5.5, 5.72}) {
        b.Add(at, 0.12, [](double t) {
            const double chirp = 3600 + 1400 * t / 0.12;
            return 0.05 * std::sin(kTwoPi * t * chirp) * std::sin(kTwoPi * 0.5 * t / 0.12);
        });
    }
    return b.Finish(0.7f);
}

std::vector<float> MakeMusic() {
    constexpr double beat = kBeat;
    Buffer b(kMusicSeconds);
    // C, G, A minor, F: semitones from A4 of root, third and fifth.
    const int chords[4][3] = {{-9, -5, -2}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};
    Noise noise;
    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * 4 * beat;
        for (int tone : chords[bar]) {
            const double hz = Note(tone);
            b.Add(barStart, 4 * beat, [=](double t) {
                // Rises over 0.15 s and falls to zero over the bar's last 0.4 s, so chords change
                // without a click.
                const double envelope = std::min(1.0, t / 0.15) * std::min(1.0, (4 * beat - t) / 0.4);
                return 0.16 * envelope * (Sine(hz, t) + 0.25 * Sine(2 * hz, t));
            });
        }
        // Two octaves below the root: C at -9 becomes -33, about 65.4 Hz.
        const double bassHz = Note(chords[bar][0] - 24);
        for (int k = 0; k < 4; ++k)
            b.Add(barStart + k * beat, beat, [=](double t) {
                return 0.45 * std::exp(-t / 0.25) * std::min(1.0, t / 0.005) * (Sine(bassHz, t) + 0.3 * Sine(2 * bassHz, t));
            });
        for (int k = 0; k < 8; ++k) {
            // Climbs the chord one octave up for k 0 to 2, then two octaves up for 3 to 5, and
            // drops back for 6 and 7.
            const double hz = Note(chords[bar][k % 3] + 12 * (k / 3 % 2 + 1));
            b.Add(barStart + k * beat / 2, beat / 2, [=](double t) {
                return 0.14 * std::exp(-t / 0.09) * std::min(1.0, t / 0.003) * (Sine(hz, t) + Sine(3 * hz, t) / 9);
            });
        }
        for (int k = 0; k < 4; ++k) {
            if (k % 2 == 0)
                b.Add(barStart + k * beat, 0.25, [](double t) {
                    // The phase is written out as the integral of 55 + 60 exp(-t / 0.02), so the
                    // drum slides cleanly from 115 Hz down to 55.
                    return 0.8 * std::exp(-t / 0.07) * std::sin(kTwoPi * (55 * t + 60 * (1 - std::exp(-t / 0.02)) * 0.02));
                });
            b.Add(barStart + k * beat + beat / 2, 0.06,
                  [&](double t) { return 0.06 * std::exp(-t / 0.012) * noise.Next(); });
        }
    }
    return b.Finish(0.8f);
}

// Made on first use: a run that never plays a sound never pays for it.
std::shared_ptr<AudioClip> Lazy(const char* name, double seconds, std::vector<float> (*make)()) {
    // The count must be worked out just as Buffer does, with the same truncation, or the clip's
    // length check fails: 0.35 s is 7717 samples in both.
    return std::make_shared<AudioClip>(name, kSampleRate, static_cast<std::size_t>(seconds * kSampleRate), make);
}

}  // namespace

std::shared_ptr<AudioClip> Engine() { return Lazy("engine", kEngineSeconds, MakeEngine); }
std::shared_ptr<AudioClip> GearShift() { return Lazy("gearShift", kGearShiftSeconds, MakeGearShift); }
std::shared_ptr<AudioClip> Crash() { return Lazy("crash", kCrashSeconds, MakeCrash); }
std::shared_ptr<AudioClip> Music() { return Lazy("music", kMusicSeconds, MakeMusic); }
std::shared_ptr<AudioClip> EngineLoad() { return Lazy("engineLoad", kEngineSeconds, MakeEngineLoad); }
std::shared_ptr<AudioClip> TyreSqueal() { return Lazy("tyreSqueal", kSquealSeconds, MakeTyreSqueal); }
std::shared_ptr<AudioClip> Wind() { return Lazy("wind", kWindSeconds, MakeWind); }
std::shared_ptr<AudioClip> Knock() { return Lazy("knock", kKnockSeconds, MakeKnock); }
std::shared_ptr<AudioClip> CityAmbience() { return Lazy("cityAmbience", kAmbienceSeconds, MakeCityAmbience); }

void AddTo(AssetCatalog& catalog) {
    catalog.Add<AudioClip>("engine", Engine());
    catalog.Add<AudioClip>("gearShift", GearShift());
    catalog.Add<AudioClip>("crash", Crash());
    catalog.Add<AudioClip>("music", Music());
    catalog.Add<AudioClip>("engineLoad", EngineLoad());
    catalog.Add<AudioClip>("tyreSqueal", TyreSqueal());
    catalog.Add<AudioClip>("wind", Wind());
    catalog.Add<AudioClip>("knock", Knock());
    catalog.Add<AudioClip>("cityAmbience", CityAmbience());
}

}  // namespace skid::BuiltInClips
