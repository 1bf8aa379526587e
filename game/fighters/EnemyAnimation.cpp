/*
 * Swaps the character under an enemy for a copy of a randomly picked configured template, starting
 * from Awake.
 */
#include "game/fighters/EnemyAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "game/fighters/Character.h"
#include "game/match/GameConfig.h"

ENGINE_DEFINE_COMPONENT(EnemyAnimation)

using namespace engine;

void EnemyAnimation::Awake() {
    LoadRandomCharacter();
}

void EnemyAnimation::LoadRandomCharacter() {
    // The old characters go before the templates are checked, so either error below leaves the
    // enemy with none. One already queued for destruction is not queued again.
    for (Character* old : object().GetComponentsInChildren<Character>(true))
        if (!old->object().destroyQueued()) Object::Destroy(&old->object());

    GameConfig* config = GameConfig::instance();
    const int count = config ? static_cast<int>(config->characterData.characters.size()) : 0;
    if (count == 0) {
        Log::Error("GameConfig: characterData.characters holds no character templates; enemy '" +
                   object().name + "' has no character");
        return;
    }
    // The result is used directly as an index, so it must stay below count: with 3 templates it is
    // 0, 1 or 2.
    Character* source = config->characterData.characters[Random::Range(0, count)].get();
    if (!source) {
        Log::Error("GameConfig: a character template of characterData.characters is missing; enemy '" +
                   object().name + "' has no character");
        return;
    }
    Object* copy = Object::Instantiate(source->object(), &object());
    // Clears the copy's own offset, so it sits exactly at the enemy's origin.
    copy->transform().SetLocalPosition(Vec3(0));
    copy->transform().SetLocalRotation(math::Identity());
    copy->transform().SetLocalScale(Vec3(1));
}
