#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

Window::~Window() {
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, bool fullscreen,
                                     std::string* error) {
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3); // WebGL 2: OpenGL ES 3.0
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // The canvas multisamples itself (the renderer's own multisampled buffer cannot be blitted into
    // it), on screens of less than two pixels per point: on denser ones the edges are fine without, and
    // four samples of every one of a phone's seven million pixels cost more than they show.
    // BRAWL_MSAA=0 turns it off everywhere.
    const char* msaa = std::getenv("BRAWL_MSAA");
    const bool antialias = (!msaa || std::atoi(msaa) > 1) && emscripten_get_device_pixel_ratio() < 2.0;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, antialias ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, antialias ? 4 : 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> win(new Window());
    win->window_ = w;
    win->fullscreen_ = fullscreen;
    return win;
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) ==
        0)
        fullscreen_ = on;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

} // namespace engine
