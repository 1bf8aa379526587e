/*
 * Counts each requested pulse before passing it on to the platform haptics.
 */
#include "game/control/HapticsManager.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Haptics.h"

ENGINE_DEFINE_COMPONENT(HapticsManager)

void HapticsManager::LightImpact() {
    ++pulses;
    engine::Haptics::LightImpact();
}
