#pragma once
// The game's one configuration asset ("GameConfig" in the resources): the playable character
// templates, the skin materials of every body part, the user names and flags of the computer
// fighters, and a few physics and effect settings. Loaded on first use of instance(), read only.
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/fighters/CharacterPart.h"
#include "game/fighters/LocomotionData.h"
#include "vesk/core/ScriptableSingleton.h"

class Character;
namespace engine {
class Object;
}

class GameConfig : public Vesk::ScriptableSingleton<GameConfig> {
    ENGINE_ASSET(GameConfig)
public:
    struct CharacternData {
        std::vector<engine::Ref<Character>> characters; // character templates
        std::vector<std::string> characterNames;        // prefab name of each template
        std::vector<LocomotionData> locomotionDatas;    // idle action sequences
    };

    struct CharacterSkinData {
        std::vector<engine::Material*> hats, shirts, pants, overalls, gloves, skins;
        /// The list that dresses body parts of this type.
        const std::vector<engine::Material*>& ForType(CharacterPart::Type type) const;
    };

    struct PlayerData {
        std::vector<std::string> names;
        std::vector<engine::TexturePtr> flags; // entry 0 is the player's own flag
    };

    struct Data {
        engine::AnimationCurve wakeUpCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        float forceY = 5;
        float forceZ = 75;
        float rockForceY = 0;
        float rockForceZ = 0;
        engine::Ref<engine::Object> waterSplash; // effect template
    };

    CharacternData characterData;
    CharacterSkinData characterSkinData;
    PlayerData playerData;
    Data data;
};
