// The city played headless for a stretch with the spawner on, the car driven by the shipped tour
// script (assets/input/city-tour.json) through the streets and the plaza: the population stays
// within its limits every frame, nothing logs an error and memory stays level. Traffic and
// pedestrians keep clear of the car, so the tour's strikes are printed, not required (a strike
// itself is tested in CityPopulationTest). Two minutes by default; SKIDLINE_TOUR_SECONDS sets a
// longer run to measure.

#include <cstdlib>
#include <fstream>
#include <string>

#include "CityFixture.h"

#include "city/AIContoller.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptSystem.h"
#include "platform/log/Log.h"

namespace skid {
namespace {

// Resident memory of this process, kilobytes.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double TourSeconds() {
    const char* set = std::getenv("SKIDLINE_TOUR_SECONDS");
    return set ? std::max(120.0, std::atof(set)) : 120.0;
}

class CityTour : public CityFixture {};

TEST_F(CityTour, TheSpawnerKeepsTheCityWithinItsLimitsWhileTheCarTours) {
    InputScriptResult script = InputScript::Load("assets/input/city-tour.json");
    ASSERT_TRUE(script) << script.error();
    InputScriptSystem player(std::move(script).script(), input, "city-tour.json");
    world.AddSystem(player);
    LogCapture log;
    ASSERT_TRUE(Load());
    const AIContoller& population = *world.FindObjectOfType<AIContoller>();

    const int frames = static_cast<int>(TourSeconds() / kFrame);
    const int minute = static_cast<int>(60 / kFrame);
    long firstMinute = 0, lastMinute = 0;
    int mostCars = 0, mostHumans = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        world.Frame(kFrame);
        const int cars = static_cast<int>(world.FindObjectsWithTag("Vehicle").size());
        const int humans = static_cast<int>(world.FindObjectsWithTag("Human").size());
        mostCars = std::max(mostCars, cars);
        mostHumans = std::max(mostHumans, humans);
        ASSERT_LE(population.currentCars, population.maxCars) << "frame " << frame;
        ASSERT_LE(population.currentHumans, population.maxHumans) << "frame " << frame;
        ASSERT_GE(population.currentCars, 0) << "frame " << frame;
        ASSERT_LE(cars, population.maxCars) << "frame " << frame;
        ASSERT_LE(humans, population.maxHumans) << "frame " << frame;
        if (frame == minute) firstMinute = ResidentKilobytes();
        if (frame == frames) lastMinute = ResidentKilobytes();
    }
    std::printf("tour %.0f s: traffic made %d struck %d, pedestrians made %d struck %d, most at once %d cars %d "
                "pedestrians, resident memory %ld kB after the first minute and %ld kB at the end\n",
                TourSeconds(), population.carsMade, population.carsStruck, population.humansMade,
                population.humansStruck, mostCars, mostHumans, firstMinute, lastMinute);
    EXPECT_GT(population.carsMade, population.maxCars / 2);
    EXPECT_GT(population.humansMade, population.maxHumans / 2);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_LT(lastMinute - firstMinute, firstMinute / 20) << "memory grows";
    world.RemoveSystem(player);
}

}  // namespace
}  // namespace skid
