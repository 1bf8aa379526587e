/*
 * Simulates an ad network locally: a requested ad is answered after a delay with a fill, no fill
 * or an error, and a filled one can be put up as a banner strip or a full-screen test card. The
 * public ad objects and the named placements each hold an AdSlot, and the World's Network tracks
 * those slots and moves them through their states. Its Tick, hooked in after the update, settles
 * due loads, requests idle placements again and drives the open card. Results travel back through
 * pointers from the slot to its owner's events, which owners clear when they go. An ad has to be
 * loaded before it can be shown, and a slot from an earlier World is ignored by the ad objects'
 * calls.
 */
#include "engine/ads/TestAdNetwork.h"

#include "engine/ui/UiBuild.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace engine::ads {

enum class SlotKind { Banner, Interstitial, Video };
// A full-screen ad goes Idle, Loading, Loaded, Showing and back to Idle when closed, so it needs a
// new load for each showing. A banner stays Loaded while its strip is up. A load that fails or
// gets no fill falls back to Idle, and Destroyed is final because Request refuses it.
enum class SlotState { Idle, Loading, Loaded, Showing, Destroyed };

// Shared between the owner and the network. The network keeps weak references, apart from its
// placements and the ad on the screen, so a slot normally goes with its owner.
struct AdSlot {
    SlotKind kind = SlotKind::Interstitial;
    std::string unit;
    AdPosition position = AdPosition::Bottom;
    AdSize size = AdSize::SmartBanner;
    SlotState state = SlotState::Idle;
    // Real time in seconds from which Tick may settle the load; it matters only in the Loading
    // state.
    double answerAt = 0;
    // Whether the banner is wanted on the screen, which may be set before it has loaded; `strip`
    // tells whether it is actually up.
    bool visible = false; // banners
    // Generation of the World the slot was made in, compared by Live.
    uint64_t world = 0;
    // The owner's events; cleared when the owner goes.
    Event<>* loaded = nullptr;
    Event<>* closed = nullptr;
    Event<Reward>* rewarded = nullptr;
    Ref<Object> strip; // a shown banner
};

namespace {

TestAdSettings ReadSettingsFile();

// One World's settings: read from the file when the World first asks, so a change made in one
// World (a test's, a headless run's seed) is never seen by the next.
struct SettingsModule : WorldModule {
    TestAdSettings settings = ReadSettingsFile();
};

// The seed and the automatic closing are not among the keys read here; they come from the built-in
// defaults, the headless check or Configure.
TestAdSettings ReadSettingsFile() {
    TestAdSettings s;
    s.autoClose = Application::isHeadless(); // nobody is there to close a card
    const std::string path = AssetsDir() + "/resources/TestAdNetwork.json";
    // With an error code the check does not throw, and a path that can't be examined counts as
    // absent. A missing file is a normal case and is not logged.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return s;
    std::string text, error;
    if (!ReadTextFile(path, text, &error)) {
        Log::Error(path + ": " + error);
        return s;
    }
    try {
        const auto j = nlohmann::json::parse(text);
        // A missing key keeps the value already in `s`, while a key of the wrong type throws and
        // ends in the handler below.
        s.loadDelay = j.value("loadDelay", s.loadDelay);
        s.fillRate = j.value("fillRate", s.fillRate);
        s.failLoads = j.value("failLoads", s.failLoads);
        s.interstitialSeconds = j.value("interstitialSeconds", s.interstitialSeconds);
        s.videoSeconds = j.value("videoSeconds", s.videoSeconds);
        s.rewardAmount = j.value("rewardAmount", s.rewardAmount);
    } catch (const std::exception& e) {
        Log::Error(path + ": " + e.what() + "; the test ad network keeps its defaults");
        return TestAdSettings{};
    }
    return s;
}

// splitmix64: the network's own draws, apart from the game's random numbers.
struct Rng {
    uint64_t state = 1;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // is at least 0 and always below 1. Answer relies on the open upper end.
    double Next01() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) / double(1ull << 53);
    }
};

