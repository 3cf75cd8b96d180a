// The city played headless with the spawner on and the car toured by a driver who drives as a
// person does (CityDriver.h): along the streets, across the plaza, and now and then at whatever
// walks or drives ahead of it. Every frame the population stays within its limits and above 0;
// by the end it has struck traffic and pedestrians, covered real ground, nothing logged an
// error and memory stayed level. Two minutes by default; SKIDLINE_TOUR_SECONDS sets a longer
// run to measure (SKIDLINE_TOUR_SEED its route).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "CityDriver.h"
#include "CityFixture.h"

#include "city/AIContoller.h"
#include "city/CityBuilder.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "views/SmoothFollow.h"

namespace skid {
namespace {

// Resident memory of this process, kilobytes.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double EnvNumber(const char* name, double fallback) {
    const char* set = std::getenv(name);
    return set ? std::atof(set) : fallback;
}

// What the car did, measured from its place each frame rather than from the driver's own say.
struct Ground {
    double metres = 0;
    double stuckSeconds = 0;    // frames in which it had moved under 2 m over the last 2 s
    double plazaMetres = 0;     // of them, on the plaza
    double plazaSeconds = 0;
    std::set<std::pair<int, int>> blocks;  // grid cells (a block and half its streets) it was in
};

class GroundMeter {
public:
    explicit GroundMeter(const CityLayout& layout) : layout_(layout) {}

    void Frame(Vector3 at, double frame) {
        const float step = Flat(at - last_);
        // A jump is the reset key putting the car back on a road, not ground driven.
        const bool inPlaza = layout_.Plaza().Contains(at.x, at.z);
        if (seen_ && step < 3) {
            ground_.metres += step;
            if (inPlaza) ground_.plazaMetres += step;
        }
        last_ = at;
        seen_ = true;
        recent_.push_back(at);
        if (recent_.size() > kWindow) {
            if (Flat(at - recent_.front()) < 2) ground_.stuckSeconds += frame;
            recent_.pop_front();
        }
        const float cell = layout_.settings().blockSize + layout_.settings().streetWidth;
        const CityRect bounds = layout_.Bounds();
        ground_.blocks.insert(
            {static_cast<int>((at.x - bounds.minX) / cell), static_cast<int>((at.z - bounds.minZ) / cell)});
        if (inPlaza) ground_.plazaSeconds += frame;
    }
    const Ground& ground() const { return ground_; }

private:
    static constexpr std::size_t kWindow = 120;  // frames: 2 s
    static float Flat(Vector3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

    const CityLayout& layout_;
    Ground ground_;
    Vector3 last_;
    bool seen_ = false;
    std::deque<Vector3> recent_;
};

// How alive the street is where the player drives, looked at twice a second: each time a traffic
// car comes within 30 m of the player's car, or a pedestrian within 15 m, counts as one met; and
// where the agents stand, by the layout (crossings count as neither).
struct Street {
    int carsMet = 0, peopleMet = 0;
    int carLooks = 0, carsOnPavement = 0;
    int personLooks = 0, peopleOnRoad = 0;
};

class StreetMeter {
public:
    explicit StreetMeter(const CityLayout& layout) : layout_(layout) {}

    void Look(World& world, Vector3 player) {
        Look(world, player, "Vehicle", kCarNear, carsNear_, street_.carsMet, street_.carLooks, street_.carsOnPavement,
             [&](Vector3 at) { return OnPavement(at); });
        Look(world, player, "Human", kPersonNear, peopleNear_, street_.peopleMet, street_.personLooks,
             street_.peopleOnRoad, [&](Vector3 at) { return !OnPavement(at) && !OnCrossing(at); });
    }
    const Street& street() const { return street_; }

private:
    static constexpr float kCarNear = 30, kPersonNear = 15;

