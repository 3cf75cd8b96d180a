// What the player's car meets in the street: everything drawn within its reach has a collider,
// posts, trees and benches stop it dead without it riding up them, light furniture is knocked
// away and settles where it falls, and a struck pedestrian has weight and falls as a body.

#include <cmath>
#include <functional>
#include <set>
#include <tuple>

#include "CityFixture.h"

#include "city/AIContoller.h"
#include "city/CityBuilder.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "views/SmoothFollow.h"

namespace skid {
namespace {

constexpr float kKmh = 3.6f;

class StreetObstacles : public CityFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Load()); }
    const CityLayout& layout() { return *world.FindObjectOfType<CityBuilder>()->layout(); }

    // The car on the road `distance` before `target`, heading straight for it across the kerb
    // at `kmh`, the engine idle.
    void Launch(Vector3 target, Vector3 heading, float distance, float kmh) {
        const Vector3 at = target - heading * distance;
        car->node().SetPositionAndRotation({at.x, 0.05f, at.z}, Quaternion::LookRotation(heading));
        body->SetVelocity(heading * (kmh / kKmh));
        body->SetAngularVelocity({});
    }
    // How far the car's nose gets past `target` along `heading`, and the highest the car rides,
    // over `seconds`.
    struct Run {
        float furthest = -1e9f, highest = -1e9f;
        bool upright = true;
    };
    Run Watch(Vector3 target, Vector3 heading, double seconds) {
        Run run;
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            Frame();
            const Vector3 nose = car->node().position() + car->node().forward() * kNose;
            run.furthest = std::max(run.furthest, Dot(nose - target, heading));
            run.highest = std::max(run.highest, car->node().position().y);
            run.upright = run.upright && car->node().up().y > 0.9f;
        }
        return run;
    }
    // The nearest light furniture to `near` whose name starts with `name`.
    SceneObject* Nearest(std::string_view name, Vector3 near) {
        SceneObject* best = nullptr;
        float nearest = 1e9f;
        for (SceneObject* o : world.FindObjectsWithTag("Furniture"))
            if (o->name().rfind(name, 0) == 0)
                if (const float d = Distance(o->node().position(), near); d < nearest) nearest = d, best = o;
        return best;
    }

    // A heading along which a car's width runs 10 m up to `prop` and 4 m past it striking
    // nothing else: rays across the car's width, closer than a post is thick, at bonnet height.
    Vector3 ClearRun(const SceneObject& prop) {
        const Vector3 at = prop.node().position();
        for (int k = 0; k < 16; ++k) {
            const float a = k * 22.5f * kDeg2Rad;
            const Vector3 heading{std::sin(a), 0, std::cos(a)}, side{heading.z, 0, -heading.x};
            bool clear = true;
            for (float offset = -1; offset <= 1; offset += 0.25f) {
                const Vector3 from = at - heading * 10 + side * offset + Vector3{0, 0.7f, 0};
                RaycastHit hit;
                if (physics.Raycast(from, heading, 14, hit) && hit.object != &prop) clear = false;
            }
            if (clear) return heading;
        }
        return {};
    }

    static constexpr float kNose = 2.05f;  // m from the car's origin to the front of its body
};

// Within reach of the car: above the kerb and below its roof. The probe round each point is
// small enough to clear the pavement from the band's foot.
constexpr float kReachLow = 0.45f, kReachHigh = 1.4f, kProbe = 0.25f;

bool Exempt(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->CompareTag("Player") || p->CompareTag("Human") || p->CompareTag("Vehicle")) return true;
    return false;
}

TEST_F(StreetObstacles, EverythingDrawnWithinTheCarsReachHasACollider) {
    std::vector<SceneObject*> all;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        all.push_back(&o);
        for (auto& c : o.children()) walk(*c);
    };
    for (auto& root : world.roots()) walk(*root);
    int checked = 0;
    std::set<std::string> bare;
    std::set<std::tuple<int, int, int>> seen;  // points 5 cm apart count once
    for (SceneObject* o : all) {
        const MeshRenderer* r = o->GetComponent<MeshRenderer>();
        if (!r || !r->mesh || !o->activeInHierarchy() || Exempt(*o)) continue;
        const Matrix4x4 toWorld = o->node().localToWorldMatrix();
        const auto& v = r->mesh->vertices();
        const auto& idx = r->mesh->indices();
        // Corners, edge middles and the middle of every triangle that reaches the band.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            Vector3 p[3];
            for (int k = 0; k < 3; ++k) p[k] = toWorld.MultiplyPoint(v[idx[t + k]].position);
            const Vector3 samples[] = {p[0], p[1], p[2], (p[0] + p[1]) * 0.5f, (p[1] + p[2]) * 0.5f,
                                       (p[0] + p[2]) * 0.5f, (p[0] + p[1] + p[2]) * (1 / 3.0f)};
            for (const Vector3& s : samples) {
                if (s.y < kReachLow || s.y > kReachHigh) continue;
                if (!seen.insert({int(std::lround(s.x * 20)), int(std::lround(s.y * 20)), int(std::lround(s.z * 20))}).second) continue;
                ++checked;
                if (physics.OverlapSphere(s, kProbe, kAllLayers).empty()) bare.insert(o->Path());
            }
        }
    }
    EXPECT_GT(checked, 10000) << "the walk saw the city's furniture";
    EXPECT_TRUE(bare.empty()) << bare.size() << " objects drawn within reach without a collider, first "
                              << (bare.empty() ? "" : *bare.begin());
}

