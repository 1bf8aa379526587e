#include "game/match/Identity.h"

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include "game/match/GameConfig.h"
#include "game/match/UI.h"

#include <algorithm>
#include <cmath>
#include <vector>

ENGINE_DEFINE_COMPONENT(Identity)

void Identity::Awake() {
    // Inactive ones too: while a tag is being activated, its children are not yet active when this
    // runs.
    playerName = GetComponentInChildren<engine::ui::Text>(true);
    playerCountry = GetComponentInChildren<engine::ui::Image>(true);
}

void Identity::UI_OnSelectedColor(engine::Color color) {
    if (playerName) playerName->color = color;
}

void Identity::Start() {
    GameConfig* config = GameConfig::instance();
    if (!config) {
        engine::Log::Error("Identity: no GameConfig asset in the resources; the name tag stays empty");
        return;
    }
    const auto& flags = config->playerData.flags;
    const auto& names = config->playerData.names;
    // Flag first, then name: two independent draws with replacement.
    engine::TexturePtr flag;
    if (!flags.empty())
        flag = flags[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(flags.size())))];
    else
        engine::Log::Error("GameConfig: playerData.flags is empty; the name tag shows no flag");
    std::string name;
    if (!names.empty())
        name = names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
    else
        engine::Log::Error("GameConfig: playerData.names is empty; the name tag shows no name");

    data_ = Data(name, flag);
    if (playerName) playerName->text = data_.username;
    if (playerCountry) {
        flagSprite_ = data_.flag ? engine::SpritePtr(engine::Sprite::FromTexture(data_.flag)) : nullptr;
        playerCountry->sprite = flagSprite_.get();
    }
}

void Identity::Update() {
    KeepTilt();
}

void Identity::LateUpdate() {
    KeepTilt();
    FadeOverlaps();
}

namespace {
// ViewProjector::WorldToScreenPoint written out here, the same operations in the same order, so
// that the compiler can drop what a caller does not read (a tag's edges need one coordinate).
engine::Vec3 ToScreen(const engine::ViewProjector& cam, const engine::Vec3& world) {
    const engine::Vec4 eye = cam.view * engine::Vec4(world, 1.f);
    const engine::Vec4 clip = cam.projection * eye;
    const float depth = -eye.z;
    if (std::abs(clip.w) < 1e-8f) return {0.5f * cam.pixelWidth, 0.5f * cam.pixelHeight, depth};
    return {(clip.x / clip.w + 1) * 0.5f * cam.pixelWidth, (clip.y / clip.w + 1) * 0.5f * cam.pixelHeight,
            depth};
}
} // namespace

bool Identity::ScreenBox(const engine::ViewProjector& cam, const engine::Vec3& right, const engine::Vec3& up,
                         engine::Rect& box, float& depth) const {
    // The drawn part of the tag: the name (about 17 canvas units a letter, at most the tag's
    // width) and the flag above it, at the tag canvas's scale.
    const engine::Vec3 at = transform().position();
    const engine::Vec3 s = ToScreen(cam, at);
    if (s.z <= 0.05f) return false;
    const size_t letters = data_.username.empty() ? 6 : data_.username.size();
    const float halfWidth = 0.5f * std::min(300.f, 17.f * static_cast<float>(letters) + 20.f) * 0.012f;
    const float halfHeight = 0.5f;
    const float sx = ToScreen(cam, at + right * halfWidth).x;
    const float sy = ToScreen(cam, at + up * halfHeight).y;
    const float w = std::abs(sx - s.x), h = std::abs(sy - s.y);
    box = engine::Rect(s.x - w, s.y - h, 2 * w, 2 * h);
    depth = s.z;
    return true;
}

namespace {
// The enabled tags, so that the overlap pass looks for none.
// Held by handle: tags of a World that went away read null and are dropped.
std::vector<engine::Ref<Identity>>& Enabled() {
    static std::vector<engine::Ref<Identity>> tags;
    return tags;
}
} // namespace

void Identity::OnEnable() {
    UI::onSelectedColor.Add(this, &Identity::UI_OnSelectedColor);
    Enabled().emplace_back(this);
}

void Identity::OnDisable() {
    UI::onSelectedColor.Remove(this, &Identity::UI_OnSelectedColor);
    std::erase_if(Enabled(), [this](const engine::Ref<Identity>& r) { return !r || r.get() == this; });
    SetVisibility(1); // shown again in full when it comes back
}

void Identity::PrefetchWidgets() const {
    if (const engine::ui::Text* t = playerName.get()) __builtin_prefetch(&t->tint);
    if (const engine::ui::Image* i = playerCountry.get()) __builtin_prefetch(&i->tint);
}

void Identity::SetVisibility(float v) {
    visibility_ = v;
    if (playerName) playerName->tint.a = v;
    if (playerCountry) playerCountry->tint.a = v;
}

