// The settings panel: what it changes is in force at once, kept in the preference store and there
// again after a restart; Esc pauses a match while the panel is open.
#include "game/shop/SettingsPanel.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "game/control/InputManager.h"
#include "game/match/UI.h"
#include "game/shop/EconomyUi.h"
#include "game/shop/GameSettings.h"
#include "game/shop/UiKit.h"
#include "support/WorldFixture.h"
#include "vesk/audio/AudioData.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Does not use WorldTest, because the restart test needs two worlds one after the other over the
// same data directory. Each test therefore creates its own World.
class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterComponent<SettingsPanel>();
        audio::RegisterAudio(); // clips, for the Audio asset
        // The key bindings are shared by the whole process, so they are reset before and after
        // each test to keep a rebinding from reaching another one.
        KeyBindings::Current() = KeyBindings{};
    }
    void TearDown() override {
        KeyBindings::Current() = KeyBindings{};
        audio::AudioMixerGroup::Get("Effects")->volume = 1; // the groups live for the process
        audio::AudioMixerGroup::Get("Music")->volume = 1;
    }
    testing_support::DataDirScope data; // one data directory for both runs
};

} // namespace

TEST_F(SettingsPanelTest, ChangesApplyAtOnceAndSurviveARestart) {
    {
        // The block is one run of the game: its end destroys the world and the panel, while the
        // data directory stays for the second run.
        World w;
        SettingsPanel* panel = BuildSettingsPanel();
        w.RunFrames(1, 1.f / 60);
        // Two steps of -0.1 from full volume give 0.8, compared as floats because the steps are
        // not exact in binary. The single music step of -1 goes straight to 0.
        panel->StepEffectsVolume(-0.1f);
        panel->StepEffectsVolume(-0.1f);
        panel->StepMusicVolume(-1.f);
        // The music switch is separate from the music volume, so both are changed here and checked
        // on their own.
        panel->ToggleMusic();
        panel->ToggleJoystickSide();
        panel->Rebind(SettingsPanel::Binding::Attack, KeyCode::K);
        panel->Rebind(SettingsPanel::Binding::Up, KeyCode::D); // taken by Right: they swap
        EXPECT_FLOAT_EQ(audio::AudioMixerGroup::Get("Effects")->volume, 0.8f);
        EXPECT_FLOAT_EQ(audio::AudioMixerGroup::Get("Music")->volume, 0.f);
        EXPECT_EQ(KeyBindings::Current().attack, KeyCode::K);
        EXPECT_EQ(KeyBindings::Current().up, KeyCode::D);
        // Right held D and gets W, the key that Up gave away, so no key serves two directions.
        EXPECT_EQ(KeyBindings::Current().right, KeyCode::W);
        EXPECT_FALSE(Vesk::AudioData::instance().enableMusic);
        // Index 4 is the Attack button, whose label must already name the new key.
        EXPECT_EQ(uikit::ButtonLabel(panel->keyBtns[4].get())->text, "Attack: K");
        Application::NotifyQuit(); // the switches are saved on quit
    }
    // A new world does not reset static state. The bindings and the effects volume are put back by
    // hand, so that the values found below can only have come from the store.
    KeyBindings::Current() = KeyBindings{};
    audio::AudioMixerGroup::Get("Effects")->volume = 1;
    {
        World w;
        BuildSettingsPanel();
        w.RunFrames(1, 1.f / 60); // the panel applies the stored settings when it starts
        const GameSettings& s = GameSettings::Current();
        EXPECT_FLOAT_EQ(s.effectsVolume, 0.8f);
        EXPECT_FLOAT_EQ(s.musicVolume, 0.f);
        // One toggle in the first run moved the joystick to the right, and the side was stored
        // with the rest.
        EXPECT_TRUE(s.joystickRight);
        // Besides the stored record, the live mixer and bindings are checked, since the panel has
        // to apply what it loads.
        EXPECT_FLOAT_EQ(audio::AudioMixerGroup::Get("Effects")->volume, 0.8f);
        EXPECT_EQ(KeyBindings::Current().attack, KeyCode::K);
        EXPECT_EQ(KeyBindings::Current().up, KeyCode::D);
        EXPECT_FALSE(Vesk::AudioData::instance().enableMusic);
    }
}

