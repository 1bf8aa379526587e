// The match HUD's kill counter.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/UI.h"
#include "support/WorldFixture.h"

using namespace engine;

// Raises the kill-count event by hand on a bare HUD object and reads the counter's text, showing
// that the HUD listens only while enabled and copes with having no counter.
TEST(UITest, TheKillCounterShowsEachNewCountWhileTheHudIsEnabledAndNothingOnceDisabled) {
    testing_support::DataDirScope data;
    World world;
    Object* hud = Object::Create("UI");
    auto* counter = Object::Create("KillCounter", hud)->AddComponent<ui::Text>();
    counter->text = "before";
    UI* ui = hud->AddComponent<UI>();
    ui->mortalDisplayer = counter;
    PlayerInteractive::onMortalChanged.Invoke(0);
    EXPECT_EQ(counter->text, "KILL 0");
    PlayerInteractive::onMortalChanged.Invoke(12);
    EXPECT_EQ(counter->text, "KILL 12");

    ui->SetEnabled(false);
    PlayerInteractive::onMortalChanged.Invoke(13);
    EXPECT_EQ(counter->text, "KILL 12");
    // The event is static and outlives this world, so a subscription left behind would reach a HUD
    // that is gone.
    EXPECT_FALSE(PlayerInteractive::onMortalChanged.HasSubscribers());

    // Without a counter the count goes nowhere.
    ui->mortalDisplayer = nullptr;
    ui->SetEnabled(true);
    PlayerInteractive::onMortalChanged.Invoke(1);
    EXPECT_EQ(counter->text, "KILL 12");
    ui->SetEnabled(false);
}
