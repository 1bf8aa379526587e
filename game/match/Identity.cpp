#include "game/match/Identity.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/match/GameConfig.h"
#include "game/match/UI.h"

ENGINE_DEFINE_COMPONENT(Identity)

void Identity::Awake() {
    // Inactive ones too: while a tag is being activated, its children are not yet active when this
    // runs.
    playerName = GetComponentInChildren<engine::ui::Text>(true);
    playerCountry = GetComponentInChildren<engine::ui::Image>(true);
}

void Identity::OnEnable() {
    UI::onSelectedColor.Add(this, &Identity::UI_OnSelectedColor);
}

void Identity::OnDisable() {
    UI::onSelectedColor.Remove(this, &Identity::UI_OnSelectedColor);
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
