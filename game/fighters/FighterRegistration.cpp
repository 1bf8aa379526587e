/*
 * Registers, one call per type, the component types that fighters are put together from, along
 * with GameInfo from the match code, and then the character templates. EnemyAnimation,
 * EnemyInteractive and FighterFlash are not in this list.
 */
#include "game/fighters/FighterRegistration.h"

#include "engine/core/ComponentType.h"
#include "game/fighters/AttackPoint.h"
#include "game/fighters/BeingCatchedPoint.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterPart.h"
#include "game/fighters/CharacterTemplates.h"
#include "game/fighters/Crown.h"
#include "game/fighters/LeftHand.h"
#include "game/fighters/PlayerRoot.h"
#include "game/fighters/RigPartRenderer.h"
#include "game/fighters/RightHand.h"
#include "game/fighters/Skin.h"
#include "game/match/GameInfo.h"

void RegisterFighterComponents() {
    using engine::RegisterComponent;
    RegisterComponent<Character>();
    RegisterComponent<CharacterPart>();
    RegisterComponent<Skin>();
    RegisterComponent<RigPartRenderer>();
    RegisterComponent<AttackPoint>();
    RegisterComponent<BeingCatchedPoint>();
    RegisterComponent<LeftHand>();
    RegisterComponent<RightHand>();
    RegisterComponent<PlayerRoot>();
    RegisterComponent<Crown>();
    RegisterComponent<GameInfo>();
    // Comes last, so the component types above are already registered when the template builders
    // are added.
    RegisterCharacterTemplates();
}