// SmartBanner leaves the switch and takes the last return. There is no default label, so a
// compiler that checks switches can point out a size added to AdSize but not handled here.
Vec2 BannerSize(AdSize size) {
    switch (size) {
    case AdSize::Banner:
        return {720, 100};
    case AdSize::IABBanner:
        return {1050, 135};
    case AdSize::Leaderboard:
        return {1640, 203};
    case AdSize::MediumRectangle:
        return {675, 562};
    case AdSize::SmartBanner:
        break;
    }
    return {1920, 90};
}

const char* SizeName(AdSize size) {
    switch (size) {
    case AdSize::Banner:
        return "BANNER";
    case AdSize::IABBanner:
        return "IAB_BANNER";
    case AdSize::Leaderboard:
        return "LEADERBOARD";
    case AdSize::MediumRectangle:
        return "MEDIUM_RECTANGLE";
    case AdSize::SmartBanner:
        break;
    }
    return "SMART_BANNER";
}

using ui::build::Label;
using ui::build::Place;

Object* OverlayCanvas(const std::string& name, int order) {
    Object* o = ui::build::Canvas(name, order);
    // A real network's views lie over the whole game view, the game's immediate labels too.
    o->GetComponent<ui::Canvas>()->overImmediateLabels = true;
    Object::DontDestroyOnLoad(o);
    return o;
}

// What one World's network keeps: the live slots, the fill draws and the card on the screen.
struct Network : WorldModule {
    World* world;
    World::HookId hook;
    Rng rng;
    std::vector<std::weak_ptr<AdSlot>> slots;
    // Set exactly from Open to Close. Holding the slot here keeps it alive while its card is up,
    // and a non-null value is what stops a second card from opening.
    std::shared_ptr<AdSlot> showing;
    double shownAt = 0;
    // Limits the reward to one per showing; Open resets it.
    bool rewardGiven = false;
    int shownCount = 0;
    Ref<Object> card;
    Ref<ui::Text> countdown;
    Ref<ui::Image> progress;
    Ref<ui::Button> closeButton;
    // Engine-service placements by name.
    std::map<std::string, std::shared_ptr<AdSlot>> placements;
    bool initialized = false;
    // The shared rewarded-video object.
    std::unique_ptr<RewardBasedVideoAd> video;

    // Reads the seed through Settings, so the World's settings are loaded by now at the latest.
    // The hook captures `this` and must therefore be removed in the destructor.
    Network() : world(&World::current()) {
        rng.state = TestAdNetwork::Settings().seed;
        hook = world->AddHook(HookPhase::PostUpdate, -50, [this] { Tick(); });
    }
    ~Network() override {
        // The ads of this World go inert: their owners may outlive it.
        for (auto& w : slots)
            if (auto s = w.lock()) s->world = 0;
        world->RemoveHook(hook);
        if (showing) {
            Input::SetKeysCaptured(false);
        }
    }

