/*
 * Gives the player's fighter the character chosen in the saved shop record when the scene starts.
 * Start looks up the player and its PlayerAnimation, and SelectedCharacter turns the saved index
 * into a template; when one of these is missing, an error is logged and the fighter keeps its
 * look.
 */
#include "game/match/MatchStart.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/control/Player.h"
#include "game/fighters/Character.h"
#include "game/fighters/PlayerAnimation.h"
#include "game/match/GameConfig.h"
#include "game/shop/ShopManagerData.h"

ENGINE_DEFINE_COMPONENT(MatchStart)

Character* MatchStart::SelectedCharacter(int selected) {
    GameConfig* config = GameConfig::instance();
    // Returning here guarantees that entry 0 exists for the fallback below, and that size() - 1 in
    // its message cannot wrap around.
    if (!config || config->characterData.characters.empty()) {
        engine::Log::Error("GameConfig: characterData.characters holds no character templates; the "
                           "player keeps the fighter's own character");
        return nullptr;
    }
    const auto& characters = config->characterData.characters;
    // With five characters 0 to 4 are valid, so -1 and 5 both become 0. The saved record itself is
    // not corrected.
    if (selected < 0 || selected >= static_cast<int>(characters.size())) {
        engine::Log::Error("Shop record: selectedCharacter " + std::to_string(selected) +
                           " is not a character (0.." + std::to_string(characters.size() - 1) +
                           "); playing the first one");
        selected = 0;
    }
    return characters[static_cast<size_t>(selected)].get();
}

void MatchStart::Start() {
    Player* player = Player::instance.get();
    if (!player) {
        engine::Log::Error("MatchStart: the scene has no player's fighter");
        return;
    }
    PlayerAnimation* animation = player->GetComponentInChildren<PlayerAnimation>();
    if (!animation) {
        engine::Log::Error("MatchStart: the player's fighter '" + player->object().name +
                           "' has no PlayerAnimation");
        return;
    }
    if (Character* character = SelectedCharacter(ShopManager::Data::instance().selectedCharacter))
        animation->LoadCharacter(character);
}
