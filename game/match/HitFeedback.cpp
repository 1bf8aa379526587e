#include "game/match/HitFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/GUI.h"
#include "game/control/CameraController.h"
#include "game/fighters/EnemyInteractive.h"
#include "game/fighters/FighterFlash.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/Identity.h"
#include "vesk/audio/Audio.h"

ENGINE_DEFINE_COMPONENT(HitFeedback)

using engine::Vec3;

namespace {

engine::Ref<HitFeedback>& Current() {
    static engine::Ref<HitFeedback> current;
    return current;
}

bool IsPlayer(Interactive& f) {
    return f.GetComponent<PlayerInteractive>() != nullptr;
}

void ImpactParticles(const Vec3& at, const Vec3& along) {
    if (!engine::ParticleSystem::Active()) return;
    // A white flash at the fist, hot sparks thrown the way the blow went, and a puff of dust that
    // hangs a moment longer.
    engine::ParticleBurst flash;
    flash.count = 2;
    flash.spread = 0;
    flash.speed = 0;
    flash.speedJitter = 0;
    flash.lifetime = 0.12f;
    flash.lifetimeJitter = 0;
    flash.size = 0.9f;
    flash.endSize = 0.3f;
    flash.color = engine::Color(1.f, 1.f, 0.9f, 1.f);
    flash.endColor = engine::Color(1.f, 0.9f, 0.5f, 0.f);
    engine::ParticleSystem::Burst(at, flash, nullptr, true);
    engine::ParticleBurst sparks;
    sparks.count = 22;
    sparks.direction = along + Vec3(0, 0.7f, 0);
    sparks.spread = 0.6f;
    sparks.speed = 5.5f;
    sparks.lifetime = 0.4f;
    sparks.size = 0.28f;
    sparks.endSize = 0.05f;
    sparks.color = engine::Color(1.f, 0.95f, 0.55f, 1.f);
    sparks.endColor = engine::Color(1.f, 0.4f, 0.1f, 0.f);
    engine::ParticleSystem::Burst(at, sparks, nullptr, true);
    engine::ParticleBurst puff;
    puff.count = 10;
    puff.direction = Vec3(0, 1, 0);
    puff.spread = 1.f;
    puff.speed = 1.4f;
    puff.lifetime = 0.55f;
    puff.size = 0.35f;
    puff.endSize = 0.7f;
    puff.radius = 0.12f;
    puff.color = engine::Color(1.f, 1.f, 1.f, 0.85f);
    puff.endColor = engine::Color(1.f, 1.f, 1.f, 0.f);
    engine::ParticleSystem::Burst(at, puff);
}

} // namespace