    // Drops the references to slots that are gone on every addition, so the list doesn't grow with
    // each ad ever made.
    void Track(const std::shared_ptr<AdSlot>& s) {
        s->world = World::generation();
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](auto& w) { return w.expired(); }),
                    slots.end());
        slots.push_back(s);
    }

    // Never answers at once, even with a delay of 0: the result comes from Tick, so a caller can
    // finish setting up its slot first. Asking again for an ad that is loading restarts its wait,
    // and asking for a loaded one gives up that fill.
    void Request(const std::shared_ptr<AdSlot>& s) {
        if (s->state == SlotState::Destroyed || s->state == SlotState::Showing) return;
        s->state = SlotState::Loading;
        s->answerAt = Time::realtimeSinceStartup() + TestAdNetwork::Settings().loadDelay;
    }

    void Answer(AdSlot& s) {
        const TestAdSettings& set = TestAdNetwork::Settings();
        if (set.failLoads) {
            s.state = SlotState::Idle;
            Log::Warning("Test ad network: load error for " + s.unit);
            return;
        }
        // Draws lie in [0, 1), so a rate of 1 always fills and a rate of 0 never does; at 0.8 a
        // draw of 0.79 fills and one of 0.8 does not. Forced errors return earlier and use up no
        // draw.
        if (rng.Next01() >= set.fillRate) {
            s.state = SlotState::Idle;
            Log::Info("Test ad network: no fill for " + s.unit);
            return;
        }
        // The state is set before the event, so a handler can show the ad straight away.
        s.state = SlotState::Loaded;
        if (s.kind == SlotKind::Banner && s.visible) MakeStrip(s);
        if (s.loaded) s.loaded->Invoke();
    }

    void Tick() {
        const double now = Time::realtimeSinceStartup();
        // Snapshot: handlers may request new ads.
        std::vector<std::shared_ptr<AdSlot>> live;
        // The strong references also keep a slot alive if a handler drops its owner. The state is
        // read again just before answering, so an ad destroyed by an earlier handler in the same
        // tick is skipped.
        for (auto& w : slots)
            if (auto s = w.lock()) live.push_back(s);
        for (auto& s : live)
            if (s->state == SlotState::Loading && now + 1e-9 >= s->answerAt) Answer(*s);
        // Placements reload after they were shown.
        for (auto& [name, s] : placements)
            if (s->state == SlotState::Idle && initialized) Request(s);
        if (showing) TickCard(now);
    }

    // --- banners ---
    void MakeStrip(AdSlot& s) {
        // Both Answer and Show come here, and a reload can finish with the strip still up; the
        // check keeps it to one strip per banner.
        if (s.strip) return;
        Object* canvas = OverlayCanvas("Test banner", 900);
        const Vec2 size = BannerSize(s.size);
        const bool top = s.position == AdPosition::Top;
        Object* strip = Object::Create("Strip", canvas);
        Place(strip, {0.5f, top ? 1.f : 0.f}, {0, 0}, size);
        // The pivot sits on the same edge as the anchor, so the strip lies against the top or
        // bottom of the screen and extends inward.
        strip->GetComponent<ui::RectTransform>()->pivot = {0.5f, top ? 1.f : 0.f};
        strip->AddComponent<ui::Image>()->color = Color(0.16f, 0.2f, 0.3f, 0.95f);
        Label(strip, "Text", {0.5f, 0.5f}, {0, 0}, size,
              std::string("TEST AD  ·  banner ") + SizeName(s.size), 40, Color(1, 0.85f, 0.3f))
            ->GetComponent<ui::RectTransform>()
            ->pivot = {0.5f, 0.5f};
        // The slot refers to the canvas and not to the strip on it, so that DropStrip takes down
        // the whole overlay.
        s.strip = canvas;
    }
    void DropStrip(AdSlot& s) {
        if (Object* o = s.strip.get()) Object::Destroy(o);
        s.strip = nullptr;
    }

    // --- full-screen cards ---
    void Open(const std::shared_ptr<AdSlot>& s) {
        // One card at a time: a request made while another ad is up, or before this one has
        // loaded, is dropped and not queued.
        if (showing || s->state != SlotState::Loaded) return;
        showing = s;
        s->state = SlotState::Showing;
        shownAt = Time::realtimeSinceStartup();
        rewardGiven = false;
        ++shownCount;
        Time::HoldPause(true);
        Input::SetKeysCaptured(true);
        BuildCard(*s);
        // Fills in the countdown and the button's state at once, so the card isn't drawn with its
        // empty text. With a video length of 0 the reward is given here already, before Open
        // returns.
        TickCard(shownAt);
    }

    // Leaves references to the parts that TickCard updates. `progress` is set for videos alone and
    // stays null for an interstitial.
    void BuildCard(const AdSlot& s) {
        const bool video = s.kind == SlotKind::Video;
        Object* canvas = OverlayCanvas(video ? "Test rewarded video" : "Test interstitial", 32000);
        Object* back = Object::Create("Backdrop", canvas);
        back->AddComponent<ui::RectTransform>()->Stretch();
        back->AddComponent<ui::Image>()->color = Color(0.05f, 0.07f, 0.12f, 0.97f);
        Object* panel = Object::Create("Card", canvas);
        Place(panel, {0.5f, 0.5f}, {0, 0}, {1100, 640})->pivot = {0.5f, 0.5f};
        panel->AddComponent<ui::Image>()->color = Color(0.93f, 0.94f, 0.97f);
        Object* band = Object::Create("Band", panel);
        Place(band, {0.5f, 1.f}, {0, 0}, {1100, 130});
        band->AddComponent<ui::Image>()->color = Color(1.f, 0.78f, 0.1f);
        Label(band, "Title", {0.5f, 0.5f}, {0, 0}, {1000, 120}, "TEST AD", 84, Color(0.12f, 0.1f, 0.05f));
        Label(panel, "Kind", {0.5f, 1.f}, {0, -150}, {1000, 70}, video ? "Rewarded video" : "Interstitial",
              48, Color(0.15f, 0.18f, 0.25f));
        Label(panel, "Note", {0.5f, 1.f}, {0, -235}, {960, 110},
              "Served by the game's own test ad network.\nNo real ad, nothing was downloaded.", 34,
              Color(0.3f, 0.33f, 0.4f));
        Label(panel, "Unit", {0.5f, 0.f}, {0, 30}, {1000, 40}, "ad unit: " + s.unit, 24,
              Color(0.45f, 0.47f, 0.52f));
        countdown =
            Label(panel, "Countdown", {0.5f, 0.f}, {0, 175}, {1000, 60}, "", 42, Color(0.15f, 0.18f, 0.25f));
        if (video) {
            Object* bar = Object::Create("Progress back", panel);
            Place(bar, {0.5f, 0.f}, {0, 95}, {900, 36})->pivot = {0.5f, 0.f};
            bar->AddComponent<ui::Image>()->color = Color(0.75f, 0.77f, 0.82f);
            Object* fill = Object::Create("Progress", bar);
            fill->AddComponent<ui::RectTransform>()->Stretch();
            auto* img = fill->AddComponent<ui::Image>();
            img->color = Color(0.2f, 0.7f, 0.35f);
            img->type = ui::Image::Type::Filled;
            img->fillAmount = 0;
            progress = img;
        }
        // The close button sits in the card's top-right corner, over the band.
        auto* close = ui::CreateButton(panel, "Close", engine::Rect(0, 0, 90, 90), "X",
                                       Color(0.12f, 0.1f, 0.05f, 0.9f));
        auto* closeRect = close->GetComponent<ui::RectTransform>();
        closeRect->anchorMin = closeRect->anchorMax = {1, 1};
        closeRect->anchoredPosition = {-65, -65};
        close->GetComponentInChildren<ui::Text>()->color = Color(1, 1, 1);
        // Looks the network up again at the click and captures nothing; PressClose also repeats
        // the CanClose check.
        close->onClick.Add([] { TestAdNetwork::PressClose(); });
        closeButton = close;
        card = canvas;
    }

    float Elapsed(double now) const { return float(now - shownAt); }

    // A video may be closed at any moment, at the price of its reward; an interstitial holds the
    // player until its time is up. The small tolerance absorbs rounding in the float time.
    bool CanClose(double now) const {
        if (!showing) return false;
        if (showing->kind == SlotKind::Video) return true;
        return Elapsed(now) + 1e-6f >= TestAdNetwork::Settings().interstitialSeconds;
    }

    void TickCard(double now) {
        const TestAdSettings& set = TestAdNetwork::Settings();
        const float t = Elapsed(now);
        if (showing->kind == SlotKind::Video) {
            // A negative length counts as 0, which means the reward is due immediately; the
            // progress bar then shows full instead of dividing by zero.
            const float length = std::max(0.f, set.videoSeconds);
            if (!rewardGiven && t + 1e-6f >= length) {
                // Set before the event, so a handler that leads back into this card can't earn the
                // reward twice.
                rewardGiven = true;
                if (showing->rewarded) showing->rewarded->Invoke(Reward{"coins", set.rewardAmount});
                if (!showing) return; // a handler closed it
            }
            if (progress) progress->fillAmount = length > 0 ? std::min(1.f, t / length) : 1.f;
            // Seconds are rounded up: with a length of 5 and 1.2 s gone, the 3.8 s left read as 4,
            // and 0 is not shown while time remains.
            if (countdown)
                countdown->text = rewardGiven ? "Reward earned. Close the ad to collect it."
                                              : "Reward in " + std::to_string(int(std::ceil(length - t))) +
                                                    " s. Closing now gives nothing.";
            if (set.autoClose) {
                // Runs after the reward step, so the earlier of the two times decides. For a 5 s
                // video, a setting of 2 closes it at 2 s without a reward, 8 closes it at 5 s with
                // one, and a negative value waits for the reward.
                if (set.autoCloseVideoAfter >= 0 && t + 1e-6f >= set.autoCloseVideoAfter)
                    Close();
                else if (rewardGiven)
                    Close();
            }
        } else {
            const float left = set.interstitialSeconds - t;
            if (closeButton) closeButton->interactable = CanClose(now);
            if (countdown)
                countdown->text =
                    left > 0 ? "You can close this ad in " + std::to_string(int(std::ceil(left))) + " s"
                             : "You can close this ad now";
            if (set.autoClose && CanClose(now)) Close();
        }
        // The card may have been closed a few lines above, so `showing` is tested again. Escape
        // obeys the same rule as the close button and is read through the captured-key call
        // because Open captured the keys.
        if (showing && CanClose(now) && Input::GetKeyDownCaptured(KeyCode::Escape)) Close();
    }

    // Everything is put back before the closed event is raised: the card is gone, the pause and
    // keys are released and the slot is Idle. A handler can therefore load this ad again or open
    // another one. The local reference keeps the slot alive until the event returns.
    void Close() {
        if (!showing) return;
        std::shared_ptr<AdSlot> s = std::move(showing);
        showing = nullptr;
        if (Object* o = card.get()) Object::Destroy(o);
        card = nullptr;
        countdown = nullptr;
        progress = nullptr;
        closeButton = nullptr;
        Time::HoldPause(false);
        Input::SetKeysCaptured(false);
        if (s->state == SlotState::Showing) s->state = SlotState::Idle;
        if (s->closed) s->closed->Invoke();
    }
};

