#pragma once
// The player fighter's animation driver: takes the character chosen in the shop and plays the hit
// and miss sounds of the player's attacks.
#include "game/fighters/AnimationController.h"

class Character;

class PlayerAnimation : public AnimationController {
    ENGINE_COMPONENT(PlayerAnimation)
public:
    void OnAttack(bool result) override;
    /// Replaces the fighter's character by a copy of `character` (its look kept), shows the copy's
    /// "Select" pose and points the match camera at its hips.
    void LoadCharacter(Character* character);
};
