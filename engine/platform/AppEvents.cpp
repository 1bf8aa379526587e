/*
 * Turns SDL events into actions for the main loop and into one paused state. Minimised, unfocused
 * and hidden from outside are separate flags; Update joins them with OR and notifies Application
 * only when the result changes. A window that is both minimised and unfocused therefore resumes
 * only once both flags are cleared.
 */
#include "engine/platform/AppEvents.h"

#include "engine/core/Application.h"

#include <SDL.h>

namespace engine {

void AppEvents::SetPaused(bool paused) {
    // Has its own flag, so SetPaused(false) cannot resume a window that is still minimised or
    // unfocused.
    hidden_ = paused;
    Update();
}

void AppEvents::Update() {
    const bool paused = minimised_ || unfocused_ || hidden_;
    if (paused == paused_) return;
    // Stored before the notification, so code that runs from it and asks paused() gets the new
    // state.
    paused_ = paused;
    Application::NotifyPause(paused);
}

AppEvents::Action AppEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        return Action::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        minimised_ = true;
        Update();
        return Action::None;
    case SDL_APP_DIDENTERFOREGROUND:
        minimised_ = false;
        Update();
        return Action::None;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            Update();
            return Action::None;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            Update();
            return Action::None;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused_ = true;
            Update();
            return Action::None;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused_ = false;
            Update();
            return Action::None;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return Action::Resized;
        case SDL_WINDOWEVENT_CLOSE:
            return Action::Quit;
        default:
            return Action::None;
        }
    case SDL_KEYDOWN:
        // A held key sends repeated key-down events; without this check, holding F11 would keep
        // switching the window mode.
        if (e.key.repeat) return Action::None;
        if (e.key.keysym.sym == SDLK_F11 ||
            (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
            return Action::ToggleFullscreen;
        if (e.key.keysym.sym == SDLK_F12) return Action::Screenshot;
        return Action::None;
    default:
        return Action::None;
    }
}

} // namespace engine