// Never creates a network, so asking about ads has no side effects and works without a World. Net
// is for calls that need one and makes it on first use.
Network* FindNetwork() {
    World* w = World::currentOrNull();
    return w ? w->findModule<Network>() : nullptr;
}

Network& Net() {
    return World::current().module<Network>();
}

// The slot starts without events; the ad objects attach theirs after this returns, while
// placements have none and are polled through IsReady.
std::shared_ptr<AdSlot> NewSlot(SlotKind kind, std::string unit) {
    auto s = std::make_shared<AdSlot>();
    s->kind = kind;
    s->unit = std::move(unit);
    Net().Track(s);
    return s;
}

// A slot made in an earlier World does nothing in this one.
bool Live(const std::shared_ptr<AdSlot>& s) {
    return s && s->world == World::generation() && s->state != SlotState::Destroyed;
}

} // namespace

// --- settings and inspection ---

const TestAdSettings& TestAdNetwork::Settings() {
    if (World* w = World::currentOrNull()) return w->module<SettingsModule>().settings;
    // Without a World no ad is requested or shown: the defaults stand for the answer.
    static const TestAdSettings defaults;
    return defaults;
}

// The draws restart from the seed even if another setting was the one changed, so the same
// configuration repeats the same fills. A network made later takes the seed in its constructor.
void TestAdNetwork::Configure(const TestAdSettings& settings) {
    World* w = World::currentOrNull();
    if (!w) {
        Log::Error("TestAdNetwork::Configure: no World to configure");
        return;
    }
    w->module<SettingsModule>().settings = settings;
    if (Network* n = FindNetwork()) n->rng.state = settings.seed;
}