    // By the layout: a block kerb to kerb, or the plaza.
    bool OnPavement(Vector3 at) const {
        if (layout_.Plaza().Contains(at.x, at.z)) return true;
        for (const CityBlock& b : layout_.blocks())
            if (b.area.Contains(at.x, at.z)) return true;
        return false;
    }
    bool OnCrossing(Vector3 at) const {
        for (const CityRect& r : layout_.crossings())
            if (r.Contains(at.x, at.z)) return true;
        return false;
    }
    template <class Wrong>
    static void Look(World& world, Vector3 player, const char* tag, float near, std::set<const SceneObject*>& wasNear,
                     int& met, int& looks, int& wrong, Wrong isWrong) {
        std::set<const SceneObject*> nowNear;
        for (SceneObject* agent : world.FindObjectsWithTag(tag)) {
            if (!agent->activeInHierarchy()) continue;
            const Vector3 at = agent->node().position();
            if (Distance(at, player) < near) {
                nowNear.insert(agent);
                met += !wasNear.count(agent);
            }
            ++looks;
            wrong += isWrong(at);
        }
        wasNear = std::move(nowNear);
    }

    const CityLayout& layout_;
    Street street_;
    std::set<const SceneObject*> carsNear_, peopleNear_;
};

struct Tour {
    double seconds = 0, wallSeconds = 0;
    int mostCars = 0, mostHumans = 0;
    long firstMinuteKb = 0, endKb = 0;
    Ground ground;
    Street street;
    int cameraInside = 0;  // frames the chase camera ended inside something solid that stands still
    int cameraFrames = 0;
    CityDriver::Log driver;
};

class CityTour : public CityFixture {
protected:
    // Plays the tour; every frame's counts are checked as it goes.
    Tour Play(double seconds, int seed) {
        Tour tour;
        tour.seconds = seconds;
        random.Seed(static_cast<std::uint64_t>(seed));
        LogCapture log;
        const auto wallStart = std::chrono::steady_clock::now();
        if (!Load()) {
            ADD_FAILURE() << "the city does not load";
            return tour;
        }
        const AIContoller& population = *world.FindObjectOfType<AIContoller>();
        const CityLayout& layout = *world.FindObjectOfType<CityBuilder>()->layout();
        CityDriver::Plan plan;
        plan.seed = seed;
        CityDriver driver(layout, plan);
        GroundMeter meter(layout);
        StreetMeter street(layout);
        const int frames = static_cast<int>(seconds / kFrame);
        const int minute = static_cast<int>(60 / kFrame);
        for (int frame = 1; frame <= frames; ++frame) {
            driver.Frame(world, input, kFrame);
            world.Frame(kFrame);
            const int cars = static_cast<int>(world.FindObjectsWithTag("Vehicle").size());
            const int humans = static_cast<int>(world.FindObjectsWithTag("Human").size());
            tour.mostCars = std::max(tour.mostCars, cars);
            tour.mostHumans = std::max(tour.mostHumans, humans);
            if (!CountsHold(population, cars, humans, frame)) return tour;
            if (SceneObject* player = world.FindWithTag("Player")) {
                meter.Frame(player->node().position(), kFrame);
                if (frame % 30 == 0) street.Look(world, player->node().position());
            }
            if (frame == minute) tour.firstMinuteKb = ResidentKilobytes();
            if (const SmoothFollow* chase = world.FindObjectOfType<SmoothFollow>(); chase && chase->isActiveAndEnabled()) {
                ++tour.cameraFrames;
                for (Collider* c : physics.OverlapSphere(chase->node().position(), 0.05f, kAllLayers))
                    if (!c->attachedRigidbody()) {
                        ++tour.cameraInside;
                        break;
                    }
            }
        }
        tour.endKb = ResidentKilobytes();
        tour.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        tour.ground = meter.ground();
        tour.street = street.street();
        tour.driver = driver.log();
        for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        Report(tour, population);
        made = {population.carsMade, population.humansMade};
        struck = {population.carsStruck, population.humansStruck};
        return tour;
    }

    bool CountsHold(const AIContoller& p, int cars, int humans, int frame) {
        const bool hold = p.currentCars >= 0 && p.currentCars <= p.maxCars && p.currentHumans >= 0 &&
                          p.currentHumans <= p.maxHumans && cars <= p.maxCars && humans <= p.maxHumans;
        EXPECT_TRUE(hold) << "frame " << frame << ": places held " << p.currentCars << " cars, " << p.currentHumans
                          << " pedestrians; in play " << cars << " cars, " << humans << " pedestrians";
        return hold;
    }

