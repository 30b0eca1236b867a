// The desktop window: its size is the stage size (no letterbox), the finished cairo frame is
// uploaded to a streaming texture and presented. Mouse and touch become the pointer.
#pragma once

#include "platform/backend/launch/InputStep.h"
#include "platform/backend/launch/LaunchOptions.h"

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform::render {
class BackBuffer;
}

namespace platform {

class SdlWindow {
public:
    static constexpr double FALLBACK_DENSITY = 96;

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with a trace line when SDL cannot open a window.
    bool open(const LaunchOptions& options, const char* title = "Saltvane");
    void close();
    bool isOpen() const { return window != nullptr; }

    int width() const { return w; }
    int height() const { return h; }
    // Dots per inch of the display the window is on.
    double density() const;

    // Waits up to `waitMs` for the first event, then takes every pending one. F11 and Alt+Enter
    // are handled here (full screen) and not passed on.
    void pollEvents(std::vector<InputStep>& out, std::uint32_t waitMs);
    void present(const render::BackBuffer& frame);

    void setFullscreen(bool on);
    bool isFullscreen() const { return fullscreen; }

    // The key code the game sees for an SDL key; 0 for keys it has no use for.
    static unsigned keyCode(int sdlKey);

private:
    void translate(const SDL_Event& event, std::vector<InputStep>& out);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    int w = 0, h = 0;
    bool fullscreen = false;
    bool fingerDown = false;
    std::int64_t finger = -1;
    bool initialised = false;
};

} // namespace platform