bool TestAdNetwork::isShowing() {
    Network* n = FindNetwork();
    return n && n->showing;
}

// Returns true if it closed a card. It is false with no ad up, and for an interstitial whose time
// has not run out.
bool TestAdNetwork::PressClose() {
    Network* n = FindNetwork();
    if (!n || !n->showing || !n->CanClose(Time::realtimeSinceStartup())) return false;
    n->Close();
    return true;
}

// For a video this is the time to the reward, not to when it may be closed. An interstitial of 5 s
// shown 2 s ago gives 3, and past the end the result stays 0.
float TestAdNetwork::secondsLeft() {
    Network* n = FindNetwork();
    if (!n || !n->showing) return 0;
    const TestAdSettings& s = Settings();
    const float length = n->showing->kind == SlotKind::Video ? s.videoSeconds : s.interstitialSeconds;
    return std::max(0.f, length - n->Elapsed(Time::realtimeSinceStartup()));
}

Object* TestAdNetwork::card() {
    Network* n = FindNetwork();
    return n ? n->card.get() : nullptr;
}

int TestAdNetwork::fullScreenShown() {
    Network* n = FindNetwork();
    return n ? n->shownCount : 0;
}

int TestAdNetwork::bannersVisible() {
    Network* n = FindNetwork();
    if (!n) return 0;
    int count = 0;
    for (auto& w : n->slots)
        if (auto s = w.lock(); s && s->kind == SlotKind::Banner && s->strip) ++count;
    return count;
}

