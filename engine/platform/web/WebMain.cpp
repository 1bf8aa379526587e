// The browser's platform layer: the same window, renderer and World as on the desktop, but the browser
// owns the loop. Each animation frame runs one game frame; a hidden tab pauses the game as a minimised
// window does. Save files live under the data directory, which the page mounts on IndexedDB; every write
// there and every hide of the page flushes it (see web/shell.html).
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

extern "C" void brawl_web_sdl_support(); // engine/platform/web/WebPage.js

namespace engine {

namespace {

// Everything one page run holds; it lives as long as the page.
struct WebRun {
    AppOptions options;
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<World> world;
    AppEvents events;
    double last = 0;     // ms, emscripten_get_now()
    double fpsStart = 0; // ms, start of the current fps window
    int fpsFrames = 0;   // frames in the current fps window
    double fps = 0;      // frames per second over the last full window
    long frames = 0;     // game frames run
    int cssW = 0, cssH = 0;
    std::string status;
};

WebRun* gRun = nullptr;

// The picture's size in pixels, for the cameras and the screen-space UI.
void SetScreenPixels(int w, int h) {
    Application::SetScreenSize(w, h);
    ui::Canvas::SetScreenSize(Vec2(float(w), float(h)));
}

// The canvas follows the page's size (it is styled to fill it); the drawable is that times the
// device pixel ratio, which SDL applies for a high-DPI window.
void FollowPageSize(WebRun& r) {
    double cw = 0, ch = 0;
    emscripten_get_element_css_size("#canvas", &cw, &ch);
    const int w = int(std::lround(cw)), h = int(std::lround(ch));
    if (w <= 0 || h <= 0 || (w == r.cssW && h == r.cssH)) return;
    r.cssW = w;
    r.cssH = h;
    SDL_SetWindowSize(static_cast<SDL_Window*>(r.window->NativeHandle()), w, h);
}

void Tick(void* arg) {
    WebRun& r = *static_cast<WebRun*>(arg);
    if (Application::quitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    FollowPageSize(r);
    int w = 0, h = 0;
    r.window->DrawableSize(w, h);
    const float scale = r.cssW > 0 ? float(w) / float(r.cssW) : 1.f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const bool wasPaused = r.events.paused();
        switch (r.events.Handle(e)) {
        case AppEvents::Action::Quit: // a page is closed by the browser, not by the game
        case AppEvents::Action::ToggleFullscreen:
        case AppEvents::Action::Screenshot:
            continue;
        case AppEvents::Action::Resized:
        case AppEvents::Action::None:
            break;
        }
        if (wasPaused && !r.events.paused()) r.last = emscripten_get_now(); // no catch-up for the pause
        SdlInput::Handle(e, w, h, scale);
    }
    if (r.events.paused()) return;
    if (w != Application::screenWidth() || h != Application::screenHeight() ||
        ui::Canvas::ScreenSize() != Vec2(float(w), float(h)))
        SetScreenPixels(w, h);
    const double now = emscripten_get_now();
    // A long stall (a debugger, a slow tab) counts as one tenth of a second, not as a jump.
    const float dt = float(std::fmin(now - r.last, 100.0) / 1000.0);
    r.last = now;
    r.world->Frame(dt);
    ++r.frames;
    ++r.fpsFrames;
    if (now - r.fpsStart >= 1000.0) {
        r.fps = r.fpsFrames * 1000.0 / (now - r.fpsStart);
        r.fpsFrames = 0;
        r.fpsStart = now;
    }
}

// Mirrors the page's visibility into the game: hidden pauses it, as minimising a window does.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (gRun) gRun->events.SetPaused(e->hidden != 0);
    return EM_FALSE;
}

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (static_cast<unsigned char>(c) < 0x20)
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

int RunWindowed(const AppOptions& o) {
    std::string err;
    const std::string dir = ResolveDataDirectory(o.dataDir, &err);
    if (dir.empty()) {
        std::fprintf(stderr, "brawl: %s\n", err.c_str());
        return 1;
    }
    Application::SetPersistentDataPath(dir);
    brawl_web_sdl_support();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "brawl: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    auto run = std::make_unique<WebRun>();
    run->options = o;
    run->window = Window::Open(o.title, o.width, o.height, false, &err);
    if (!run->window) {
        std::fprintf(stderr, "brawl: %s\n", err.c_str());
        return 1;
    }
    FollowPageSize(*run);
    auto backend = CreateGlWindowBackend(run->window->NativeHandle(), false, &err);
    if (!backend) {
        std::fprintf(stderr, "brawl: %s\n", err.c_str());
        return 1;
    }
    // The World first: the screen size and the flags below are its own, and a World made after
    // them would lay the canvases out at its default size.
    if (!World::currentOrNull()) run->world = std::make_unique<World>();
    int w = 0, h = 0;
    run->window->DrawableSize(w, h);
    Application::SetHeadless(false);
    SetScreenPixels(w, h);
    run->renderer = std::make_unique<FrameRenderer>(std::move(backend));
    FrameRenderer::SetActive(run->renderer.get());
    RegisterRenderComponents();
    RenderSystem::Get();
    if (o.start && !o.start(&err)) {
        std::fprintf(stderr, "brawl: %s\n", err.empty() ? "the first scene did not open" : err.c_str());
        return 2;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    run->last = run->fpsStart = emscripten_get_now();
    gRun = run.release();
    // The browser calls Tick once per animation frame; main returns and the page keeps running.
    emscripten_set_main_loop_arg(&Tick, gRun, 0, false);
    return 0;
}

int RunScreenshot(const AppOptions&) {
    std::fprintf(stderr, "brawl: the screenshot mode is not available in the browser\n");
    return 1;
}

} // namespace engine

// The page's window.brawlStatus(): the running scene, the frames run, the frame rate, the coin balance
// and the game time in seconds, as JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* brawl_status_json() {
    using engine::gRun;
    if (!gRun) return "{\"scene\":\"\",\"frame\":0,\"fps\":0,\"balance\":0,\"time\":0}";
    std::string scene;
    if (engine::World::currentOrNull()) scene = engine::SceneManager::GetActiveScene().name();
    const long balance = gRun->options.balance ? gRun->options.balance() : 0;
    const double time = engine::World::currentOrNull() ? engine::Time::time() : 0.0;
    char nums[128];
    std::snprintf(nums, sizeof nums, ",\"frame\":%ld,\"fps\":%.1f,\"balance\":%ld,\"time\":%.2f}",
                  gRun->frames, gRun->fps, balance, time);
    gRun->status = "{\"scene\":" + engine::JsonText(scene) + nums;
    return gRun->status.c_str();
}
