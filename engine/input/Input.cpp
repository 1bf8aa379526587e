/*
 * Turns queued input events into a per-frame snapshot of keys, mouse and touches that the static
 * queries read. Post only appends to the queue; BeginFrame clears last frame's edges, retires
 * finished touches and then applies the queue in order, so queries give the same answers until the
 * next BeginFrame. One process-wide State backs it all, and reaching it through S() installs the
 * hook that runs BeginFrame in the current World. Key capture sits beside that state as a filter
 * on the key queries.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"

#include <algorithm>
#include <bitset>
#include <vector>

namespace engine {

namespace {

constexpr size_t kKeys = size_t(KeyCode::Count);

struct FingerState {
    Touch touch;
    bool endPending = false; ///< lifted in the frame it came down: reported as Ended one frame later
    TouchPhase endPhase = TouchPhase::Ended;
};

// The held bits and mouse position carry over between frames, while the down and up bits and
// scroll cover a single frame.
struct State {
    std::bitset<kKeys> held, down, up;
    std::bitset<Input::MouseButtons> mouseHeld, mouseDown, mouseUp;
    Vec2 mouse{0.f};
    Vec2 scroll{0.f};
    std::vector<FingerState> fingers;
    std::vector<InputEvent> queue;
};

State& Raw() {
    static State s;
    return s;
}

// Hooks BeginFrame into the World's pre-update phase; made on the first use of input in a World,
// which starts from a clean state.
struct InputModule : WorldModule {
    World* world;
    World::HookId hook;
    InputModule() : world(&World::current()) {
        // Uses Raw() because the module is not registered until this constructor returns; S()
        // would find none and construct another without end. Events queued before this point are
        // dropped.
        Raw() = State{};
        hook = world->AddHook(HookPhase::PreUpdate, 0, [] { Input::BeginFrame(); });
    }
};

State& S() {
    if (World* w = World::currentOrNull(); w && !w->findModule<InputModule>()) w->module<InputModule>();
    return Raw();
}

// Maps out-of-range codes to 0, a bit Apply never sets, so queries for them read false.
size_t KeyIndex(KeyCode k) {
    const int i = int(k);
    return i > 0 && i < int(KeyCode::Count) ? size_t(i) : 0;
}

// Must precede bitset indexing, since operator[] does no bounds check.
bool ValidButton(int b) {
    return b >= 0 && b < Input::MouseButtons;
}

// Finds the live touch for an id. Finished or finishing entries are skipped, so a reused id gets
// its own entry while the old one is still being reported.
FingerState* Finger(State& s, int id) {
    for (FingerState& f : s.fingers)
        if (f.touch.fingerId == id && !f.endPending && f.touch.phase != TouchPhase::Ended &&
            f.touch.phase != TouchPhase::Canceled)
            return &f;
    return nullptr;
}

void Apply(State& s, const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::KeyDown:
        // A repeated KeyDown for a held key adds no new press. Down and up within one batch leave
        // held false but both edge bits set, so a quick tap is still seen.
        if (size_t k = KeyIndex(e.key); k && !s.held[k]) s.held[k] = s.down[k] = true;
        break;
    case T::KeyUp:
        if (size_t k = KeyIndex(e.key); k && s.held[k]) {
            s.held[k] = false;
            s.up[k] = true;
        }
        break;
    case T::MouseDown:
        s.mouse = e.position;
        if (ValidButton(e.button) && !s.mouseHeld[size_t(e.button)])
            s.mouseHeld[size_t(e.button)] = s.mouseDown[size_t(e.button)] = true;
        break;
    case T::MouseUp:
        s.mouse = e.position;
        if (ValidButton(e.button) && s.mouseHeld[size_t(e.button)]) {
            s.mouseHeld[size_t(e.button)] = false;
            s.mouseUp[size_t(e.button)] = true;
        }
        break;
    case T::MouseMove:
        s.mouse = e.position;
        break;
    case T::MouseWheel:
        s.scroll += e.position;
        break;
    case T::TouchBegan:
        if (FingerState* f = Finger(s, e.fingerId)) {
            // A finger that comes down again without having been lifted: treat it as a new touch.
            f->touch.phase = TouchPhase::Canceled;
        }
        s.fingers.push_back(
            {Touch{e.fingerId, e.position, Vec2(0.f), TouchPhase::Began}, false, TouchPhase::Ended});
        break;
    case T::TouchMoved:
        if (FingerState* f = Finger(s, e.fingerId)) {
            // Moves add up within a frame: from x = 10, events at 14 and 20 give a delta of 4 + 6
            // = 10.
            f->touch.deltaPosition += e.position - f->touch.position;
            f->touch.position = e.position;
            if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
        }
        break;
    case T::TouchEnded:
    case T::TouchCanceled:
        if (FingerState* f = Finger(s, e.fingerId)) {
            if (e.type == T::TouchEnded) { // a cancel keeps the last known position
                f->touch.deltaPosition += e.position - f->touch.position;
                f->touch.position = e.position;
            }
            const TouchPhase end = e.type == T::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
            // A quick tap shows Began in frame N, Ended (or Canceled) with zero delta in N+1, and
            // is gone in N+2.
            if (f->touch.phase == TouchPhase::Began) {
                f->endPending = true;
                f->endPhase = end;
            } else {
                f->touch.phase = end;
            }
        }
        break;
    }
}

} // namespace

namespace {
// Kept outside State, so a new World does not clear it. Capture only masks queries: a key still
// held when it ends reads as held again.
bool gKeysCaptured = false;
}

void Input::SetKeysCaptured(bool captured) {
    gKeysCaptured = captured;
}
bool Input::keysCaptured() {
    return gKeysCaptured;
}
bool Input::GetKeyDownCaptured(KeyCode key) {
    return S().down[KeyIndex(key)];
}
bool Input::GetKey(KeyCode key) {
    return !gKeysCaptured && S().held[KeyIndex(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return !gKeysCaptured && S().down[KeyIndex(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return !gKeysCaptured && S().up[KeyIndex(key)];
}
bool Input::AnyKey() {
    // Mouse buttons still count during capture.
    return (!gKeysCaptured && S().held.any()) || S().mouseHeld.any();
}
bool Input::AnyKeyDown() {
    return (!gKeysCaptured && S().down.any()) || S().mouseDown.any();
}

bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().mouseHeld[size_t(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().mouseDown[size_t(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().mouseUp[size_t(b)];
}
Vec2 Input::MousePosition() {
    return S().mouse;
}
Vec2 Input::MouseScrollDelta() {
    return S().scroll;
}

int Input::TouchCount() {
    return int(S().fingers.size());
}
Touch Input::GetTouch(int i) {
    const auto& f = S().fingers;
    // Indexes shift when finished touches are erased, so follow a touch across frames by its
    // fingerId.
    return i >= 0 && i < int(f.size()) ? f[size_t(i)].touch : Touch{};
}

void Input::Post(const InputEvent& event) {
    S().queue.push_back(event);
}

void Input::BeginFrame() {
    State& s = S();
    s.down.reset();
    s.up.reset();
    s.mouseDown.reset();
    s.mouseUp.reset();
    s.scroll = Vec2(0.f);
    // Touches that ended last frame are gone; the others start this frame at rest.
    std::erase_if(s.fingers, [](const FingerState& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    // Runs after the erase, so a postponed end stays readable for this whole frame.
    for (FingerState& f : s.fingers) {
        f.touch.deltaPosition = Vec2(0.f);
        if (f.endPending) {
            f.touch.phase = f.endPhase;
            f.endPending = false;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
    std::vector<InputEvent> events;
    events.swap(s.queue);
    for (const InputEvent& e : events)
        Apply(s, e);
}

void Input::Reset() {
    S() = State{};
    gKeysCaptured = false;
}

} // namespace engine
