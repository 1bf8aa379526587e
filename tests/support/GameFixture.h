#pragma once
// The game's tests: every component registered, and the physics settings and the loop's remembered
// arena (the last one played, one pinned by a test) back to how a run starts.
#include "engine/physics/Physics.h"
#include "game/Registration.h"
#include "game/match/UI.h"
#include "support/WorldFixture.h"

namespace testing_support {

inline void ResetGame() {
    RegisterAllComponents();
    engine::Physics::ResetSettings();
    UI::lastLevel = -1;
    UI::pinnedScene.clear();
}

class GameTest : public WorldTest {
protected:
    void SetUp() override { ResetGame(); }
};

} // namespace testing_support
