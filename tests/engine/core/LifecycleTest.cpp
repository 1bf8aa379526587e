/*
 * Records the order in which component handlers run and checks it against scene loading, activity,
 * enabling and destruction. Spy appends its label and the handler's name to the shared gCalls,
 * which the fixture empties before each test and which tests empty again before the step they
 * examine. Other tests cover component lookup by type, Ref handles after destruction, and the
 * counter and stamps that tell when a lookup's answer may have changed. The last one makes changes
 * from inside a Meddler's Update and counts the Spy calls that still follow in that frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "support/WorldFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace engine;

namespace {
// Shared by all Spy objects, in call order. Calls made while a test sets up its objects land here
// too, so clear it right before the step to be examined.
std::vector<std::string> gCalls;

class Spy : public Behaviour {
    ENGINE_COMPONENT(Spy)
public:
    std::string label;
    void Awake() override { gCalls.push_back(label + ".Awake"); }
    void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
    void Start() override { gCalls.push_back(label + ".Start"); }
    void Update() override { gCalls.push_back(label + ".Update"); }
    void LateUpdate() override { gCalls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
    template <class V>
    void Fields(V& v) {
        v("label", label);
    }
};
ENGINE_DEFINE_COMPONENT(Spy)

class LifecycleTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        gCalls.clear();
        RegisterComponent<Spy>();
    }
};

TEST_F(LifecycleTest, SceneAwakesEveryObjectBeforeAnyStartThenRunsFrameHandlersInOrder) {
    SceneManager::RegisterBuilder("TwoSpies", [] {
        Object::Create("a")->AddComponent<Spy>()->label = "a";
        Object::Create("b")->AddComponent<Spy>()->label = "b";
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("TwoSpies"));
    // Labels were set after AddComponent, but the scene built its objects without running handlers.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    gCalls.clear();
    Step();
    // Handlers go phase by phase, not object by object: both Starts come before either Update, and
    // both Updates before either LateUpdate.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivityDrivesEnableAndDisableAndDestroyWaitsForTheEndOfTheFrame) {
    Object* o = Object::Create("o");
    Spy* spy = o->AddComponent<Spy>();
    spy->label = "s";
    Step();
    gCalls.clear();
    o->SetActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"s.OnDisable"}));
    Step();
    // The one entry is the OnDisable from SetActive(false); the frame in between added nothing.
    EXPECT_EQ(gCalls.size(), 1u) << "no Update while inactive";
    o->SetActive(true);
    // Drops both the OnDisable from before and whatever the reactivation logged, leaving only the
    // destruction to be seen below.
    gCalls.clear();
    Ref<Spy> ref(spy);
    Object::Destroy(o);
    EXPECT_TRUE(ref) << "destruction is deferred";
    Step();
    EXPECT_FALSE(ref);
    // An object queued for destruction still gets its whole frame, Update and LateUpdate, and only
    // then OnDisable and OnDestroy. There is no Start, as the spy already started in the first
    // Step.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"s.Update", "s.LateUpdate", "s.OnDisable", "s.OnDestroy"}));
}

TEST_F(LifecycleTest, ComponentAddedToAnActiveObjectAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    Object* o = Object::Create("o");
    Spy* s = o->AddComponent<Spy>();
    // Awake and OnEnable ran inside AddComponent, before any label could be set, so the entries
    // begin with the dot.
    EXPECT_EQ(gCalls, (std::vector<std::string>{".Awake", ".OnEnable"}));
    s->SetEnabled(false);
    Step();
    // OnDisable being still the last entry shows that the frame called neither Start nor Update.
    EXPECT_EQ(gCalls.back(), ".OnDisable") << "a disabled component does not start";
    s->SetEnabled(true);
    gCalls.clear();
    Step();
    // Start was put off, not lost: it comes in the first frame after enabling, ahead of that
    // frame's Update.
    EXPECT_EQ(gCalls.front(), ".Start");
}

TEST_F(LifecycleTest, ChildrenFollowTheirParentsActivity) {
    Object* parent = Object::Create("p");
    Object* child = Object::Create("c", parent);
    child->AddComponent<Spy>()->label = "c";
    gCalls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // Only the state worked out through the parents changes; the child's own flag stays set, so it
    // needs no change of its own when the parent comes back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_EQ(parent->GetComponentInChildren<Spy>(), nullptr);
    EXPECT_NE(parent->GetComponentInChildren<Spy>(true), nullptr) << "found also while inactive";
}

// A subclass without a component type of its own, and a component with an interface beside
// Component: type lookups must still tell them apart.
class QuietSpy : public Spy {};
struct Listener {
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
};
class LoudSpy : public Spy, public Listener {
    ENGINE_COMPONENT(LoudSpy)
public:
    int Heard() const override { return 7; }
};
ENGINE_DEFINE_COMPONENT(LoudSpy)
class Marker : public Behaviour {
    ENGINE_COMPONENT(Marker)
};
ENGINE_DEFINE_COMPONENT(Marker)

TEST_F(LifecycleTest, ComponentLookupsByTypeFindSubclassesAndInterfaces) {
    Object* o = Object::Create("o");
    Spy* plain = o->AddComponent<Spy>();
    // QuietSpy has no component type of its own, so a lookup that went by the registered type
    // alone would hand out the plain Spy here. The null answer must also not stick once a QuietSpy
    // is added below.
    EXPECT_EQ(o->GetComponent<QuietSpy>(), nullptr) << "asked after a plain Spy was seen";
    QuietSpy* quiet = o->AddComponent<QuietSpy>();
    Marker* marker = o->AddComponent<Marker>();
    LoudSpy* loud = o->AddComponent<LoudSpy>();
    for (int pass = 0; pass < 2; ++pass) { // the second pass reads what the first one learned
        SCOPED_TRACE(pass);
        EXPECT_EQ(o->GetComponent<QuietSpy>(), quiet);
        EXPECT_EQ(o->GetComponent<LoudSpy>(), loud);
        EXPECT_EQ(o->GetComponents<Spy>(), (std::vector<Spy*>{plain, quiet, loud}));
        Listener* l = o->GetComponent<Listener>();
        ASSERT_NE(l, nullptr);
        // Listener is a second base class, so its part of a LoudSpy normally has another address
        // than the object itself. The cast makes that adjustment, and the lookup has to make the
        // same one or Heard() would be called through a wrong pointer.
        EXPECT_EQ(l, static_cast<Listener*>(loud));
        EXPECT_EQ(l->Heard(), 7);
    }
    // A component destroyed between the others: lookups still tell the rest apart.
    EXPECT_EQ(o->GetComponent<Marker>(), marker);
    Object::Destroy(marker);
    Step();
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(o->GetComponent<QuietSpy>(), quiet);
    EXPECT_EQ(o->GetComponent<LoudSpy>(), loud);
    EXPECT_EQ(o->GetComponents<Spy>(), (std::vector<Spy*>{plain, quiet, loud}));
    EXPECT_EQ(o->GetComponent<Listener>(), static_cast<Listener*>(loud));
}

TEST_F(LifecycleTest, RefReadsNullOnceItsObjectIsDestroyed) {
    Object* o = Object::Create("o");
    Ref<Object> ro(o);
    // The transform goes away with its object, so a handle to it must turn null as well, not just
    // the handle to the object.
    Ref<Transform> rt(&o->transform());
    Object::Destroy(o);
    Step();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rt);
    EXPECT_TRUE(ro == nullptr);

    // Objects made afterwards reuse the freed liveness slots; the old handles stay null.
    std::vector<Object*> later;
    for (int i = 0; i < 8; ++i)
        later.push_back(Object::Create("later"));
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rt);
    // A handle taken now must resolve to the new object, even if its slot served the destroyed one
    // before.
    Ref<Object> fresh(later.back());
    EXPECT_EQ(fresh.get(), later.back());
}

} // namespace

namespace {

class ChildFinder : public engine::Behaviour {
    ENGINE_COMPONENT(ChildFinder)
public:
    bool foundChild = false;
    // The lookup leaves out inactive children, so this becomes true only if the child already
    // counts as active while its parent is waking.
    void Awake() override { foundChild = GetComponentInChildren<Spy>() != nullptr; }
};
ENGINE_DEFINE_COMPONENT(ChildFinder)

TEST_F(LifecycleTest, AnAwakeLookingIntoItsChildrenFindsTheActiveOnes) {
    // A scene loads every object before activating: the parent wakes first, its children already
    // count as active.
    SceneManager::RegisterBuilder("ParentAndChild", [] {
        Object* p = Object::Create("p");
        p->AddComponent<ChildFinder>();
        Object::Create("c", p)->AddComponent<Spy>();
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("ParentAndChild"));
    EXPECT_TRUE(SceneManager::GetActiveScene().FindRoot("p")->GetComponent<ChildFinder>()->foundChild);
}

} // namespace

TEST_F(LifecycleTest, EveryChangeThatCanAlterAComponentLookupIsCountedAndStampedWhereItReaches) {
    Object* root = Object::Create("root");
    Object* mid = Object::Create("mid", root);
    Object* leaf = Object::Create("leaf", mid);
    Object* hidden = Object::Create("hidden", root); // inactive itself: activation passes it by
    hidden->SetActive(false);
    Object* other = Object::Create("other");
    Object* doomed = Object::Create("doomed");
    Spy* spy = nullptr;
    // Which of root, mid, leaf and hidden each change reaches (their lookups up the parents).
    const std::vector<std::tuple<const char*, std::function<void()>, bool, std::string>> steps = {
        {"a component attached", [&] { spy = mid->AddComponent<Spy>(); }, true, "-ml-"},
        {"an ancestor deactivated", [&] { root->SetActive(false); }, true, "rmlh"},
        {"and activated", [&] { root->SetActive(true); }, true, "rmlh"},
        {"re-parented", [&] { leaf->SetParent(other); }, true, "--l-"},
        {"moved to the scene that survives loads", [&] { Object::DontDestroyOnLoad(other); }, true, "--l-"},
        {"a component queued for destruction", [&] { Object::Destroy(spy); }, true, "-m--"},
        {"and removed", [&] { Step(); }, true, "-m--"},
        {"an object destroyed", [&] { Object::DestroyImmediate(doomed); }, true, "----"},
        {"a frame with no change", [&] { Step(); }, false, "----"},
        {"a move",
         [&] {
             mid->transform().SetPosition({1, 2, 3});
         },
         false, "----"},
        {"lookups", [&] { (void)root->GetComponentInChildren<Spy>(); }, false, "----"},
    };
    // The order must match the places in the reach strings, as both are read with the same index.
    const Object* tracked[] = {root, mid, leaf, hidden};
    for (const auto& [what, change, counts, reaches] : steps) {
        // Stamps are compared with the counter's value from before the change: a greater stamp
        // means this change reached the object, while an older one stays at or below it.
        // Destroying doomed moves the counter yet reaches none of the four.
        const uint64_t before = Object::lookupChanges();
        change();
        EXPECT_EQ(Object::lookupChanges() != before, counts) << what;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(tracked[i]->lookupStamp() > before, reaches[i] != '-')
                << what << ": " << tracked[i]->name;
    }
    // The spy added by the first step has been destroyed by now, so a new one is needed. The
    // counter is read after adding it, as attaching a component counts as a change itself.
    Spy* last = mid->AddComponent<Spy>();
    const uint64_t before = Object::lookupChanges();
    last->SetEnabled(false); // enabled or not, a component is found by a lookup
    EXPECT_EQ(Object::lookupChanges(), before);
}

namespace {
// Runs a change from inside its own Update, before the spies later in the list are called.
class Meddler : public Behaviour {
    ENGINE_COMPONENT(Meddler)
public:
    std::function<void()> change;
    void Update() override {
        // The exchange empties change before calling it, so it runs in one frame only and later
        // Updates do nothing.
        if (change) std::exchange(change, nullptr)();
    }
};
ENGINE_DEFINE_COMPONENT(Meddler)
} // namespace

// The frame loop calls exactly the components that are started, enabled and active at the moment
// their turn comes: a change made earlier in the same pass counts, also after entries before them
// have been removed.
TEST_F(LifecycleTest, UpdateFollowsChangesMadeEarlierInTheSamePass) {
    using Change = std::function<void(Object & parent, Object & self, Spy & spy)>;
    const Change disable = [](Object&, Object&, Spy& s) { s.SetEnabled(false); };
    const Change deactivate = [](Object&, Object& o, Spy&) { o.SetActive(false); };
    struct Case {
        const char* name;
        Change setup; // before the frame that changes it (none: the spy runs)
        Change change;
        bool after; // whether the spy runs in the frame that changes it
    };
    // Without a setup the spy is running and the change must stop it within the same frame. With
    // one, the spy has been stopped beforehand and the change must bring it back within the same
    // frame.
    const Case cases[] = {
        {"disabled", nullptr, disable, false},
        {"its object deactivated", nullptr, deactivate, false},
        {"its parent deactivated", nullptr, [](Object& p, Object&, Spy&) { p.SetActive(false); }, false},
        {"enabled", disable, [](Object&, Object&, Spy& s) { s.SetEnabled(true); }, true},
        {"its object activated", deactivate, [](Object&, Object& o, Spy&) { o.SetActive(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool compacted : {false, true}) {
            SCOPED_TRACE(compacted ? "after removals" : "no removals");
            // Each combination gets its own World, so objects from an earlier one take no part in
            // it.
            World world;
            // Entries before the meddler that go away, so that the lists are compacted under it.
            Object* doomed = Object::Create("doomed");
            doomed->AddComponent<Spy>()->label = "doomed";
            // Created before the spy, so that its Update comes first and the change is made before
            // the spy's turn in the same pass.
            Meddler* meddler = Object::Create("meddler")->AddComponent<Meddler>();
            Object* parent = Object::Create("parent");
            Object* self = Object::Create("self", parent);
            Spy* spy = self->AddComponent<Spy>();
            spy->label = "s";
            // The spy has to start before any setup disables it; otherwise enabling it later would
            // also involve its first Start.
            world.RunFrames(1, 1.f / 60.f); // everything started
            if (c.setup) c.setup(*parent, *self, *spy);
            if (compacted) Object::Destroy(doomed);
            // Destruction is deferred, so this frame is the one that removes doomed. The frames
            // measured below then run with the entry before the meddler already gone.
            world.RunFrames(1, 1.f / 60.f);
            gCalls.clear();
            world.RunFrames(1, 1.f / 60.f);
            // A frame without any change, to show the state the setup left: one Update if there
            // was no setup, none if there was.
            EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "s.Update"), c.setup ? 0 : 1);
            meddler->change = [&] { c.change(*parent, *self, *spy); };
            gCalls.clear();
            world.RunFrames(1, 1.f / 60.f);
            EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "s.Update"), c.after ? 1 : 0);
            // The change happened during Update, so the LateUpdate pass of the same frame must
            // agree with it: a spy stopped there gets neither call, one brought back gets both.
            EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "s.LateUpdate"), c.after ? 1 : 0);
        }
    }
}
