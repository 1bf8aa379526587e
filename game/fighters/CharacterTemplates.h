#pragma once
// The playable character templates: their looks and prices, and the code that builds a template
// rig from its look. Each template is a prefab named after its look ("Character_Rookie", ...)
// whose top object is the rig's "Character" object.
#include <string>
#include <vector>

#include "game/fighters/RigSettings.h"

namespace engine {
class Object;
}

/// The looks of the templates, cheapest first.
const std::vector<CharacterLook>& CharacterLooks();

/// Registers a prefab builder for every look (and the water splash effect). Safe to call again.
void RegisterCharacterTemplates();

/// Builds a character rig from `settings` and `look` under `parent` (a template root when null).
/// Returns the rig's top object.
engine::Object* BuildCharacter(const CharacterLook& look, const RigSettings& settings,
                               engine::Object* parent);