TEST_F(SettingsPanelTest, EscPausesAMatchWhileOpenAndDoesNothingInTheShop) {
    World w;
    SettingsPanel* panel = BuildSettingsPanel();
    ScriptedInput keys;
    auto esc = [&] {
        // The tap needs a frame to run before the panel can react to it.
        keys.TapKey(KeyCode::Escape);
        w.RunFrames(1, 1.f / 60);
    };
    // Lets the panel start before the first key press.
    w.RunFrames(1, 1.f / 60);
    esc();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 0.f);
    // Game time must not move at all over ten frames while the panel holds the time scale at 0.
    const double t = Time::time();
    w.RunFrames(10, 1.f / 60);
    EXPECT_DOUBLE_EQ(Time::time(), t);
    esc();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 1.f);

    // With the panel closed, a time scale of 0 makes Esc do nothing. In the match above, the scale
    // was 1 when Esc opened it.
    Time::SetTimeScale(0); // the shop stands the world still
    esc();
    EXPECT_FALSE(panel->isOpen());
    panel->gearBtn->Press(); // its gear still opens it, and closing leaves the world standing
    EXPECT_TRUE(panel->isOpen());
    panel->closeBtn->Press();
    // Closing leaves the scale that was in force before opening: 1 in the match above, 0 here.
    // Setting it to 1 every time would start the world behind the shop.
    EXPECT_EQ(Time::timeScale(), 0.f);
}

TEST_F(SettingsPanelTest, TheJoystickAndTheActionButtonSwapSides) {
    World w;
    auto* stickRect = Object::Create("Joystick")->AddComponent<ui::RectTransform>();
    // The joystick hangs on the bottom left corner, 170 units in; the action button mirrors it
    // from the bottom right, so its x offset is negative.
    stickRect->anchorMin = stickRect->anchorMax = {0, 0};
    stickRect->anchoredPosition = {170, 170};
    stickRect->object().AddComponent<ui::OnScreenJoystick>();
    auto* actionRect = Object::Create("Action")->AddComponent<ui::RectTransform>();
    actionRect->anchorMin = actionRect->anchorMax = {1, 0};
    actionRect->anchoredPosition = {-170, 170};
    auto* action = actionRect->object().AddComponent<ui::Button>();
    // The panel is handed neither control by the test. The action button is set on an
    // InputManager, and all of it exists before the panel's first frame.
    Object::Create("Input")->AddComponent<InputManager>()->actionBtn = action;
    SettingsPanel* panel = BuildSettingsPanel();
    w.RunFrames(1, 1.f / 60);
    // Changing sides mirrors both parts of x: the joystick's anchor goes from 0 to 1 and its
    // offset from 170 to -170, so it keeps its distance from the edge. The action button does the
    // reverse.
    panel->ToggleJoystickSide();
    EXPECT_EQ(stickRect->anchorMin.x, 1.f);
    EXPECT_EQ(stickRect->anchoredPosition.x, -170.f);
    EXPECT_EQ(actionRect->anchorMin.x, 0.f);
    EXPECT_EQ(actionRect->anchoredPosition.x, 170.f);
    // A second toggle must lead back to the starting layout, without offsets adding up.
    panel->ToggleJoystickSide();
    EXPECT_EQ(stickRect->anchorMin.x, 0.f);
    EXPECT_EQ(actionRect->anchoredPosition.x, -170.f);
}

TEST_F(SettingsPanelTest, TheGearStepsAsideWhileTheResultScreenShows) {
    RegisterComponent<UI>();
    World w;
    Object* gameover = Object::Create("Game over");
    // Starts hidden, as during a round, so the gear is expected to be visible at first.
    gameover->SetActive(false);
    Object::Create("UI")->AddComponent<UI>()->gameoverUI = gameover;
    SettingsPanel* panel = BuildSettingsPanel();
    Object& gear = panel->gearBtn->object();
    w.RunFrames(1, 1.f / 60);
    EXPECT_TRUE(gear.activeSelf());
    gameover->SetActive(true);
    // The gear is checked one frame after the result screen changes, not at the moment of the
    // change.
    w.RunFrames(1, 1.f / 60);
    EXPECT_FALSE(gear.activeSelf());
    gameover->SetActive(false); // the next round's HUD
    w.RunFrames(1, 1.f / 60);
    EXPECT_TRUE(gear.activeSelf());
}
