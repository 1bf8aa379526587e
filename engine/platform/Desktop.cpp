/*
 * Runs the game in a window or renders one picture offscreen. Both entry points resolve the data
 * directory, create a GL backend, make a FrameRenderer active, take or create a World, apply the
 * run's settings to it and open the first scene through Start. The windowed loop then polls
 * events, advances the World by the measured time and sleeps until the next frame is due; the
 * screenshot loop uses a fixed time step and captures its last frame. Teardown runs in reverse:
 * World, renderer, window, then SDL.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace engine {

namespace {
// The drawable size for the 3D views and for the UI's layout and pointer hits alike: a resized or
// fullscreen window (a phone's screen) lays the canvases out at its own size.
void SetScreenSizes(int w, int h) {
    Application::SetScreenSize(w, h);
    ui::Canvas::SetScreenSize(Vec2(static_cast<float>(w), static_cast<float>(h)));
}
} // namespace

namespace {

/// The data directory of the run, checked before anything starts; empty (after a message) when
/// it cannot be had.
std::string DataDirectoryOf(const AppOptions& o) {
    std::string err;
    const std::string dir = ResolveDataDirectory(o.dataDir, &err);
    if (dir.empty()) std::fprintf(stderr, "brawl: %s\n", err.c_str());
    return dir;
}

/// The run's settings go to its World (made by WorldScope or the caller's), never to the launch
/// settings that later Worlds start from.
void ApplySettings(const std::string& dataDir, int w, int h) {
    Application::SetPersistentDataPath(dataDir);
    Application::SetHeadless(false);
    SetScreenSizes(w, h);
}

// Owns the World for the run unless the caller already made one.
struct WorldScope {
    // Stays empty when the caller already has a World, which then outlives the run. Otherwise the
    // World made here dies with the scope.
    std::optional<World> own;
    // May point into own, so a copied or moved WorldScope would still refer to the old object;
    // create it in place and leave it there.
    World* world;
    WorldScope() {
        if (World* w = World::currentOrNull())
            world = w;
        else
            world = &own.emplace();
    }
};

bool Start(const AppOptions& o) {
    // Components and the render system are set up before the callback, because the first scene is
    // opened inside it.
    RegisterRenderComponents();
    RenderSystem::Get();
    // No callback counts as success: the run goes on with the World as it is.
    if (!o.start) return true;
    std::string err;
    if (!o.start(&err)) {
        std::fprintf(stderr, "brawl: %s\n", err.empty() ? "the first scene did not open" : err.c_str());
        return false;
    }
    return true;
}

float FrameSeconds(float requested) {
    if (requested > 0) return requested;
    const int fps = Application::targetFrameRate();
    // A target of 30 gives 1/30, about 0.033 seconds. A rate of zero or less would give no usable
    // step, so 60 stands in for it.
    return 1.f / float(fps > 0 ? fps : 60);
}

} // namespace

int RunWindowed(const AppOptions& o) {
    const std::string dataDir = DataDirectoryOf(o);
    // Nothing of SDL has been initialised yet (SDL_GetPrefPath does not need it), so this return
    // has nothing to shut down.
    if (dataDir.empty()) return 1;
    // Without a display SDL falls back to drivers that draw nowhere: the game would run unseen for
    // ever. Stop at once and say what to do instead.
    constexpr const char* noDisplay =
        "brawl: no display to open a window on (%s); use --headless for bot matches or --screenshot FILE "
        "for a picture\n";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, noDisplay, SDL_GetError());
        return 2;
    }
    // SDL returns null when no video driver is active, and a std::string must not be built from
    // null; the empty name is then rejected below.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev" ||
        SDL_GetNumVideoDisplays() < 1) {
        std::fprintf(stderr, noDisplay, ("video driver \"" + driver + "\"").c_str());
        SDL_Quit();
        return 2;
    }
    std::string err;
    auto window = Window::Open(o.title, o.width, o.height, o.fullscreen, &err);
    if (!window) {
        std::fprintf(stderr, "brawl: %s\n", err.c_str());
        SDL_Quit();
        return 1;
    }
    auto backend = CreateGlWindowBackend(window->NativeHandle(), o.vsync, &err);
    if (!backend) {
        std::fprintf(stderr, "brawl: %s\n", err.c_str());
        // Closed by hand, because the destructor would otherwise run at the return, after
        // SDL_Quit.
        window.reset();
        SDL_Quit();
        return 1;
    }
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    int exitCode = 0;
    {
        FrameRenderer renderer(std::move(backend));
        FrameRenderer::SetActive(&renderer);
        // Declared after the renderer and so destroyed before it: a World owned by this run goes
        // while the renderer still exists. It also has to precede ApplySettings, whose values go
        // to the current World.
        WorldScope scope;
        ApplySettings(dataDir, w, h);
        Application::SetFullScreen(o.fullscreen);
        SdlInput::OpenControllers();
        if (!Start(o)) {
            exitCode = 2;
        } else {
            FramePacer pacer;
            const double freq = double(SDL_GetPerformanceFrequency());
            auto now = [&] { return double(SDL_GetPerformanceCounter()) / freq; };
            // Taken after the first scene has opened, so its loading time is not part of the first
            // frame's step.
            double last = now();
            AppEvents events;
            bool quit = false;
            int shots = 0;
            while (!quit && !Application::quitRequested()) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                    int ww = 0, wh = 0;
                    SDL_GetWindowSize(static_cast<SDL_Window*>(window->NativeHandle()), &ww, &wh);
                    // Read again for each event, since an earlier one in the same batch may have
                    // resized the window. Both the Resized case and the input handling below use
                    // these values.
                    window->DrawableSize(w, h);
                    // Drawable pixels per window unit: a drawable 2560 wide in a window 1280 wide
                    // gives 2. A width of zero falls back to 1 and avoids the division.
                    const float scale = ww > 0 ? float(w) / float(ww) : 1.f;
                    // Remembered before Handle, which may change the state, so that the check
                    // after the switch can spot a resume.
                    const bool wasPaused = events.paused();
                    switch (events.Handle(e)) {
                    case AppEvents::Action::Quit:
                        quit = true;
                        break;
                    case AppEvents::Action::ToggleFullscreen:
                        // The wish is stored in Application as well as applied to the window. If
                        // only the window changed, the comparison before the next frame would
                        // switch it straight back.
                        Application::SetFullScreen(!window->fullscreen());
                        window->SetFullscreen(Application::fullScreen());
                        // Continues the polling loop, so the key press of a shortcut never reaches
                        // the game's input.
                        continue;
                    case AppEvents::Action::Screenshot:
                        // The data path ends with a slash, so the name is simply appended.
                        // Numbering starts at screenshot-1.png in each run.
                        renderer.RequestScreenshot(Application::PersistentDataPath() + "screenshot-" +
                                                   std::to_string(++shots) + ".png");
                        continue;
                    case AppEvents::Action::Resized:
                        SetScreenSizes(w, h);
                        break;
                    case AppEvents::Action::None:
                        break;
                    }
                    // Without this, thirty seconds in the background would reach the World as one
                    // step of thirty seconds.
                    if (wasPaused && !events.paused()) last = now(); // no catch-up for the pause
                    SdlInput::Handle(e, w, h, scale);
                }
                if (quit) break;
                if (events.paused()) {
                    // With a null event SDL leaves what arrived in the queue for the poll above.
                    // The timeout lets the loop look at quitRequested() about ten times a second,
                    // and no World frame runs meanwhile.
                    SDL_WaitEventTimeout(nullptr, 100);
                    continue;
                }
                // The settings may have asked for the other window mode.
                if (window->fullscreen() != Application::fullScreen())
                    window->SetFullscreen(Application::fullScreen());
                window->DrawableSize(w, h);
                // Also catches size changes that came without a Resized action, such as the mode
                // switch just above.
                if (w != Application::screenWidth() || h != Application::screenHeight()) SetScreenSizes(w, h);
                const double t = now();
                const float dt = float(t - last);
                last = t;
                scope.world->Frame(dt);
                // The clock is read again after the frame, so the time its work took is already
                // counted.
                const double wait = pacer.WaitBefore(now(), Application::targetFrameRate());
                // Waits of half a millisecond or less are skipped. Longer ones are cut to whole
                // milliseconds, so 0.0127 seconds sleeps 12 ms and rounding never adds to the
                // wait.
                if (wait > 0.0005) SDL_Delay(Uint32(wait * 1000.0));
            }
            // Reached for a closed window and for a requested quit alike, while the World and the
            // renderer still exist; a failed Start skips it.
            Application::NotifyQuit();
        }
        SdlInput::Shutdown();
        FrameRenderer::SetActive(nullptr);
    }
    // The renderer, which took over the GL backend, is gone by the end of the block above, so the
    // window it draws to can now be closed.
    window.reset();
    SDL_Quit();
    return exitCode;
}

int RunScreenshot(const AppOptions& o) {
    if (o.screenshotPath.empty()) {
        std::fprintf(stderr, "brawl: no screenshot file given\n");
        return 1;
    }
    const std::string dataDir = DataDirectoryOf(o);
    if (dataDir.empty()) return 1;
    // Leave SDL running if someone else started it (tests, a host program).
    const bool hadVideo = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    std::string err;
    auto backend = CreateGlOffscreenBackend(o.width, o.height, &err);
    if (!backend) {
        std::fprintf(stderr, "brawl: cannot render offscreen: %s\n", err.c_str());
        // Shuts SDL down only if video was not already running before the backend was created.
        if (!hadVideo) SDL_Quit();
        return 1;
    }
    int exitCode = 0;
    {
        FrameRenderer renderer(std::move(backend));
        renderer.drawOnlyScreenshots = true; // only the last frame is looked at
        FrameRenderer::SetActive(&renderer);
        WorldScope scope;
        ApplySettings(dataDir, o.width, o.height);
        if (!Start(o)) {
            exitCode = 2;
        } else {
            // At least one frame always has to run, or there would be nothing to capture.
            const int frames = o.frames < 1 ? 1 : o.frames;
            for (int i = 0; i < frames && !Application::quitRequested(); ++i) {
                // Requested before the frame that is to be captured: with 60 frames that is i =
                // 59.
                if (i == frames - 1) renderer.RequestScreenshot(o.screenshotPath);
                // The step comes from the options or the target rate, not from a clock, so a slow
                // machine advances the scene by the same amounts.
                scope.world->Frame(FrameSeconds(o.frameSeconds));
            }
            // Only a warning: the file is still written and the exit code stays as it is.
            if (Camera::allCameras().empty())
                std::fprintf(stderr,
                             "brawl: warning: the scene has no enabled camera, the picture shows nothing\n");
            if (renderer.frameCount == 0) {
                std::fprintf(stderr, "brawl: no frame was rendered, no screenshot written\n");
                exitCode = 1;
            } else if (!renderer.lastScreenshotError().empty()) {
                std::fprintf(stderr, "brawl: %s\n", renderer.lastScreenshotError().c_str());
                exitCode = 1;
            } else {
                std::printf("wrote %s (%dx%d, %d frames)\n", o.screenshotPath.c_str(), o.width, o.height,
                            frames);
            }
            Application::NotifyQuit();
        }
        FrameRenderer::SetActive(nullptr);
    }
    if (!hadVideo) SDL_Quit();
    return exitCode;
}

} // namespace engine
