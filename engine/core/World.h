#pragma once
// The World runs the frame loop over the scenes. One World exists at a time (the game's, or a
// test's); engine services reach it through World::current().
//
// One frame (Frame(dt)):
//   1. clocks advance (real time by dt, game time by dt * timeScale, capped by maximumDeltaTime)
//   2. pending Start handlers
//   3. fixed steps, as many as game time needs (none while timeScale is 0, at most maxFixedSteps):
//        FixedUpdate, then the fixed-step hooks (physics step and contact reports)
//   4. pre-update hooks (input), pending Start handlers
//   5. Update
//   6. routines whose waits are over (next frame, game/real seconds, until/while)
//   7. post-update hooks (navigation agents, animators)
//   8. LateUpdate
//   9. render hooks, then OnGUI
//  10. routines waiting for the end of the frame
//  11. deferred destroys, then a requested scene load
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

struct TimeState {
    double time = 0;      // game time
    double fixedTime = 0; // game time of the last fixed step
    double realtime = 0;  // real time since start
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int pauseHolds = 0; // while > 0 game time stands still whatever the time scale (an ad on screen)
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    int maxFixedSteps = 8;
    long frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

/// Anything a subsystem keeps per World (physics world, navmesh, audio mixer, asset caches).
class WorldModule {
public:
    virtual ~WorldModule() = default;
};

enum class HookPhase { FixedStep, PreUpdate, PostUpdate, Render, FrameEnd };

class RoutineScheduler;
class AssetStore;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();
    /// Increases every time a World is created; lets static caches notice a new World.
    static uint64_t generation();

    /// Runs one frame whose real duration is `dt` seconds.
    void Frame(float dt);
    /// Runs `frames` frames of `dt` seconds each.
    void RunFrames(int frames, float dt);

    TimeState& time() { return time_; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    Scene& templateScene() { return *templates_; }
    RoutineScheduler& routines() { return *routines_; }

    /// Hooks are called in (order, registration) order within their phase.
    using HookId = uint64_t;
    HookId AddHook(HookPhase phase, int order, std::function<void()> fn);
    void RemoveHook(HookId id);

    template <class M>
    M& module() {
        const size_t id = ModuleId<M>();
        if (id < modules_.size() && modules_[id]) return static_cast<M&>(*modules_[id]);
        auto m = std::make_unique<M>(); // its constructor may create other modules
        M* raw = m.get();
        if (modules_.size() <= id) modules_.resize(id + 1);
        modules_[id] = std::move(m);
        moduleOrder_.push_back(id);
        return *raw;
    }
    template <class M>
    M* findModule() {
        const size_t id = ModuleId<M>();
        return id < modules_.size() ? static_cast<M*>(modules_[id].get()) : nullptr;
    }

    /// Replaces the active scene by a new, empty one (objects in it get OnDisable/OnDestroy).
    Scene& ResetActiveScene(const std::string& name, int buildIndex);
    /// Makes `next` (already built, not yet activated) the active scene: the old one is torn down,
    /// then every root of `next` is activated in order (Awake/OnEnable of all before any Start).
    void ActivateScene(std::unique_ptr<Scene> next);
    /// Where Object::Create puts new root objects (the active scene unless a loader says otherwise).
    Scene& creationScene() { return creationScene_ ? *creationScene_ : *active_; }
    Scene* SetCreationScene(Scene* s) { return std::exchange(creationScene_, s); }
    /// Requests a scene change at the end of this frame.
    void RequestSceneLoad(std::function<void()> load) { pendingLoad_ = std::move(load); }

    /// Every live object in the active and the persistent scene, roots in order, depth first.
    template <class F>
    void ForEachObject(F&& f, bool includeInactive = false) {
        for (Scene* s : {active_.get(), persistent_.get()})
            for (auto& r : s->roots())
                Walk(*r, f, includeInactive);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachObject(
            [&](Object& o) {
                for (auto& c : o.components())
                    if (auto* t = ComponentCast<T>(c.get());
                        t && !c->destroyQueued_ && (includeInactive || c->enabled()))
                        out.push_back(t);
            },
            includeInactive);
        return out;
    }
    Object* FindWithTag(const std::string& tag);

    // --- internals used by Object and Component -------------------------------------------
    void RegisterCallbacks(Component& c);
    void UnregisterCallbacks(Component& c);
    /// Keeps the run flags of c's entries in the callback lists in step with c's started, enabled
    /// and active-in-hierarchy state; called whenever one of them changes (for every component of
    /// `o` in the second form).
    void SyncCallbackFlags(Component& c);
    void SyncCallbackFlags(Object& o);
    void QueueStart(Component& c);
    void QueueDestroy(Object& o);
    void QueueDestroy(Component& c);
    /// While > 0, new objects and components are built without running Awake/OnEnable.
    int constructing = 0;
    /// OnDisable / OnDestroy for a subtree about to be freed.
    void RunDestroyHandlers(Object& o);

private:
    template <class F>
    static void Walk(Object& o, F& f, bool includeInactive) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        f(o);
        for (size_t i = 0; i < o.childCount(); ++i)
            Walk(*o.child(i), f, includeInactive);
    }
    void RunPendingStarts();
    void RunCallbacks(int list);
    void RunHooks(HookPhase phase);
    void ProcessDestroys();
    void CompactLists();

    TimeState time_;
    std::unique_ptr<Scene> active_, persistent_, templates_;
    std::unique_ptr<RoutineScheduler> routines_;
    struct Hook {
        HookId id;
        HookPhase phase;
        int order;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    HookId nextHook_ = 0;
    // Modules by a small id per module type (looked up on every query and system call, so no map),
    // and the order they were made in, for tearing them down in reverse.
    static size_t NextModuleId() {
        static size_t next = 0;
        return next++;
    }
    template <class M>
    static size_t ModuleId() {
        static const size_t id = NextModuleId();
        return id;
    }
    std::vector<std::unique_ptr<WorldModule>> modules_;
    std::vector<size_t> moduleOrder_;
    std::vector<Component*> lists_[4];
    // One flag per entry of lists_: its component is started, enabled and on an object active in
    // the hierarchy. The callback loop reads these instead of every component and its object.
    std::vector<uint8_t> runFlags_[4];
    bool listsDirty_ = false;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> spareStarts_; // storage for the next batch of starts
    std::vector<Ref<Object>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::function<void()> pendingLoad_;
    World* previous_ = nullptr;
    Scene* creationScene_ = nullptr;
};

} // namespace engine
