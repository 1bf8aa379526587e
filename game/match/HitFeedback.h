#pragma once
// What a landed hit and a kill look and sound like: a burst of impact particles at the contact,
// a flash of the victim's colours, a small camera shake when the player is involved, a floating
// "+1" over the attacker, a varied hit sound, and a kill message at the top of the screen.
//
// The fighters call the two static entry points; the match scene's HitFeedback component keeps
// the popups and messages and draws them. Without one in the scene the particles, flashes,
// shakes and sounds still happen and the texts are skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "vesk/audio/AudioList.h"

class Interactive;

/// Picks the take and pitch of the next of a run of like sounds so that no two in a row sound the
/// same: never the take just played, and a pitch a little off the last one.
class SoundVariety {
public:
    explicit SoundVariety(int takes = 3, uint32_t seed = 0x9e3779b9u) : takes_(takes), state_(seed | 1u) {}
    struct Choice {
        int take = 1; ///< 1 .. takes
        float pitch = 1;
    };
    Choice Next();
    static constexpr float kMinPitch = 0.9f, kMaxPitch = 1.12f;

private:
    float Random01();
    int takes_;
    uint32_t state_;
    Choice last_{0, 0};
};

class HitFeedback : public engine::Behaviour {
    ENGINE_COMPONENT(HitFeedback)
public:
    /// How long a kill message stays (seconds of real time) and how many show at once.
    float messageSeconds = 2.6f;
    int maxMessages = 3;
    /// How long a "+1" floats (seconds of real time).
    float popupSeconds = 0.9f;

    template <class V>
    void Fields(V& v) {
        v("messageSeconds", messageSeconds);
        v("maxMessages", maxMessages);
        v("popupSeconds", popupSeconds);
    }

    /// `attacker` landed a hit on `victim`, its fist at `contact`.
    static void OnHit(Interactive& attacker, Interactive& victim, const engine::Vec3& contact);
    /// `killer` is credited with the death of `victim`.
    static void OnKill(Interactive& killer, Interactive& victim);

    /// Plays a hit sound through the game's audio, varied in take and pitch.
    static void PlayHitSound(Vesk::AudioList key);

    /// "YOU" for the player's fighter, an enemy's user name, else the object's name.
    static const std::string& NameOf(Interactive& f);
    /// The kill message for two names, one of which may be "YOU".
    static std::string KillMessage(const std::string& killer, const std::string& victim);
    /// The same written into `out` (replacing what it held, reusing its storage).
    static void KillMessage(std::string& out, const std::string& killer, const std::string& victim);

    struct Message {
        std::string text;
        double shownAt = 0;
        bool player = false; // the player killed or was killed: drawn brighter
    };
    struct Popup {
        engine::Ref<Interactive> over;
        double shownAt = 0;
        bool player = false;
    };
    /// Newest last.
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<Popup>& popups() const { return popups_; }

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void OnGUI() override;

private:
    void Forget(double now);
    std::string TakeText();
    std::vector<Message> messages_;
    std::vector<Popup> popups_;
    std::vector<std::string> spareTexts_; // texts of gone messages, their storage reused by the next
};
