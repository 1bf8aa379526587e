#pragma once
// An enemy fighter's animation driver: gives the enemy a random character when it is created.
#include "game/fighters/AnimationController.h"

class EnemyAnimation : public AnimationController {
    ENGINE_COMPONENT(EnemyAnimation)
public:
    void Awake() override;
    /// Replaces the fighter's character by a copy of a random template of the configuration.
    void LoadRandomCharacter();
};
