/*
 * Drives a World by hand and compares what its components were told, in exact order, with an
 * expected Journal. Recorder components write the entries, and a test clears the journal once
 * setup is over so that only the calls under test remain. The groups cover lifecycle order,
 * removal, lookup by type, tag or path, and contact delivery. In each test that has a journal it
 * is declared before the world, so it is destroyed after the components that point to it.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace skid::test {
namespace {

constexpr double kStep = 1.0 / 60.0;

class Quiet : public Component {};  // no per-frame calls
// Adds nothing of its own; it lets the lookup test show that a search for the base type also finds
// a subclass.
class Derived : public Recorder {};

TEST(Lifecycle, CallsComeInOrderAndStartPrecedesTheFirstUpdate) {
    Journal j;
    World world;
    SceneObject& o = world.CreateObject("A");
    o.AddComponent<Recorder>(&j, "a");
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"}));  // creation call at once
    world.Frame(kStep);
    world.Frame(kStep);
    // Start appears once, in the first frame, and the second frame adds just the Update and
    // LateUpdate pair.
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, HidingAnObjectDisablesItsChildrenAndShowingEnablesThem) {
    Journal j;
    World world;
    auto parent = std::make_unique<SceneObject>("P");
    // The child is attached before the tree is adopted, so the recorder sits one level below the
    // object that gets hidden.
    parent->AddChild(std::make_unique<SceneObject>("C")).AddComponent<Recorder>(&j, "c");
    SceneObject& p = world.Adopt(std::move(parent));
    world.Frame(kStep);
    j.clear();

    p.SetActive(false);
    world.Frame(kStep);
    // The frame after hiding adds nothing: a component under a hidden parent gets neither Update
    // nor LateUpdate.
    EXPECT_EQ(j, (Journal{"c.OnDisable"}));
    // The two flags differ on purpose: the child's own flag stays set while the parent's hides it,
    // which is how showing the parent brings the child back.
    EXPECT_FALSE(p.Child(0)->activeInHierarchy());
    EXPECT_TRUE(p.Child(0)->activeSelf());

    j.clear();
    p.SetActive(true);
    world.Frame(kStep);
    // No second Start: it belongs to the first time a component is shown, while OnEnable comes
    // with each showing.
    EXPECT_EQ(j, (Journal{"c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST(Lifecycle, AComponentCreatedHiddenStartsWhenFirstShown) {
    Journal j;
    World world;
    auto tree = std::make_unique<SceneObject>("Hidden");
    // Hidden before adoption, so the component enters the world without ever having been active.
    // Awake still comes; OnEnable and Start wait for the first showing.
    tree->SetActive(false);
    tree->AddComponent<Recorder>(&j, "h");
    SceneObject& o = world.Adopt(std::move(tree));
    world.Frame(kStep);
    EXPECT_EQ(j, (Journal{"h.Awake"}));
    o.SetActive(true);
    world.Frame(kStep);
    EXPECT_EQ(j, (Journal{"h.Awake", "h.OnEnable", "h.Start", "h.Update", "h.LateUpdate"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateButKeepsItsObjectActive) {
    Journal j;
    World world;
    auto& r = world.CreateObject("A").AddComponent<Recorder>(&j, "a");
    world.Frame(kStep);
    j.clear();
    r.SetEnabled(false);
    world.Frame(kStep);
    EXPECT_EQ(j, (Journal{"a.OnDisable"}));
    EXPECT_FALSE(r.isActiveAndEnabled());
}

TEST(Lifecycle, PauseAndResumeReachEveryActiveComponent) {
    Journal j;
    World world;
    world.CreateObject("A").AddComponent<Recorder>(&j, "a");
    // B is hidden, so neither the pause nor the resume may reach its recorder.
    world.CreateObject("B").AddComponent<Recorder>(&j, "b").object().SetActive(false);
    j.clear();
    world.SetApplicationPaused(true);
    // Repeating the current state must stay silent, which is why the journal holds a single Pause.
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_EQ(j, (Journal{"a.Pause", "a.Resume"}));
}

TEST(Removal, EndOfFrameRemovalWaitsAndImmediateRemovalDoesNot) {
    Journal j;
    World world;
    SceneObject& late = world.CreateObject("Late");
    late.AddComponent<Recorder>(&j, "late");
    SceneObject& now = world.CreateObject("Now");
    now.AddComponent<Recorder>(&j, "now");
    // A Ref turns false once its object is gone, so it can be tested after the removal where the
    // plain references late and now could not.
    Ref<SceneObject> lateRef(&late), nowRef(&now);
    world.Frame(kStep);
    j.clear();

    // Only marks the object: it stays reachable until the end of the next frame, while the
    // immediate removal below has made its calls by the time it returns.
    world.Destroy(late);
    EXPECT_TRUE(lateRef);
    world.DestroyImmediate(now);
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(j, (Journal{"now.OnDisable", "now.OnRemove"}));
    world.Frame(kStep);
    EXPECT_FALSE(lateRef);
    EXPECT_EQ(world.roots().size(), 0u);
}

TEST(Removal, RemovingAParentDuringUpdateLeavesNoDanglingCalls) {
    // A component that removes another object at once, mid-pass.
    struct Remover : Component {
        // A Ref and not a pointer, because Update runs again in the second frame, when the victim
        // no longer exists and the test must come out false.
        Ref<SceneObject> victim;
        void Update() override {
            if (victim) world().DestroyImmediate(*victim);
        }
    };
    Journal j;
    World world;
    auto& remover = world.CreateObject("R").AddComponent<Remover>();
    auto tree = std::make_unique<SceneObject>("V");
    tree->AddChild(std::make_unique<SceneObject>("VC")).AddComponent<Recorder>(&j, "vc");
    remover.victim = Ref<SceneObject>(&world.Adopt(std::move(tree)));
    world.Frame(kStep);
    world.Frame(kStep);
    // vc.Start is present because starts run ahead of the Update pass. R was created first and
    // removes V during that pass, so vc gets neither Update nor LateUpdate.
    EXPECT_EQ(j, (Journal{"vc.Awake", "vc.OnEnable", "vc.Start", "vc.OnDisable", "vc.OnRemove"}));
}

TEST(Find, ByTypeIsFirstInCreationOrderOnActiveObjectsAndSeesDerivedTypes) {
    World world;
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    // Created first but hidden, so the searches below must pass over it until it is shown. These
    // recorders have no journal and write nothing.
    auto& hidden = world.CreateObject("H").AddComponent<Recorder>();
    hidden.object().SetActive(false);
    auto& derived = world.CreateObject("D").AddComponent<Derived>();
    auto& plain = world.CreateObject("P").AddComponent<Recorder>();
    world.CreateObject("Q").AddComponent<Quiet>();

    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &derived);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&derived, &plain}));
    hidden.object().SetActive(true);
    // Showing it again restores its place at the front: order follows creation, not the moment of
    // activation.
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &hidden);
    world.DestroyImmediate(hidden.object());
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &derived);
    // A type first asked for after its components exist is found too.
    EXPECT_NE(world.FindObjectOfType<Quiet>(), nullptr);
}

TEST(Find, ByTagAndByPath) {
    World world;
    auto tree = std::make_unique<SceneObject>("Car");
    tree->SetTag("Player");
    tree->AddChild(std::make_unique<SceneObject>("Wheels")).AddChild(std::make_unique<SceneObject>("FL"));
    SceneObject& car = world.Adopt(std::move(tree));
    EXPECT_EQ(world.FindWithTag("Player"), &car);
    EXPECT_EQ(world.FindWithTag("Wall"), nullptr);
    EXPECT_EQ(world.Find("Car/Wheels/FL")->Path(), "Car/Wheels/FL");
    EXPECT_EQ(world.Find("Car/Nope"), nullptr);
    // A changed tag must take effect for lookups at once: the old one finds nothing and the new
    // one finds the car, with no frame in between.
    car.SetTag("Vehicle");
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(world.FindObjectsWithTag("Vehicle").size(), 1u);
}

TEST(Contacts, ReachEnabledComponentsOfTheObject) {
    Journal j;
    World world;
    SceneObject& o = world.CreateObject("Car");
    o.AddComponent<Recorder>(&j, "on");
    o.AddComponent<Recorder>(&j, "off").SetEnabled(false);
    // Drops the creation calls and the OnDisable that switching off the second recorder wrote,
    // leaving the contact alone to compare.
    j.clear();
    world.DispatchContact(o, Contact{});
    EXPECT_EQ(j, (Journal{"on.Contact"}));
}

}  // namespace
}  // namespace skid::test
