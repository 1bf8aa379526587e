#pragma once
// Starts a match scene that is entered straight away (no shop in front of it): dresses the
// player's fighter as the character selected in the saved shop record, which also points the match
// camera at it.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class Character;

class MatchStart : public engine::Behaviour {
    ENGINE_COMPONENT(MatchStart)
public:
    void Start() override;

    /// The character template for a saved selection: entry `selected` of the configuration's
    /// characters, or the first one (with an error in the log) when the index is out of range.
    /// Null when the configuration holds none.
    static Character* SelectedCharacter(int selected);

    template <class V>
    void Fields(V&) {}
};