    static void Report(const Tour& t, const AIContoller& p) {
        std::printf("tour %.0f s in %.1f s wall: traffic made %d struck %d, pedestrians made %d struck %d, "
                    "most at once %d cars %d pedestrians; "
                    "resident memory %ld kB after the first minute, %ld kB at the end; "
                    "driven %.0f m, stuck %.0f s (%.0f%%), %zu blocks, %.0f m and %.0f s on the plaza; "
                    "driver: %d hunts, %d back-outs, %d resets, %d junctions\n",
                    t.seconds, t.wallSeconds, p.carsMade, p.carsStruck, p.humansMade, p.humansStruck, t.mostCars,
                    t.mostHumans, t.firstMinuteKb, t.endKb, t.ground.metres, t.ground.stuckSeconds,
                    100 * t.ground.stuckSeconds / t.seconds, t.ground.blocks.size(), t.ground.plazaMetres,
                    t.ground.plazaSeconds, t.driver.hunts, t.driver.reversals, t.driver.resets, t.driver.junctions);
        std::printf("camera: inside something solid in %d of %d frames\n", t.cameraInside, t.cameraFrames);
        const Street& s = t.street;
        std::printf("street: %d traffic cars met within 30 m (one every %.1f s), %d pedestrians within 15 m (one "
                    "every %.1f s); traffic on the pavement %.2f%% of %d looks, pedestrians on the road %.2f%% of %d\n",
                    s.carsMet, t.seconds / std::max(s.carsMet, 1), s.peopleMet, t.seconds / std::max(s.peopleMet, 1),
                    100.0 * s.carsOnPavement / std::max(s.carLooks, 1), s.carLooks,
                    100.0 * s.peopleOnRoad / std::max(s.personLooks, 1), s.personLooks);
    }

    std::pair<int, int> made, struck;  // traffic cars, pedestrians
};

TEST_F(CityTour, ADriverWhoGoesForTheTrafficStrikesItWhileTheCityKeepsWithinItsLimits) {
    const double seconds = std::max(120.0, EnvNumber("SKIDLINE_TOUR_SECONDS", 120));
    const Tour tour = Play(seconds, static_cast<int>(EnvNumber("SKIDLINE_TOUR_SEED", 4)));
    if (HasFailure()) return;
    const AIContoller& population = *world.FindObjectOfType<AIContoller>();
    EXPECT_GT(struck.first, 0) << "no traffic car struck";
    EXPECT_GT(struck.second, 0) << "no pedestrian struck";
    // Struck and retired agents give their places back, and the spawner fills them again.
    EXPECT_GT(made.first, population.maxCars + struck.first / 2);
    EXPECT_GT(made.second, population.maxHumans);
    // Round corners, past lamps and trees, along walls: the chase camera never ends a frame in them.
    EXPECT_GT(tour.cameraFrames, 60 * 100);
    EXPECT_EQ(tour.cameraInside, 0);
    // Traffic keeps to the road and pedestrians to pavements and crossings; what is left is the
    // way off the ground the spawner made them on (and pedestrians made in mid-street, further
    // from a pavement than they can reach, who stand there).
    EXPECT_LT(tour.street.carsOnPavement, 0.1 * tour.street.carLooks);
    EXPECT_LT(tour.street.peopleOnRoad, 0.15 * tour.street.personLooks);
    // About 13 m/s on average, stops and hunts included, and mostly on the move.
    EXPECT_GT(tour.ground.metres, 6 * seconds);
    EXPECT_LT(tour.ground.stuckSeconds, 0.2 * seconds);
    EXPECT_GE(tour.ground.blocks.size(), 8u);
    EXPECT_GT(tour.ground.plazaMetres, 100);
    EXPECT_LT(tour.endKb - tour.firstMinuteKb, tour.firstMinuteKb / 20) << "memory grows";
}

}  // namespace
}  // namespace skid
