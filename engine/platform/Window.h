#pragma once
// The game's desktop window (SDL2), resizable, with a fullscreen toggle.
#include <memory>
#include <string>

namespace engine {

class Window {
public:
    ~Window();
    /// Opens a resizable window ready for OpenGL. Null with a message in `error` on failure.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, bool fullscreen,
                                        std::string* error);

    void* NativeHandle() const { return window_; } // the SDL_Window*
    /// Drawable size in pixels (differs from the window size on high-density screens).
    void DrawableSize(int& width, int& height) const;
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    void SetTitle(const std::string& title);

private:
    Window() = default;
    void* window_ = nullptr;
    bool fullscreen_ = false;
};

} // namespace engine
