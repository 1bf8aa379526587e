// The browser page's view of the game's screens, for the browser test and for anyone driving the page:
// window.brawlScreen() returns which screen shows ("policy", "shop", "waiting", "match", "result" or "none")
// and the page positions (CSS pixels from the top left) where a finger would press its main button, the
// joystick and the action button. It reads the game; it changes nothing.
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "game/control/InputManager.h"
#include "game/match/ScreenBot.h"
#include "game/match/UI.h"
#include "game/shop/PolicyBtn.h"
#include "game/shop/ShopManager.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

using namespace engine;

namespace {

std::string gText;

// Screen pixels (origin at the bottom left) to page CSS pixels (origin at the top left).
void AppendPoint(std::string& out, const char* name, Vec2 at) {
    const double ratio = emscripten_get_device_pixel_ratio();
    char buf[96];
    std::snprintf(buf, sizeof buf, ",\"%s\":[%.1f,%.1f]", name, at.x / ratio,
                  (float(Application::screenHeight()) - at.y) / ratio);
    out += buf;
}

bool Tap(std::string& out, const char* name, const Ref<ui::Button>& button) {
    Vec2 at;
    if (!button || !ScreenBot::ClickPoint(*button, at)) return false;
    AppendPoint(out, name, at);
    return true;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* brawl_screen_json() {
    std::string screen = "none", points;
    if (World::currentOrNull()) {
        World& w = World::current();
        if (!UI::instance) {
            for (PolicyBtn* policy : w.FindObjectsOfType<PolicyBtn>())
                if (policy->policy && policy->policy->activeInHierarchy() &&
                    Tap(points, "press", policy->accept))
                    screen = "policy";
        } else if (ShopManager::instance && ShopManager::instance->root &&
                   ShopManager::instance->root->activeInHierarchy()) {
            if (Tap(points, "press", ShopManager::instance->playBtn)) screen = "shop";
        } else if (UI::instance->isFinished()) {
            if (Tap(points, "press", UI::instance->nextLevelBtn)) screen = "result";
        } else if (Time::timeScale() <= 0) {
            screen = "waiting"; // matchmaking, or a dialog that holds the game
        } else {
            screen = "match";
            for (ui::OnScreenJoystick* stick : w.FindObjectsOfType<ui::OnScreenJoystick>())
                if (stick->isActiveAndEnabled())
                    if (const auto* rt = stick->GetComponent<ui::RectTransform>()) {
                        AppendPoint(points, "joystick", rt->ScreenRect().center());
                        break;
                    }
            for (InputManager* input : w.FindObjectsOfType<InputManager>())
                if (Tap(points, "action", input->actionBtn)) break;
        }
    }
    gText = "{\"screen\":\"" + screen + "\"" + points + "}";
    return gText.c_str();
}
