#pragma once
// The name tag of a computer fighter: a user name and a country flag drawn at random from the
// game configuration when the fighter starts, kept at one fixed tilt towards the camera. In a
// crowd, a tag that would cover or be covered by a tag nearer the camera fades, so the nearer
// one stays readable.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraView.h"
#include "engine/render/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class Camera;
}

class Identity : public engine::Behaviour {
    ENGINE_COMPONENT(Identity)
public:
    struct Data {
        std::string username;
        engine::TexturePtr flag;
        Data() = default;
        Data(std::string username_, engine::TexturePtr flag_)
            : username(std::move(username_)), flag(std::move(flag_)) {}
    };

    /// Where the flag is shown; found at creation.
    engine::Ref<engine::ui::Image> playerCountry;
    /// Where the name is shown; found at creation.
    engine::Ref<engine::ui::Text> playerName;

    const Data& data() const { return data_; }
    void SetData(Data data) { data_ = std::move(data); }

    void Awake() override;
    void Start() override;
    /// Subscribed to the HUD's colour choice while enabled: the name takes the colour. An enabled
    /// tag also takes part in the overlap fading.
    void OnEnable() override;
    void OnDisable() override;
    void UI_OnSelectedColor(engine::Color color);
    void Update() override;
    /// Again after the navigation agents and animators have turned the fighter this frame, so the
    /// tag is drawn at its tilt.
    void LateUpdate() override;

    /// How visible the tag is now (1 clear, `fadedAlpha` behind a nearer tag).
    float visibility() const { return visibility_; }
    static constexpr float fadedAlpha = 0.25f;
    /// How fast the visibility follows (per second).
    static constexpr float fadeRate = 10.f;
    /// Fades the tags of the current World that overlap on screen behind a nearer one (once per
    /// frame, whichever tag asks first).
    static void FadeOverlaps();

    // Both widgets are looked up at creation, so nothing is read from scenes.
    template <class V>
    void Fields(V&) {}

private:
    void KeepTilt();
    /// The tag's rectangle on screen (pixels, lower left origin) and its distance from the
    /// camera; false when it is not in front of the camera.
    bool ScreenBox(const engine::ViewProjector& cam, const engine::Vec3& right, const engine::Vec3& up,
                   engine::Rect& box, float& depth) const;
    void SetVisibility(float v);
    /// Starts loading the widgets SetVisibility writes (a hint for the overlap pass).
    void PrefetchWidgets() const;

    Data data_;
    std::shared_ptr<engine::Sprite> flagSprite_; // the flag as the image shows it
    // The parent pose and local rotation of the last tilt set.
    bool tiltSet_ = false;
    engine::Ref<engine::Transform> tiltParent_;
    uint64_t tiltParentVersion_ = 0;
    engine::Quat tiltLocal_{1, 0, 0, 0};
    float visibility_ = 1;
};
