#include "engine/anim/Animator.h"

#include <array>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <cstring>
#include <filesystem>
#include <unordered_set>

namespace engine {

ENGINE_DEFINE_COMPONENT(Animator)

namespace {
// One copy of each controller value ever requested; the set never shrinks, so references stay.
const std::string& Interned(const std::string& s) {
    static auto* set = new std::unordered_set<std::string>;
    return *set->insert(s).first;
}
} // namespace

/// The World's list of enabled animators, evaluated once per frame after Update.
class AnimatorSystem : public WorldModule {
public:
    ~AnimatorSystem() override {
        for (Animator* a : list_)
            if (a) a->slot_ = -1;
    }

    static AnimatorSystem& Of(World& w) {
        AnimatorSystem& s = w.module<AnimatorSystem>();
        if (!s.hooked_) {
            s.hooked_ = true;
            w.AddHook(HookPhase::PostUpdate, 100, [&s] { s.EvaluateAll(); });
        }
        return s;
    }

    void Add(Animator& a) {
        if (a.slot_ >= 0) return;
        a.slot_ = static_cast<int>(list_.size());
        list_.push_back(&a);
    }
    void Remove(Animator& a) {
        if (a.slot_ < 0 || a.slot_ >= static_cast<int>(list_.size()) || list_[a.slot_] != &a) return;
        list_[a.slot_] = nullptr;
        a.slot_ = -1;
        holes_ = true;
    }

    void EvaluateAll() {
        // Animators enabled during this pass join at the end and run too; removed ones leave holes.
        // Each animator's data is scattered over the heap and mostly out of the caches by now:
        // fetch the animator two ahead, then the path and bones of the next one.
        for (size_t i = 0; i < list_.size(); ++i) {
            if (i + 2 < list_.size()) Prefetch(list_[i + 2], sizeof(Animator));
            if (i + 1 < list_.size())
                if (const Animator* next = list_[i + 1]) {
                    Prefetch(next->controller.data(), next->controller.size());
                    Prefetch(next->liveBones_.data(), next->liveBones_.size() * sizeof(Transform*));
                    Prefetch(next->playback_.get(), 64);
                }
            Animator* a = list_[i];
            if (!a) continue;
            const float dt = a->updateMode == Animator::UpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                                 : Time::deltaTime();
            a->Evaluate(dt);
        }
        if (holes_) {
            size_t n = 0;
            for (Animator* a : list_)
                if (a) {
                    a->slot_ = static_cast<int>(n);
                    list_[n++] = a;
                }
            list_.resize(n);
            holes_ = false;
        }
    }

private:
    std::vector<Animator*> list_;
    bool hooked_ = false;
    bool holes_ = false;
};

void Animator::EvaluateAll(World& world) {
    if (auto* s = world.findModule<AnimatorSystem>()) s->EvaluateAll();
}

void Animator::OnEnable() {
    if (everEnabled_ && playback_) playback_->ResetState();
    everEnabled_ = true;
    AnimatorSystem::Of(World::current()).Add(*this);
}

void Animator::OnDisable() {
    if (World* w = World::currentOrNull())
        if (auto* s = w->findModule<AnimatorSystem>()) s->Remove(*this);
}

void Animator::OnDestroy() {
    OnDisable();
}

AnimatorPlayback* Animator::playback() {
    if (requested_ ? controller == *requested_ : controller.empty())
        return playback_.get(); // also null after a failed load
    requested_ = &Interned(controller);
    playback_.reset();
    bound_ = false;
    if (controller.empty()) return nullptr;
    std::string path = controller;
    if (std::filesystem::path(path).is_relative()) path = AssetsDir() + "/" + path;
    try {
        playback_ = std::make_unique<AnimatorPlayback>(AnimatorController::Load(path));
    } catch (const std::exception& e) {
        Log::Error(std::string("Animator on '") + object().name + "': " + e.what());
    }
    return playback_.get();
}

int Animator::ParameterId(std::string_view n) {
    auto* p = playback();
    return p ? p->ParameterId(n) : -1;
}
void Animator::SetBool(int id, bool v) {
    if (playback_) playback_->SetBool(id, v);
}
void Animator::SetInteger(int id, int v) {
    if (playback_) playback_->SetInteger(id, v);
}
void Animator::SetFloat(int id, float v) {
    if (playback_) playback_->SetFloat(id, v);
}
void Animator::SetTrigger(int id) {
    if (playback_) playback_->SetTrigger(id);
}
void Animator::ResetTrigger(int id) {
    if (playback_) playback_->ResetTrigger(id);
}
void Animator::SetBool(std::string_view n, bool v) {
    if (auto* p = playback()) p->SetBool(n, v);
}
void Animator::SetInteger(std::string_view n, int v) {
    if (auto* p = playback()) p->SetInteger(n, v);
}
void Animator::SetFloat(std::string_view n, float v) {
    if (auto* p = playback()) p->SetFloat(n, v);
}
void Animator::SetTrigger(std::string_view n) {
    if (auto* p = playback()) p->SetTrigger(n);
}
void Animator::ResetTrigger(std::string_view n) {
    if (auto* p = playback()) p->ResetTrigger(n);
}
bool Animator::GetBool(std::string_view n) {
    auto* p = playback();
    return p && p->GetBool(n);
}
int Animator::GetInteger(std::string_view n) {
    auto* p = playback();
    return p ? p->GetInteger(n) : 0;
}
float Animator::GetFloat(std::string_view n) {
    auto* p = playback();
    return p ? p->GetFloat(n) : 0.f;
}
std::string Animator::currentStateName() {
    auto* p = playback();
    return p ? p->currentStateName() : std::string();
}

int Animator::boundBones() const {
    int n = 0;
    for (const auto& b : bones_)
        if (b) ++n;
    return n;
}

namespace {
Transform* FindBone(Object& o, const std::string& name) {
    if (o.name == name) return &o.transform();
    for (size_t i = 0; i < o.childCount(); ++i)
        if (Transform* t = FindBone(*o.child(i), name)) return t;
    return nullptr;
}
} // namespace

void Animator::Bind() {
    const AnimatorController& c = playback_->controller();
    const size_t n = c.bones.size();
    bones_.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i)
        bones_[i] = FindBone(object(), c.bones[i]);
    // The rest pose: kept from the original when this animator is a copy, else taken from the bones.
    if (bindPositions.size() != n || bindRotations.size() != n) {
        bindPositions.assign(n, Vec3(0));
        bindRotations.assign(n, Quat(1, 0, 0, 0));
        for (size_t i = 0; i < n; ++i) {
            if (Transform* t = bones_[i].get()) {
                bindPositions[i] = t->localPosition();
                bindRotations[i] = t->localRotation();
            }
        }
    }
    movesPosition_.assign(c.bonePositions.begin(), c.bonePositions.end());
    bind_.resize(n);
    for (size_t i = 0; i < n; ++i)
        bind_[i] = {bindRotations[i], bindPositions[i]};
    liveBones_.assign(n, nullptr);
    liveAt_ = ~uint64_t{0};
    bound_ = true;
}

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The pose an evaluation computes and writes to the bones at once: one buffer that every animator
// uses in turn, so it stays in the cache from one animator to the next.
std::span<BonePose> PoseScratch(size_t bones) {
    static auto* pose = new std::vector<BonePose>;
    if (pose->size() < bones) pose->resize(bones);
    return {pose->data(), bones};
}
} // namespace

