#pragma once
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "vesk/core/Singleton.h"
#include "vesk/ui/Health.h"

#include <vector>

namespace Vesk {

/// Creates health bars on objects from a template, keeps them in a list and, if asked, turns
/// them each frame to a fixed rotation or towards a target.
class HealthManager : public Singleton<HealthManager> {
    ENGINE_COMPONENT(HealthManager)
public:
    engine::Ref<engine::ui::Text> dameDisplayer;
    engine::Ref<engine::ui::Image> killMark;
    engine::Ref<engine::Camera> eventCamera, uiCamera;
    /// The bar template.
    engine::Ref<Health> Source;
    /// Base local offset of every new bar.
    engine::Vec3 position{0, 0, 0};
    /// Whether the bars are turned every frame.
    bool lockRotation = false;
    /// Euler angles in degrees of the fixed bar rotation.
    engine::Vec3 rotationConstraint{0, 0, 0};
    /// If set, the bars look at it instead.
    engine::Ref<engine::Transform> lookTransform;

    /// A copy of Source as a child of handler, full with the given health, at position + offset,
    /// scaled so that its world size is the template's whatever handler's scale. Null without a
    /// template.
    Health* CreateHealth(int Health, const engine::Vec3& offset, engine::Transform& handler);
    /// The same, then the bar's world rotation set to rotation.
    Health* CreateHealth(int Health, const engine::Vec3& offset, const engine::Quat& rotation,
                         engine::Transform& handler);
    /// Takes the bar out of the list if it is there.
    void Remove(Health* health);
    const std::vector<engine::Ref<Health>>& healths() const { return Healths; }

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("dameDisplayer", dameDisplayer);
        v("killMark", killMark);
        v("eventCamera", eventCamera);
        v("uiCamera", uiCamera);
        v("Source", Source);
        v("position", position);
        v("lockRotation", lockRotation);
        v("rotationConstraint", rotationConstraint);
        v("lookTransform", lookTransform);
    }

private:
    std::vector<engine::Ref<Health>> Healths;
    engine::Quat euler{1, 0, 0, 0};
};

} // namespace Vesk
