#include "engine/platform/AppEvents.h"

#include "engine/core/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {
SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event Type(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event Key(SDL_Keycode key, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
} // namespace

// Minimising, hiding, going to the background and losing the focus pause the app once; coming
// back resumes it once, however many of those events arrive.
TEST(AppEvents, RaiseEachPauseChangeOnce) {
    std::vector<bool> seen;
    auto sub = Application::onPause().Add([&](bool p) { seen.push_back(p); });
    AppEvents ev;
    for (SDL_Event e :
         {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_HIDDEN),
          Type(SDL_APP_WILLENTERBACKGROUND), Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_SHOWN),
          Type(SDL_APP_DIDENTERBACKGROUND), Type(SDL_APP_DIDENTERFOREGROUND)})
        EXPECT_EQ(ev.Handle(e), AppEvents::Action::None);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(ev.paused());
    // Losing the focus pauses too; the app resumes only when it is both restored and focused.
    seen.clear();
    for (SDL_Event e : {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED),
                        Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)})
        ev.Handle(e);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ev.paused());
    Application::onPause().Remove(sub);
}

TEST(AppEvents, CloseAndShortcutsBecomeActions) {
    AppEvents ev;
    using A = AppEvents::Action;
    const std::pair<SDL_Event, A> cases[] = {
        {Type(SDL_QUIT), A::Quit},
        {Window(SDL_WINDOWEVENT_CLOSE), A::Quit},
        {Window(SDL_WINDOWEVENT_SIZE_CHANGED), A::Resized},
        {Key(SDLK_F11), A::ToggleFullscreen},
        {Key(SDLK_RETURN, KMOD_LALT), A::ToggleFullscreen},
        {Key(SDLK_RETURN), A::None},
        {Key(SDLK_F11, 0, 1), A::None}, // key repeat
        {Key(SDLK_F12), A::Screenshot},
        {Key(SDLK_a), A::None},
    };
    for (const auto& [e, action] : cases)
        EXPECT_EQ(ev.Handle(e), action);
}