void Identity::FadeOverlaps() {
    static long lastFrame = -1;
    static const engine::World* lastWorld = nullptr;
    engine::World& world = engine::World::current();
    const long frame = engine::Time::frameCount();
    if (frame == lastFrame && lastWorld == &world) return;
    lastFrame = frame;
    lastWorld = &world;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    struct Tag {
        Identity* id;
        engine::Rect box;
        float depth;
        size_t order; // in the list of enabled tags: equal depths keep it
    };
    static std::vector<Tag> tags;
    tags.clear();
    std::erase_if(Enabled(), [](const engine::Ref<Identity>& r) { return !r; });
    // One projection for every tag of the frame.
    const engine::ViewProjector projector(cam->View());
    const engine::Vec3 right = cam->transform().right(), up = cam->transform().up();
    bool finite = true;
    const auto& enabled = Enabled();
    // Many tags are mostly out of the caches by the time the pass reaches them. A box reads its
    // tag's component and transform: the tag after next starts loading, and the transform of the
    // next (whose component started loading a turn earlier). A few tags stay in the caches.
    constexpr size_t kFetchAheadFrom = 32;
    const bool fetchAhead = enabled.size() >= kFetchAheadFrom;
    for (size_t k = 0; k < enabled.size(); ++k) {
        if (fetchAhead && k + 2 < enabled.size()) __builtin_prefetch(enabled[k + 2].get());
        if (fetchAhead && k + 1 < enabled.size())
            engine::Prefetch(&enabled[k + 1]->transform(), sizeof(engine::Transform));
        const engine::Ref<Identity>& r = enabled[k];
        Tag t{r.get(), {}, 0, tags.size()};
        if (t.id->ScreenBox(projector, right, up, t.box, t.depth)) {
            tags.push_back(t);
            finite = finite && std::isfinite(t.box.x) && std::isfinite(t.box.y) &&
                     std::isfinite(t.box.width) && std::isfinite(t.box.height);
        }
    }
    // Nearest first, a stable order without stable_sort's scratch buffer (a frame allocates nothing).
    std::sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    // Nearer tags are binned in a coarse grid of the screen, so that a tag is checked only against
    // the nearer ones sharing a cell with it: two boxes that overlap share the cell of a point of
    // their overlap (indices clamped to the grid keep that). Boxes that are not finite leave the
    // frame to the check against every nearer tag, and so do a few tags, for which the grid costs
    // more than the pairs it saves.
    constexpr size_t kPairwise = 16;
    const bool pairwise = !finite || tags.size() <= kPairwise;
    constexpr float kCell = 64.f;
    constexpr int kMaxCells = 64;
    // Each cell is a list threaded through one array of entries (the newest first): two flat lists
    // kept between frames, so binning allocates nothing once they have grown.
    struct Entry {
        uint32_t tag, next;
    };
    constexpr uint32_t kEnd = ~0u;
    static std::vector<uint32_t> cellFirst;
    static std::vector<Entry> entries;
    const int cols = std::clamp(int(std::ceil(projector.pixelWidth / kCell)), 1, kMaxCells);
    const int rows = std::clamp(int(std::ceil(projector.pixelHeight / kCell)), 1, kMaxCells);
    if (!pairwise) {
        if (cellFirst.size() < size_t(kMaxCells * kMaxCells)) cellFirst.resize(size_t(kMaxCells * kMaxCells));
        std::fill(cellFirst.begin(), cellFirst.begin() + cols * rows, kEnd);
        entries.clear();
        if (entries.capacity() < 4 * tags.size()) entries.reserve(4 * tags.size());
    }
    auto span = [](float lo, float hi, int n, int& a, int& b) {
        a = int(std::clamp(std::floor(lo / kCell), 0.f, float(n - 1)));
        b = int(std::clamp(std::floor(hi / kCell), 0.f, float(n - 1)));
    };
    auto covers = [&](size_t i, size_t j) {
        const engine::Rect o = engine::Rect::Intersect(tags[i].box, tags[j].box);
        return o.width > 0 && o.height > 0.25f * std::min(tags[i].box.height, tags[j].box.height);
    };
    const float step = std::clamp(engine::Time::unscaledDeltaTime() * fadeRate, 0.f, 1.f);
    for (size_t i = 0; i < tags.size(); ++i) {
        // Behind a nearer tag that overlaps this one by a fair part of its height: fade.
        bool covered = false;
        if (pairwise) {
            for (size_t j = 0; j < i && !covered; ++j)
                covered = covers(i, j);
        } else {
            const engine::Rect& box = tags[i].box;
            int x0, x1, y0, y1;
            span(box.xMin(), box.xMax(), cols, x0, x1);
            span(box.yMin(), box.yMax(), rows, y0, y1);
            for (int y = y0; y <= y1 && !covered; ++y)
                for (int x = x0; x <= x1 && !covered; ++x)
                    for (uint32_t e = cellFirst[size_t(y * cols + x)]; e != kEnd; e = entries[e].next)
                        if ((covered = covers(i, entries[e].tag))) break;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    uint32_t& first = cellFirst[size_t(y * cols + x)];
                    entries.push_back({uint32_t(i), first});
                    first = uint32_t(entries.size() - 1);
                }
        }
        const float goal = covered ? fadedAlpha : 1.f;
        Identity* id = tags[i].id;
        if (fetchAhead && i + 1 < tags.size()) tags[i + 1].id->PrefetchWidgets(); // written next
        id->SetVisibility(id->visibility_ + (goal - id->visibility_) * step);
    }
}

void Identity::KeepTilt() {
    // Setting the tilt again under an unmoved parent, with nothing else having turned the tag,
    // would write the very value it holds.
    engine::Transform& t = transform();
    engine::Transform* parent = t.parent();
    const uint64_t parentVersion = parent ? parent->version() : 0;
    if (tiltSet_ && tiltParent_ == parent && parentVersion == tiltParentVersion_ &&
        t.localRotation() == tiltLocal_)
        return;
    static const engine::Quat tilt = engine::math::Euler({-45, 0, 0});
    t.SetRotation(tilt);
    tiltSet_ = true;
    tiltParent_ = parent;
    tiltParentVersion_ = parentVersion;
    tiltLocal_ = t.localRotation();
}
