/*
 * Drives rumble on one controller that is found on first need and kept between calls. Every pulse
 * or availability query rechecks that it is still attached, so a pad plugged in later is picked up
 * by the next call.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
SDL_GameController* controller = nullptr;
int requestCount = 0;

SDL_GameController* Controller() {
    if (!(SDL_WasInit(SDL_INIT_GAMECONTROLLER) & SDL_INIT_GAMECONTROLLER)) return nullptr;
    if (controller && SDL_GameControllerGetAttached(controller)) return controller;
    // The cached pad was unplugged: close its handle before the scan below looks for a
    // replacement.
    if (controller) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller = SDL_GameControllerOpen(i);
        if (controller) break;
    }
    return controller;
}

Uint16 Strength(float s) {
    // Clamping first keeps the cast in range; 0.25 gives 16383.
    return Uint16(std::clamp(s, 0.f, 1.f) * 65535.f);
}
} // namespace

void Haptics::Pulse(float low, float high, int ms) {
    ++requestCount;
    if (SDL_GameController* c = Controller())
        SDL_GameControllerRumble(c, Strength(low), Strength(high), Uint32(std::max(0, ms)));
}

void Haptics::LightImpact() {
    Pulse(0.25f, 0.25f, 40);
}

bool Haptics::Available() {
    SDL_GameController* c = Controller();
    return c && SDL_GameControllerHasRumble(c);
}

int Haptics::requested() {
    return requestCount;
}

} // namespace engine
