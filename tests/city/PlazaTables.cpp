// The plaza tables, run by hand (see README): each person of drift/People.h drives figures of
// eight round the plaza's barriers (PlazaDriver.h) for three minutes on each of three seeds of
// the city's traffic and people, on every car at the standard assist; points a minute from the
// game's own score keeper. Prints a Markdown table per car; asserts nothing.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CityFixture.h"
#include "PlazaDriver.h"

#include "city/CityBuilder.h"
#include "drift/DriftManager.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "vehicle/DriftAssist.h"

namespace skid {
namespace {

// SKIDLINE_PLAZA_SECONDS sets a shorter run to try the driver with.
const double kSeconds = std::getenv("SKIDLINE_PLAZA_SECONDS") ? std::atof(std::getenv("SKIDLINE_PLAZA_SECONDS")) : 180;
constexpr int kSeeds = 3;

class PlazaTables : public CityFixture, public ::testing::WithParamInterface<int> {
protected:
    struct Run {
        double pointsPerMinute = 0;
        int slides = 0, resets = 0;
    };

    Run Drive(Person who, int seed) {
        Run r;
        prefs.WriteInt("car", GetParam());
        DriftAssist::StoreLevel(prefs, AssistLevel::Standard);
        random.Seed(static_cast<std::uint64_t>(seed));
        prefs.RemoveKey("Loaded");  // the city's start again on entry, as at each start of play
        if (!Load() || !car) {
            ADD_FAILURE() << "the city does not load with a car";
            return r;
        }
        // The player answers the consent form and closes the city's advertisement before driving.
        for (int i = 0, quiet = 0; i < 1200 && quiet < 60; ++i) {
            if (ads.consentSdk().FormShown()) ads.consentSdk().Choose(consent::ConsentChoice::Consent);
            if (ads.adsSdk().FullScreenShown()) ads.adsSdk().Close();
            quiet = ads.adsSdk().FullScreenShown() || ads.consentSdk().FormShown() ? 0 : quiet + 1;
            CityFixture::Frame();
        }
        PlazaDriver driver(*world.FindObjectOfType<CityBuilder>()->layout(), who, seed);
        car->node().SetPositionAndRotation(driver.start(), Quaternion::AngleAxis(driver.startYaw(), Vector3::Up()));
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->Refresh();
        DriftManager& drift = *world.FindObjectOfType<DriftManager>();
        const double before = drift.totalDriftScore;
        for (int i = 0, n = static_cast<int>(kSeconds / kFrame); i < n; ++i) {
            if (ads.consentSdk().FormShown()) ads.consentSdk().Choose(consent::ConsentChoice::Consent);
            if (ads.adsSdk().FullScreenShown()) ads.adsSdk().Close();
            driver.Frame(world, input, kFrame);
            world.Frame(kFrame);
        }
        const double banked = drift.totalDriftScore + drift.driftScore * drift.driftFactorValue() - before;
        r.pointsPerMinute = banked / (kSeconds / 60);
        r.slides = driver.slides();
        r.resets = driver.resets();
        return r;
    }
};

TEST_P(PlazaTables, PointsAMinute) {
    std::printf("\n| car%d | seed 1 | seed 2 | seed 3 | mean | slides | resets |\n|---|---|---|---|---|---|---|\n", GetParam());
    for (Person who : {Person::Expert, Person::OneRule, Person::GripOnly, Person::Sloppy, Person::Beginner}) {
        std::string cells;
        double sum = 0;
        int slides = 0, resets = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            const Run r = Drive(who, seed);
            char cell[32];
            std::snprintf(cell, sizeof cell, " %.0f |", r.pointsPerMinute);
            cells += cell;
            sum += r.pointsPerMinute;
            slides += r.slides;
            resets += r.resets;
        }
        std::printf("| %s |%s %.0f | %d | %d |\n", PersonName(who), cells.c_str(), sum / kSeeds, slides, resets);
        std::fflush(stdout);
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, PlazaTables, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "car" + std::to_string(i.param); });

}  // namespace
}  // namespace skid