// The car at town speeds into the first lamp, tree and bench of the block east of the start,
// across the kerb: its nose stops at the obstacle and it stays on its wheels. A bench, low and
// below the car's nose, is tried at town speed only.
TEST_F(StreetObstacles, PostsTreesAndBenchesStopTheCarWithoutItClimbingThem) {
    const Vector3 east{1, 0, 0};
    // The southernmost on the block's west pavement, beside the street the car starts in.
    auto first = [&](const auto& list) {
        Vector3 best{1e9f, 0, 1e9f};
        for (Vector3 p : list)
            if (p.x > 7 && p.x < 10.5f && p.z > -215 && p.z < best.z) best = p;
        return best;
    };
    std::vector<Vector3> benches;
    for (const CityBench& b : layout().benches()) benches.push_back(b.centre);
    struct Case {
        const char* what;
        Vector3 at;
        float halfWidth;
        std::vector<float> kmh;
    };
    const Case cases[] = {{"lamp post", first(layout().lamps()), 0.15f, {30, 60}},
                          {"tree", first(layout().trees()), 0.2f, {30, 60}},
                          {"bench", first(benches), 0.25f, {30}}};
    for (const Case& c : cases)
        for (float kmh : c.kmh) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(static_cast<int>(kmh)) + " km/h");
            ASSERT_LT(c.at.x, 1e8f);
            Launch(c.at, east, 8, kmh);
            const Run run = Watch(c.at, east, 2.5);
            EXPECT_LT(run.furthest, c.halfWidth + 0.35f) << "the nose passed into it";
            EXPECT_LT(run.highest, 0.6f) << "the car rode up it";
            EXPECT_TRUE(run.upright);
            EXPECT_LT(body->velocity().Length(), 1.5f) << "the car was stopped";
        }
}

// Each kind of light furniture struck at 40 km/h: it flies off, falls over and comes to rest on
// the ground (not under it), while the car drives on through it.
TEST_F(StreetObstacles, LightFurnitureIsKnockedOverAndSettles) {
    const Vector3 start = car->node().position();
    for (const char* kind : {"LitterBin", "StreetSign", "Bollard", "Cone"}) {
        SCOPED_TRACE(kind);
        SceneObject* prop = Nearest(kind, start);
        ASSERT_TRUE(prop);
        RigidBody* propBody = prop->GetComponent<RigidBody>();
        ASSERT_TRUE(propBody);
        const Vector3 was = prop->node().position();
        const Vector3 heading = ClearRun(*prop);
        ASSERT_GT(heading.Length(), 0.5f) << "a clear run at it";
        Launch(was, heading, 6, 40);
        Drive({1, 0, false}, 1.2);
        const float moved = Distance(prop->node().position(), was);
        EXPECT_GT(moved, 0.5f) << "it was knocked away";
        EXPECT_GT(mph(), 20.0f) << "the car ran on through it";
        car->node().SetPositionAndRotation(start, Quaternion::Identity());
        body->SetVelocity({});
        Drive({}, 6.0);
        EXPECT_LT(propBody->velocity().Length(), 0.1f) << "it came to rest";
        EXPECT_GT(prop->node().position().y, -0.05f) << "it rests on the ground, not under it";
        EXPECT_LT(prop->node().up().y, 0.5f) << "it lies on its side";
    }
}

// The ground the agents walk, as its areas say: junctions, the stretches between them, the
// pavements and the plaza, the crossings.
TEST_F(StreetObstacles, TheStreetsNavigationAreasLieWhereTheStreetsDo) {
    const CityLayout& l = layout();
    const float x = l.StreetCentreX(4), z = l.StreetCentreZ(1), half = l.settings().streetWidth / 2;
    struct Case {
        const char* what;
        Vector3 at;
        int area;
    };
    const Case cases[] = {{"junction", {x, 0, z}, 0},
                          {"stretch", {x + 2, 0, z + 30}, 1},
                          {"pavement", {x + half + 2, 0.15f, z + 30}, 2},
                          {"plaza", l.Plaza().Centre() + Vector3{20, 0, 20}, 4},
                          {"crossing", {x - 3, 0, z + half + 1.5f}, 3}};
    for (const Case& c : cases) {
        NavMeshHit hit;
        ASSERT_TRUE(navigation.SamplePosition(c.at, hit, 0.5f, kNavAllAreas)) << c.what;
        EXPECT_EQ(hit.area, c.area) << c.what;
    }
}