// --- banner view ---

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : slot(NewSlot(SlotKind::Banner, std::move(adUnitId))) {
    slot->size = size;
    slot->position = position;
    slot->visible = true; // a banner view shows itself once loaded, as the plug-in's do
    slot->loaded = &OnAdLoaded;
    slot->closed = &OnAdClosed;
}
// The slot may outlive the view, for instance in Tick's snapshot, so the pointers into this object
// are cleared.
BannerView::~BannerView() {
    if (Live(slot)) Destroy();
    slot->loaded = slot->closed = nullptr;
}
void BannerView::LoadAd(const AdRequest&) {
    if (Live(slot)) Net().Request(slot);
}
void BannerView::Show() {
    if (!Live(slot)) return;
    slot->visible = true;
    if (slot->state == SlotState::Loaded) Net().MakeStrip(*slot);
}
// The banner stays loaded, so Show brings it back without a new request. Hidden while loading, it
// gets no strip when the answer comes.
void BannerView::Hide() {
    if (!Live(slot)) return;
    slot->visible = false;
    Net().DropStrip(*slot);
}
void BannerView::Destroy() {
    if (!Live(slot)) return;
    Net().DropStrip(*slot);
    slot->state = SlotState::Destroyed;
}
const std::string& BannerView::adUnitId() const {
    return slot->unit;
}
AdPosition BannerView::position() const {
    return slot->position;
}
AdSize BannerView::size() const {
    return slot->size;
}
bool BannerView::isLoaded() const {
    return Live(slot) && slot->state == SlotState::Loaded;
}
bool BannerView::isVisible() const {
    return Live(slot) && bool(slot->strip);
}

// --- interstitial ---

