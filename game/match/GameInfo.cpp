/*
 * Asks for 60 frames a second at start and, while showGUI is on, draws the rate computed from the
 * latest frame alone, with no averaging. The key flips showGUI in Update, and OnGUI reads it.
 */
#include "game/match/GameInfo.h"

#include "engine/core/Application.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "vesk/core/Int.h"
#include "vesk/core/String.h"

ENGINE_DEFINE_COMPONENT(GameInfo)

void GameInfo::Start() {
    style = std::make_unique<engine::ui::GUIStyle>();
    style->fontSize = fontSize;
    engine::Application::SetTargetFrameRate(60);
}

void GameInfo::Update() {
    if (engine::Input::GetKeyDown(toggleKey)) showGUI = !showGUI;
}

void GameInfo::OnGUI() {
    if (showGUI) DisplayFPS();
}

std::string GameInfo::FpsLabel(float frameSeconds) {
    // A frame of no measurable length has no rate; show 0 rather than an infinite one.
    const int fps = frameSeconds > 0 ? Vesk::Int::round(1.f / frameSeconds) : 0;
    // A frame of 0.02 s gives "FPS: 50".
    return Vesk::String::insertBefore(std::to_string(fps), "FPS: ");
}

void GameInfo::DisplayFPS() {
    // DisplayFPS is public and may be called before Start has made the style.
    if (!style) {
        style = std::make_unique<engine::ui::GUIStyle>();
        style->fontSize = fontSize;
    }
    engine::ui::GUI::Label({0, 0, 100, 100}, FpsLabel(engine::Time::unscaledDeltaTime()), *style);
}