// Driving off from a building's wall, the wall at the car's back, and along it with the wall a
// step to the right, swerving away and back: the chase camera, whose place behind the car lies
// in the building, never ends a frame inside the building, a lamp or a tree.
TEST_F(StreetObstacles, TheChaseCameraNeverEndsAFrameInsideAWall) {
    SmoothFollow* chase = world.FindObjectOfType<SmoothFollow>();
    ASSERT_TRUE(chase);
    int inside = 0, frames = 0;
    auto run = [&](Controls c, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            Frame(c);
            ++frames;
            for (Collider* hit : physics.OverlapSphere(chase->node().position(), 0.05f, kAllLayers))
                if (!hit->attachedRigidbody()) {
                    ++inside;
                    break;
                }
        }
    };
    struct Start {
        Vector3 at, heading;
    };
    // The block east of the start: its buildings' west walls stand at x = 11.
    for (const Start& s : {Start{{8.2f, 0.3f, -200}, {-1, 0, 0}}, Start{{9.6f, 0.3f, -209}, {0, 0, 1}}}) {
        car->node().SetPositionAndRotation(s.at, Quaternion::LookRotation(s.heading));
        chase->node().SetRotation(Quaternion::LookRotation(s.heading));
        body->SetVelocity(s.heading * 6);
        body->SetAngularVelocity({});
        run({0.3f, 0, false}, 1.5);
        run({0.6f, 1, false}, 1.0);
        run({0.3f, -1, false}, 1.0);
    }
    std::printf("camera inside something solid in %d of %d frames\n", inside, frames);
    EXPECT_EQ(inside, 0);
}

// A pedestrian standing in the lane, struck at 50 km/h with the throttle held: the car loses more
// speed than in the same run with the lane empty, and the pedestrian's body is thrown, falls and
// lies still on the road until it is removed 5 s after the strike.
TEST_F(StreetObstacles, APedestrianStruckAt50TakesSpeedFromTheCarAndFallsToRestOnTheGround) {
    const Vector3 start = car->node().position(), ahead{0, 0, 1};
    const AIContoller* ai = AIContoller::manager.get();
    ASSERT_TRUE(ai);
    // The car's speed, km/h, each frame for 1.5 s from a launch 8 m short of the spot, the
    // throttle held enough to keep 50 km/h; and its speed at the strike.
    float atStrike = 0;
    auto run = [&](bool withPedestrian, Ref<SceneObject>& fall) {
        const Vector3 spot = start + ahead * 12;
        Ref<SceneObject> walker;
        if (withPedestrian) {
            walker = &world.Instantiate(*ai->humansTemplates[0], spot, Quaternion::LookRotation({1, 0, 0}));
            Frame();
            walker->GetComponent<NavMeshAgent>()->SetEnabled(false);  // stands where it was put
        }
        Launch(spot, ahead, 8, 50);
        std::vector<float> kmh;
        for (int i = 0; i < 90; ++i) {
            const float was = body->velocity().Length() * kKmh;
            Frame({0.35f, 0, false});
            kmh.push_back(body->velocity().Length() * kKmh);
            if (!fall)
                for (auto& root : world.roots())
                    if (root->name() == "Dead" && (fall = root->Find("Fall"))) atStrike = was;
        }
        return kmh;
    };
    Ref<SceneObject> none, fall;
    const std::vector<float> empty = run(false, none);
    const std::vector<float> struck = run(true, fall);
    ASSERT_TRUE(fall) << "the pedestrian was struck and fell as a body";
    const float lost = empty.back() - struck.back();
    std::printf("struck at %.1f km/h; 1.5 s on %.1f km/h with the lane empty, %.1f with it struck: %.1f km/h taken\n",
                atStrike, empty.back(), struck.back(), lost);
    EXPECT_NEAR(atStrike, 50, 4);
    EXPECT_GT(lost, 1.2f) << "a 70 kg body takes some 2 km/h from a 1.4 t car";
    EXPECT_LT(lost, 8.0f);

    RigidBody* bodyOfFall = fall->GetComponent<RigidBody>();
    ASSERT_TRUE(bodyOfFall);
    car->node().SetPositionAndRotation(start, Quaternion::Identity());
    body->SetVelocity({});
    Drive({}, 3.0);  // 4.5 s after the strike
    ASSERT_TRUE(fall) << "it stays until it is removed";
    EXPECT_LT(bodyOfFall->velocity().Length(), 0.1f) << "at rest";
    const float lying = fall->node().position().y;
    EXPECT_GT(lying, 0.1f) << "on the road, not through it";
    EXPECT_LT(lying, 0.4f) << "lying down, not standing";
    Drive({}, 1.0);
    EXPECT_FALSE(fall) << "removed 5 s after the strike";
}

}  // namespace
}  // namespace skid