InterstitialAd::InterstitialAd(std::string adUnitId)
    : slot(NewSlot(SlotKind::Interstitial, std::move(adUnitId))) {
    slot->loaded = &OnAdLoaded;
    slot->closed = &OnAdClosed;
}
InterstitialAd::~InterstitialAd() {
    // Cleared before Destroy, so an ad that goes while its card is up closes without raising
    // OnAdClosed on an object being destroyed. An explicit Destroy does raise it.
    slot->loaded = slot->closed = nullptr;
    if (Live(slot)) Destroy();
}
void InterstitialAd::LoadAd(const AdRequest&) {
    if (Live(slot)) Net().Request(slot);
}
bool InterstitialAd::IsLoaded() const {
    return Live(slot) && slot->state == SlotState::Loaded;
}
void InterstitialAd::Show() {
    if (Live(slot)) Net().Open(slot);
}
void InterstitialAd::Destroy() {
    if (!Live(slot)) return;
    if (Network* n = FindNetwork(); n && n->showing == slot) n->Close();
    // Set after Close because the closed handler may have asked for a new load; Destroyed
    // overrides that request.
    slot->state = SlotState::Destroyed;
}
const std::string& InterstitialAd::adUnitId() const {
    return slot->unit;
}

// --- rewarded video ---

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    Network& n = Net();
    if (!n.video) n.video = std::make_unique<RewardBasedVideoAd>();
    return *n.video;
}
RewardBasedVideoAd::RewardBasedVideoAd() : slot(NewSlot(SlotKind::Video, "")) {
    slot->loaded = &OnAdLoaded;
    slot->closed = &OnAdClosed;
    slot->rewarded = &OnAdRewarded;
}
RewardBasedVideoAd::~RewardBasedVideoAd() {
    slot->loaded = slot->closed = nullptr;
    slot->rewarded = nullptr;
}
void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    if (!Live(slot)) return;
    slot->unit = adUnitId;
    Net().Request(slot);
}
bool RewardBasedVideoAd::IsLoaded() const {
    return Live(slot) && slot->state == SlotState::Loaded;
}
void RewardBasedVideoAd::Show() {
    if (Live(slot)) Net().Open(slot);
}

// --- the engine's ads service ---

void Advertisement::Initialize(const std::string& gameId, bool testMode) {
    Network& n = Net();
    // A repeated call is ignored, even with another game id.
    if (n.initialized) return;
    n.initialized = true;
    // The id "g1" in test mode gives units such as "g1 (test) / video".
    const std::string prefix = gameId + (testMode ? " (test)" : "") + " / ";
    auto add = [&](const std::string& name, SlotKind kind) {
        auto s = NewSlot(kind, prefix + name);
        // Unlike a BannerView, the placement stays off the screen after loading until ShowBanner
        // asks for it.
        if (kind == SlotKind::Banner) s->visible = false;
        n.placements[name] = s;
        n.Request(s);
    };
    add("video", SlotKind::Interstitial);
    add("rewardedVideo", SlotKind::Video);
    add("banner", SlotKind::Banner);
}
bool Advertisement::isInitialized() {
    Network* n = FindNetwork();
    return n && n->initialized;
}
// False for an unknown name, and also while the placement is loading or on the screen.
bool Advertisement::IsReady(const std::string& placementId) {
    Network* n = FindNetwork();
    if (!n) return false;
    auto it = n->placements.find(placementId);
    return it != n->placements.end() && it->second->state == SlotState::Loaded;
}
void Advertisement::Show(const std::string& placementId) {
    Network* n = FindNetwork();
    if (!n) return;
    auto it = n->placements.find(placementId);
    if (it != n->placements.end() && it->second->kind != SlotKind::Banner) n->Open(it->second);
}
void Advertisement::ShowBanner(const std::string& placementId) {
    Network* n = FindNetwork();
    if (!n) return;
    auto it = n->placements.find(placementId);
    if (it == n->placements.end() || it->second->kind != SlotKind::Banner) return;
    // Recorded even if the banner is still loading; Answer then puts the strip up once it is
    // filled.
    it->second->visible = true;
    if (it->second->state == SlotState::Loaded) n->MakeStrip(*it->second);
}

} // namespace engine::ads