float SoundVariety::Random01() {
    // xorshift32: the game's own random numbers stay untouched by what the sounds draw.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

SoundVariety::Choice SoundVariety::Next() {
    Choice c;
    if (takes_ > 1) {
        // Any take but the last one.
        const int pick = static_cast<int>(Random01() * static_cast<float>(takes_ - 1)) % (takes_ - 1);
        c.take = pick + 1 >= last_.take ? pick + 2 : pick + 1;
        if (last_.take <= 0) c.take = pick + 1;
    }
    // A pitch at least a few percent away from the last one, within the range.
    for (int i = 0; i < 8; ++i) {
        c.pitch = kMinPitch + (kMaxPitch - kMinPitch) * Random01();
        if (std::abs(c.pitch - last_.pitch) >= 0.03f) break;
    }
    last_ = c;
    return c;
}

void HitFeedback::PlayHitSound(Vesk::AudioList key) {
    static SoundVariety hit(3, 0x51ed270bu), success(3, 0x2545f491u), other(1, 0x6c8e9cf5u);
    SoundVariety& v = key == Vesk::AudioList::Hit             ? hit
                      : key == Vesk::AudioList::AttackSuccess ? success
                                                              : other;
    const SoundVariety::Choice c = v.Next();
    Vesk::Audio::Play(key, c.take, c.pitch);
}

void HitFeedback::Awake() {
    Current() = this;
    // Storage for the messages and popups a match shows at once, so that a kill or a hit in the
    // match allocates nothing: every message text is one of these strings, handed back when it goes.
    const size_t keep = static_cast<size_t>(std::max(maxMessages, 1)) + 1;
    messages_.reserve(keep);
    spareTexts_.reserve(keep);
    for (size_t i = 0; i < keep; ++i) {
        spareTexts_.emplace_back();
        spareTexts_.back().reserve(64);
    }
    popups_.reserve(32);
}

std::string HitFeedback::TakeText() {
    if (spareTexts_.empty()) return {};
    std::string text = std::move(spareTexts_.back());
    spareTexts_.pop_back();
    return text;
}

void HitFeedback::OnDestroy() {
    if (Current().get() == this) Current() = nullptr;
}

void HitFeedback::OnDisable() {
    // The immediate labels of the latest frame that drew any stay on screen: take ours along.
    engine::ui::GUI::Clear();
}

const std::string& HitFeedback::NameOf(Interactive& f) {
    static const std::string you = "YOU";
    if (IsPlayer(f)) return you;
    if (auto* e = dynamic_cast<EnemyInteractive*>(&f))
        if (Identity* id = e->identity(); id && !id->data().username.empty()) return id->data().username;
    return f.object().name;
}

std::string HitFeedback::KillMessage(const std::string& killer, const std::string& victim) {
    std::string out;
    KillMessage(out, killer, victim);
    return out;
}

void HitFeedback::KillMessage(std::string& out, const std::string& killer, const std::string& victim) {
    out.assign(killer);
    out.append(" knocked out ");
    out.append(victim);
}

void HitFeedback::OnHit(Interactive& attacker, Interactive& victim, const Vec3& contact) {
    Vec3 along = attacker.transform().forward();
    along.y = 0;
    ImpactParticles(contact, along);
    FighterFlash::Flash(victim.object());
    const bool playerHit = IsPlayer(victim), playerHits = IsPlayer(attacker);
    if (playerHit || playerHits)
        if (CameraController* cam = CameraController::instance.get())
            cam->Shake(playerHit ? 0.22f : 0.12f, playerHit ? 0.3f : 0.18f);
    if (HitFeedback* h = Current().get()) {
        const double now = engine::Time::realtimeSinceStartup();
        h->Forget(now);
        h->popups_.push_back({engine::Ref<Interactive>(&attacker), now, playerHits});
    }
}

void HitFeedback::OnKill(Interactive& killer, Interactive& victim) {
    const bool player = IsPlayer(killer) || IsPlayer(victim);
    if (player && IsPlayer(killer))
        if (CameraController* cam = CameraController::instance.get()) cam->Shake(0.18f, 0.3f);
    HitFeedback* h = Current().get();
    if (!h) return;
    const double now = engine::Time::realtimeSinceStartup();
    h->Forget(now);
    std::string text = h->TakeText();
    KillMessage(text, NameOf(killer), NameOf(victim));
    h->messages_.push_back({std::move(text), now, player});
    const size_t keep = static_cast<size_t>(std::max(h->maxMessages, 1));
    if (h->messages_.size() > keep) {
        h->spareTexts_.push_back(std::move(h->messages_.front().text));
        h->messages_.erase(h->messages_.begin());
    }
}

void HitFeedback::Forget(double now) {
    for (Message& m : messages_)
        if (now - m.shownAt > messageSeconds) spareTexts_.push_back(std::move(m.text));
    std::erase_if(messages_, [&](const Message& m) { return now - m.shownAt > messageSeconds; });
    std::erase_if(popups_, [&](const Popup& p) { return !p.over || now - p.shownAt > popupSeconds; });
}

void HitFeedback::OnGUI() {
    const double now = engine::Time::realtimeSinceStartup();
    Forget(now);
    const float w = static_cast<float>(engine::Application::screenWidth());
    const float h = static_cast<float>(engine::Application::screenHeight());
    if (w <= 0 || h <= 0) return;
    const float scale = h / 720.f; // the HUD's reference height
    using engine::ui::GUI;
    // An empty label every frame: the labels of a frame that drew none would stay on screen, so a
    // message or "+1" never outlives its time.
    GUI::Label({0, 0, 0, 0}, std::string());
    using engine::ui::GUIStyle;
    using engine::ui::TextAnchor;
    auto shadowed = [&](const engine::Rect& r, const std::string& text, GUIStyle style) {
        GUIStyle shadow = style;
        shadow.textColor = engine::Color(0, 0, 0, style.textColor.a * 0.75f);
        const float d = std::max(2.f, 2.f * scale);
        GUI::Label({r.x + d, r.y + d, r.width, r.height}, text, shadow);
        GUI::Label(r, text, style);
    };

    // Kill messages: newest at the top, each fading out over its last half second, under the
    // HUD's "+1 KILL" indicator (which reaches 185 px down the 720 px reference screen).
    float y = 196 * scale;
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
        const float age = static_cast<float>(now - it->shownAt);
        GUIStyle style;
        style.fontSize = static_cast<int>((it->player ? 40 : 30) * scale);
        style.alignment = TextAnchor::UpperCenter;
        style.wordWrap = false;
        const float fade = std::clamp((messageSeconds - age) / 0.5f, 0.f, 1.f);
        style.textColor = it->player ? engine::Color(1.f, 0.86f, 0.25f, fade) : engine::Color(1, 1, 1, fade);
        shadowed({0, y, w, style.fontSize * 1.4f}, it->text, style);
        y += style.fontSize * 1.3f;
    }

    // "+1" over the fighters that landed a hit, rising and fading.
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    for (const Popup& p : popups_) {
        Interactive* f = p.over.get();
        if (!f) continue;
        const float age = static_cast<float>(now - p.shownAt);
        const float t = std::clamp(age / std::max(popupSeconds, 1e-3f), 0.f, 1.f);
        const Vec3 at = f->transform().position() + Vec3(0, 2.9f + 0.7f * t, 0);
        const Vec3 s = cam->WorldToScreenPoint(at);
        if (s.z <= 0) continue; // behind the camera
        GUIStyle style;
        style.fontSize = static_cast<int>((p.player ? 44 : 30) * scale * (1.f + 0.25f * (1.f - t)));
        style.alignment = TextAnchor::MiddleCenter;
        style.wordWrap = false;
        const float alpha = 1.f - t * t;
        style.textColor =
            p.player ? engine::Color(1.f, 0.9f, 0.2f, alpha) : engine::Color(1.f, 1.f, 1.f, alpha);
        const float bw = 160 * scale, bh = style.fontSize * 1.4f;
        shadowed({s.x - bw / 2, (h - s.y) - bh / 2, bw, bh}, "+1", style);
    }
}
