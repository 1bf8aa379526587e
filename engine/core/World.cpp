/*
 * Drives a World frame by frame and carries out its destroys and scene changes; Time and
 * Application are thin fronts over state kept mostly in the current World. Components sit in four
 * callback lists with parallel run flags, and RunCallbacks goes by those flags alone, so they must
 * be synced whenever a component starts or its active state changes. Removal leaves a null in the
 * list, which CompactLists squeezes out at the end of Frame. Queued destroys wait for
 * ProcessDestroys, followed by a requested scene load. Worlds nest: the newest is current, and its
 * destructor brings back the previous one.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
World* gCurrent = nullptr;
// Goes up with each World constructed and never down, so comparing a stored value shows whether
// another World has been made since.
std::atomic<uint64_t> gGeneration{0};
} // namespace

// Looks at the roots alone, not at their children; among equal names the first in the list wins.
Object* Scene::FindRoot(const std::string& n) const {
    for (auto& r : roots_)
        if (r->name == n) return r.get();
    return nullptr;
}

World::World()
    : active_(std::make_unique<Scene>("Untitled", -1, true)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, true)),
      templates_(std::make_unique<Scene>("Templates", -1, false)),
      routines_(std::make_unique<RoutineScheduler>()) {
    // Worlds must be destroyed in the reverse order of their construction. Were an outer one to go
    // first, the inner one's destructor would make a dead World current.
    previous_ = gCurrent;
    gCurrent = this;
    ++gGeneration;
}

World::~World() {
    // Scenes go first (their components may talk to modules), then routines, then modules in
    // reverse order of creation.
    {
        auto kill = [](Scene& s) {
            for (auto& r : s.roots_)
                if (r->activeInHierarchy()) r->Deactivate();
        };
        // Both scenes are deactivated before the first OnDestroy, and the roots are cleared only
        // after the last one, so a handler can still reach objects of either scene. The template
        // scene is not live and is simply cleared.
        kill(*active_);
        kill(*persistent_);
        for (Scene* s : {active_.get(), persistent_.get()})
            for (auto& r : s->roots_) {
                r->ForEachDepthFirst([](Object& o) {
                    for (auto& c : o.components_)
                        if (c->awoken_) {
                            // Cleared before the call, so OnDestroy can't run a second time for
                            // this component.
                            c->awoken_ = false;
                            c->OnDestroy();
                        }
                });
            }
        active_->roots_.clear();
        persistent_->roots_.clear();
        templates_->roots_.clear();
    }
    routines_.reset();
    for (auto it = moduleOrder_.rbegin(); it != moduleOrder_.rend(); ++it)
        modules_[*it].reset();
    gCurrent = previous_;
}

// Needs a World to exist, as the pointer is not checked; code that may run without one uses
// currentOrNull.
World& World::current() {
    return *gCurrent;
}
World* World::currentOrNull() {
    return gCurrent;
}
uint64_t World::generation() {
    return gGeneration.load();
}

World::HookId World::AddHook(HookPhase phase, int order, std::function<void()> fn) {
    const HookId id = ++nextHook_;
    hooks_.push_back({id, phase, order, std::move(fn)});
    // Sorted by phase, then by order. The stable sort keeps equal hooks in the order they were
    // added: orders 0, 10, 0 within a phase run as first, third, second.
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

// An id that is no longer there is ignored.
void World::RemoveHook(HookId id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

void World::RunHooks(HookPhase phase) {
    // Goes by index and reads the size each turn, because a hook that adds another may move the
    // vector's storage. The copied function stays alive even if the hook removes itself.
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) {
            auto fn = hooks_[i].fn; // a hook may add or remove hooks
            fn();
        }
}

void World::RegisterCallbacks(Component& c) {
    // Bit k of callbacks_ asks for list k: 0 Update, 1 FixedUpdate, 2 LateUpdate, 3 OnGUI. A mask
    // of 5 (binary 101) puts the component in lists 0 and 2. A slot of -1 means not listed, so
    // registering twice adds nothing.
    for (int k = 0; k < 4; ++k)
        if ((c.callbacks_ & (1u << k)) && c.slots_[k] < 0) {
            c.slots_[k] = static_cast<int>(lists_[k].size());
            lists_[k].push_back(&c);
            runFlags_[k].push_back(0);
        }
    SyncCallbackFlags(c);
}

// Call this after any change to started_ or to the active and enabled state; until then
// RunCallbacks acts on the old flag. A flag is written only if the slot still holds this
// component.
void World::SyncCallbackFlags(Component& c) {
    if (!c.callbacks_) return;
    const uint8_t run = c.started_ && c.isActiveAndEnabled();
    for (int k = 0; k < 4; ++k) {
        const int s = c.slots_[k];
        if (s >= 0 && static_cast<size_t>(s) < lists_[k].size() && lists_[k][s] == &c) runFlags_[k][s] = run;
    }
}

// Covers the components of this object, not those of its children.
void World::SyncCallbackFlags(Object& o) {
    for (auto& c : o.components_)
        SyncCallbackFlags(*c);
}

// Nulls the entry instead of erasing it, since RunCallbacks may be walking the list and its
// indexes must not shift. The zero flag keeps the null from being called.
void World::UnregisterCallbacks(Component& c) {
    for (int k = 0; k < 4; ++k)
        if (c.slots_[k] >= 0) {
            lists_[k][c.slots_[k]] = nullptr;
            runFlags_[k][c.slots_[k]] = 0;
            c.slots_[k] = -1;
            listsDirty_ = true;
        }
}

// Closes the gaps and keeps the order: [A, null, B] becomes [A, B], with B's slot going from 2 to
// 1. Flags move along with their entries. It must not run during RunCallbacks, whose index would
// then point at the wrong component.
void World::CompactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    for (int k = 0; k < 4; ++k) {
        auto& l = lists_[k];
        auto& f = runFlags_[k];
        size_t out = 0;
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i]) {
                l[i]->slots_[k] = static_cast<int>(out);
                f[out] = f[i];
                l[out++] = l[i];
            }
        l.resize(out);
        f.resize(out);
    }
}

// startQueued_ keeps a component from being queued twice, and started_ from being started again.
void World::QueueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    pendingStarts_.emplace_back(&c);
}

// Loops until the queue is empty, so components queued by a Start handler are started in the same
// call.
void World::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        // The batch takes the queue's storage and leaves the queue the spare one, so queueing
        // starts allocates nothing once both have grown (a nested run finds the spare taken).
        std::vector<Ref<Component>> batch;
        batch.swap(spareStarts_);
        batch.clear();
        batch.swap(pendingStarts_);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared even if the component is then passed over as inactive or disabled, so that
            // it can be queued again later.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled() || c->destroyQueued_) continue;
            // Set and synced before Start, because the handler may disable or destroy the
            // component; c is not touched after the call.
            c->started_ = true;
            SyncCallbackFlags(*c);
            c->Start();
        }
        batch.clear();
        // Keeps the larger of the two buffers for the next batch.
        if (batch.capacity() > spareStarts_.capacity()) spareStarts_.swap(batch);
    }
}

void World::RunCallbacks(int list) {
    // The flags say which entries to call (started, enabled, active; none for a removed entry), so
    // the components that are skipped are not read. A callback may change flags further on.
    auto& l = lists_[list];
    auto& run = runFlags_[list];
    // The length is taken once, so components registered by a callback wait for the next run of
    // this list. Indexing through the vector references stays valid when such a registration makes
    // the lists grow.
    const size_t n = l.size();
    // A long list's components and objects are mostly out of the caches by their turn. Handlers
    // mostly read their own fields and their object's transform: the component two entries on
    // starts loading, and the transform of the next one, whose component started loading a turn
    // ago. Only hints, for entries flagged now: the flags are read
    // again when their turn comes. A short list stays in the caches from frame to frame.
    constexpr size_t kFetchAheadFrom = 512;
    const bool fetchAhead = n >= kFetchAheadFrom;
    for (size_t i = 0; i < n; ++i) {
        if (fetchAhead && i + 2 < n && run[i + 2]) Prefetch(l[i + 2], 128);
        if (fetchAhead && i + 1 < n && run[i + 1])
            Prefetch(&l[i + 1]->object_->transform_, sizeof(Transform));
        if (!run[i]) continue;
        Component* c = l[i];
        switch (list) {
        case 0:
            c->Update();
            break;
        case 1:
            c->FixedUpdate();
            break;
        case 2:
            c->LateUpdate();
            break;
        case 3:
            c->OnGUI();
            break;
        }
    }
}

void World::Frame(float dt) {
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.realtime += dt;
    // The clamp comes before the scale: with a maximum of 0.1 and a scale of 2, a dt of 0.5 gives
    // 0.2. A hold gives 0 without touching timeScale, and realtime has already advanced by the
    // full dt.
    const float scaled = t.pauseHolds > 0 ? 0.f : std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.deltaTime = scaled;
    t.time += scaled;

    // Before the fixed steps, so that a component's Start precedes its first FixedUpdate. The
    // second call, after PreUpdate, does the same for Update with components queued in between.
    RunPendingStarts();

    t.fixedAccumulator += scaled;
    int steps = 0;
    // Runs whole steps and carries the rest over: a step of 0.02 and 0.05 accumulated give two
    // steps and leave about 0.01. The 1e-9 lets a step run that rounding left just short. The test
    // for a positive step prevents an endless loop at zero.
    while (t.fixedDeltaTime > 0 && t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime) {
        if (steps == t.maxFixedSteps) {
            t.fixedAccumulator = 0; // too far behind: drop the rest rather than spiral
            break;
        }
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        // While this is set, Time::time() and Time::deltaTime() report the fixed clock, to
        // callbacks and physics hooks alike.
        t.inFixedStep = true;
        RunCallbacks(1);
        RunHooks(HookPhase::FixedStep);
        t.inFixedStep = false;
        ++steps;
    }

    RunHooks(HookPhase::PreUpdate);
    RunPendingStarts();
    RunCallbacks(0);
    routines_->ResumeAfterUpdate();
    RunHooks(HookPhase::PostUpdate);
    RunCallbacks(2);
    RunHooks(HookPhase::Render);
    RunCallbacks(3);
    routines_->ResumeEndOfFrame();
    RunHooks(HookPhase::FrameEnd);
    ProcessDestroys();
    if (pendingLoad_) {
        // Moved out and nulled before the call, so a load requested while this one runs is kept
        // for the end of the next frame.
        auto load = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        load();
    }
    CompactLists();
}

void World::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        Frame(dt);
}

// Only marks and queues; the object stays in memory until ProcessDestroys. The queue holds Refs,
// so an entry whose object has been destroyed by then is skipped.
void World::QueueDestroy(Object& o) {
    o.destroyQueued_ = true;
    ++Object::lookupChanges_; // caches that check destroyQueued() (ChildComponentCache) look again
    o.StampSubtrees();
    destroyObjects_.emplace_back(&o);
}

void World::QueueDestroy(Component& c) {
    c.destroyQueued_ = true;
    c.object().LookupsChanged();
    destroyComponents_.emplace_back(&c);
}

// Runs handlers and detaches components from lists and routines but frees nothing; the caller
// removes the object afterwards. Deactivation comes first, while the subtree is still registered.
void World::RunDestroyHandlers(Object& o) {
    World& w = *this;
    if (o.activeInHierarchy()) o.Deactivate();
    o.ForEachDepthFirst([&](Object& x) {
        for (auto& c : x.components_) {
            w.UnregisterCallbacks(*c);
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) w.routines().StopAll(*b);
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    });
}

void Object::DestroyImmediate(Object* o) {
    if (!o) return;
    World& w = World::current();
    o->destroyQueued_ = true;
    ++lookupChanges_;
    o->StampSubtrees(); // its ancestors' lookups lose it
    w.RunDestroyHandlers(*o);
    // Looked up after the handlers have run, so if one of them moved the object, the list searched
    // is that of its new parent or scene.
    auto& from = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == o) {
            // Taken out of the list before it is freed, so the list no longer contains the object
            // when its destructor runs.
            auto doomed = std::move(*it);
            from.erase(it);
            break; // doomed's destructor frees the subtree
        }
}

void World::ProcessDestroys() {
    // OnDisable and OnDestroy handlers may queue more destroys, so this repeats until both queues
    // are empty. Each batch is moved out first, so new entries don't disturb the loop over it.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            Object& o = c->object();
            // The flag is cleared before the handler, so OnDisable is called once for each
            // OnEnable.
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
            UnregisterCallbacks(*c);
            if (auto* b = dynamic_cast<Behaviour*>(c)) routines_->StopAll(*b);
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
            for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
                if (it->get() == c) {
                    auto doomed = std::move(*it);
                    // componentKeys_ runs parallel to components_, so the same index goes from
                    // both. The index has to be worked out before the erase below invalidates the
                    // iterator.
                    o.componentKeys_.erase(o.componentKeys_.begin() + (it - o.components_.begin()));
                    o.components_.erase(it);
                    o.LookupsChanged();
                    doomed->lifetime_.End();
                    break;
                }
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& r : objs)
            if (Object* o = r.get()) Object::DestroyImmediate(o);
    }
}

// The new empty scene is in place before the old one's handlers run. All of those handlers finish
// before the first old object is freed.
Scene& World::ResetActiveScene(const std::string& name, int buildIndex) {
    auto old = std::move(active_);
    active_ = std::make_unique<Scene>(name, buildIndex, true);
    for (auto& r : old->roots_)
        if (r) RunDestroyHandlers(*r);
    old->roots_.clear();
    return *active_;
}

// Tears down the old scene completely before activating the new one, so no new root is activated
// while old objects still exist.
void World::ActivateScene(std::unique_ptr<Scene> next) {
    auto old = std::move(active_);
    active_ = std::move(next);
    for (auto& r : old->roots_)
        if (r) RunDestroyHandlers(*r);
    old->roots_.clear();
    // A snapshot: an Awake may move its root to the persistent scene (DontDestroyOnLoad) or add
    // roots, and every root that was loaded must still be activated once.
    std::vector<Object*> roots;
    roots.reserve(active_->roots_.size());
    for (auto& r : active_->roots_)
        roots.push_back(r.get());
    for (Object* r : roots)
        r->UpdateActiveState();
}

// Returns the first match in visiting order, though the walk still passes over the remaining
// objects.
Object* World::FindWithTag(const std::string& tag) {
    Object* found = nullptr;
    ForEachObject([&](Object& o) {
        if (!found && o.tag == tag) found = &o;
    });
    return found;
}

// --- Time ---------------------------------------------------------------------------------------

double Time::time() {
    auto& t = World::current().time();
    return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::deltaTime() {
    auto& t = World::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::current().time().unscaledDeltaTime;
}
double Time::realtimeSinceStartup() {
    return World::current().time().realtime;
}
// Holds are counted, so two of them need two releases. A release without a hold stays at 0 and
// can't cancel a later hold.
void Time::HoldPause(bool hold) {
    int& holds = World::current().time().pauseHolds;
    holds = hold ? holds + 1 : std::max(0, holds - 1);
}

bool Time::pauseHeld() {
    return World::current().time().pauseHolds > 0;
}

float Time::timeScale() {
    return World::current().time().timeScale;
}
// A negative scale becomes 0, so game time can stand still but not run backwards.
void Time::SetTimeScale(float s) {
    World::current().time().timeScale = std::max(0.f, s);
}
float Time::fixedDeltaTime() {
    return World::current().time().fixedDeltaTime;
}
// A step of zero or less turns fixed steps off, through the test in World::Frame.
void Time::SetFixedDeltaTime(float s) {
    World::current().time().fixedDeltaTime = s;
}
double Time::fixedTime() {
    return World::current().time().fixedTime;
}
long Time::frameCount() {
    return World::current().time().frameCount;
}
bool Time::inFixedTimeStep() {
    return World::current().time().inFixedStep;
}

// --- Application --------------------------------------------------------------------------------

namespace {
// The application's settings. The program sets them before any World exists (the launch
// settings); each World starts with a copy of those and keeps its own changes, so a World never
// sees what an earlier World changed.
struct AppSettings {
    int targetFrameRate = -1;
    std::string dataPath = ".";
    int screenW = 1280, screenH = 720;
    bool headless = true;
};
AppSettings& Launch() { // a function's static: set-up code may run before other statics
    static AppSettings settings;
    return settings;
}
std::atomic<bool> gQuitRequested{false}; // set from signal handlers too

// The copy is taken when the module is constructed; launch settings changed afterwards don't reach
// it.
struct AppState : WorldModule {
    AppSettings settings = Launch();
};

// The same setter thus changes the launch settings before a World exists and that World's own copy
// afterwards.
AppSettings& App() {
    if (World* w = World::currentOrNull()) return w->module<AppState>().settings;
    return Launch();
}
} // namespace

int Application::targetFrameRate() {
    return App().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    App().targetFrameRate = fps;
}
// The reference points into the current World's settings, so don't keep it past that World or a
// change of the path.
const std::string& Application::PersistentDataPath() {
    return App().dataPath;
}
void Application::SetPersistentDataPath(std::string p) {
    App().dataPath = std::move(p);
}
int Application::screenWidth() {
    return App().screenW;
}
int Application::screenHeight() {
    return App().screenH;
}
void Application::SetScreenSize(int w, int h) {
    App().screenW = w;
    App().screenH = h;
}
bool Application::isHeadless() {
    return App().headless;
}
void Application::SetHeadless(bool h) {
    App().headless = h;
}
namespace {
// Outside AppSettings, so it is shared by all Worlds and outlives them.
bool gFullScreen = false;
}
bool Application::fullScreen() {
    return gFullScreen;
}
void Application::SetFullScreen(bool on) {
    gFullScreen = on;
}
Event<bool>& Application::onPause() {
    static Event<bool> e;
    return e;
}
Event<>& Application::onQuit() {
    static Event<> e;
    return e;
}
// Event listeners hear of a pause before the components do; NotifyQuit goes the other way round,
// components first.
void Application::NotifyPause(bool paused) {
    onPause().Invoke(paused);
    if (World* w = World::currentOrNull())
        w->ForEachObject([&](Object& o) {
            for (auto& c : o.components())
                if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
        });
}
void Application::NotifyQuit() {
    if (World* w = World::currentOrNull())
        w->ForEachObject([&](Object& o) {
            for (auto& c : o.components())
                if (c->isActiveAndEnabled()) c->OnApplicationQuit();
        });
    onQuit().Invoke();
}
// Just sets an atomic flag and touches no World, so it can be called when none exists.
void Application::RequestQuit() {
    gQuitRequested = true;
}
bool Application::quitRequested() {
    return gQuitRequested;
}

} // namespace engine