void Animator::Evaluate(float dt) {
    AnimatorPlayback* p = playback();
    if (!p) return;
    if (!bound_) Bind();
    if (const uint64_t ended = LifetimesEnded(); ended != liveAt_) {
        for (size_t i = 0; i < bones_.size(); ++i)
            liveBones_[i] = bones_[i].get();
        liveAt_ = ended;
    }
    // The bones are written last; fetch them while the pose is computed.
    for (Transform* b : liveBones_) {
        const char* t = reinterpret_cast<const char*>(b);
        __builtin_prefetch(t);
        __builtin_prefetch(t + 64);
    }
    p->Update(dt);
    const std::span<BonePose> pose = PoseScratch(bind_.size());
    p->EvaluatePose(bind_, pose);
    for (size_t i = 0; i < liveBones_.size(); ++i) {
        Transform* t = liveBones_[i];
        if (!t) continue;
        // A bone that keeps its local pose is left alone: writing it would only mark it and
        // everything below it as moved.
        const BonePose& b = pose[i];
        if (!SameBits(glm::normalize(b.rotation), t->localRotation())) t->SetLocalRotation(b.rotation);
        if (movesPosition_[i] && !SameBits(b.position, t->localPosition())) t->SetLocalPosition(b.position);
    }
    if (!p->firedEvents().empty()) Dispatch(p->firedEvents());
}

void Animator::Dispatch(std::span<const AnimationEvent* const> fired) {
    // Handlers may change this animator (disable it, reset it, even give it another controller), so
    // work from a copy of the list and hold on to the asset the events live in. The copy and the
    // receivers stay on the stack unless there are many.
    constexpr size_t kInline = 8;
    std::array<const AnimationEvent*, kInline> inlineEvents;
    std::vector<const AnimationEvent*> manyEvents;
    std::span<const AnimationEvent* const> events;
    if (fired.size() <= kInline) {
        std::copy(fired.begin(), fired.end(), inlineEvents.begin());
        events = {inlineEvents.data(), fired.size()};
    } else {
        manyEvents.assign(fired.begin(), fired.end());
        events = manyEvents;
    }
    std::shared_ptr<const AnimatorController> keep = playback_->controllerPtr();
    Lifetime::Watcher alive = lifetime().Watch();
    using Receiver = std::pair<Ref<Component>, AnimationEventReceiver*>;
    std::array<Receiver, kInline> inlineReceivers;
    std::vector<Receiver> manyReceivers;
    for (const AnimationEvent* e : events) {
        size_t count = 0;
        manyReceivers.clear();
        for (const auto& c : object().components())
            if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get()); r && !c->destroyQueued()) {
                if (count < kInline)
                    inlineReceivers[count] = {Ref<Component>(c.get()), r};
                else
                    manyReceivers.emplace_back(c.get(), r);
                ++count;
            }
        for (size_t i = 0; i < count; ++i) {
            auto& [ref, r] = i < kInline ? inlineReceivers[i] : manyReceivers[i - kInline];
            if (!ref) continue;
            r->OnAnimationEvent(*e);
            if (alive.expired()) return;
        }
        if (!isActiveAndEnabled()) return; // a handler switched this animator off: no further events
    }
}

} // namespace engine
