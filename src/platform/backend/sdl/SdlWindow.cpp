// SDL2 window, renderer and texture. Touch is taken from finger events (one finger is the
// pointer); the mouse events SDL makes up from touches are dropped so a tap is not seen twice.
#include "platform/backend/sdl/SdlWindow.h"

#include "platform/render/BackBuffer.h"
#include "platform/trace/Trace.h"

#include <SDL.h>
#include <cctype>

namespace platform {

// Owns the SDL window, renderer and streaming texture, turns SDL events into input steps, and puts
// finished frames on screen. open() builds the chain and close() takes it down, also after a
// half-finished open. pollEvents() passes each event to translate(), which keeps the window size
// and the tracked finger up to date, since finger positions are scaled by that size. present()
// makes the texture on demand and does nothing without a renderer.
SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::open(const LaunchOptions& options, const char* title) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        trace("Window not opened", SDL_GetError());
        return false;
    }
    // From here on close() has a subsystem to quit, whichever later step fails.
    initialised = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
    if (!window) {
        trace("Window not opened", SDL_GetError());
        close();
        return false;
    }
    fullscreen = options.fullscreen;
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        trace("Window renderer not created", SDL_GetError());
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(window, 320, 200);
    // The size asked for may not be the size given, full screen above all, so the real one is read
    // back for scaling finger positions.
    SDL_GetWindowSize(window, &w, &h);
    return true;
}

// Goes from child to parent: the texture belongs to the renderer and the renderer draws to the
// window. Clearing each pointer and the flag makes a second call do nothing, as when the
// destructor runs after an explicit close.
void SdlWindow::close() {
    if (texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (initialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        initialised = false;
    }
}

double SdlWindow::density() const {
    float ddpi = 0;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    // A failed display lookup (negative index) falls back to display 0. Writing the test as !(ddpi
    // > 1) also catches NaN, which ddpi <= 1 would let through.
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 1)) {
        return FALLBACK_DENSITY;
    }
    return ddpi;
}

unsigned SdlWindow::keyCode(int key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return InputStep::BACK_KEY;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_SPACE:
        return 32;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_LEFT:
        return 37;
    case SDLK_UP:
        return 38;
    case SDLK_RIGHT:
        return 39;
    case SDLK_DOWN:
        return 40;
    case SDLK_MENU:
        return 16777234;
    default:
        break;
    }
    // SDL names letter keys by their lower-case character, while key codes here are upper case:
    // 'a' (97) becomes 65. Digits come out unchanged. Keys that reach the final 0 are dropped by
    // translate().
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) {
        return static_cast<unsigned>(std::toupper(key));
    }
    return 0;
}

void SdlWindow::setFullscreen(bool on) {
    if (!window || on == fullscreen) {
        return;
    }
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        trace("Full screen not switched", SDL_GetError());
        return;
    }
    // Changed only once SDL has agreed, so a failed switch leaves the flag matching the window.
    // The new size is picked up by the size event in translate().
    fullscreen = on;
}

// Waits up to waitMs for the first event, then drains what else is queued without waiting. Steps
// are appended in arrival order; out is not cleared here, and a timeout leaves it as it was.
void SdlWindow::pollEvents(std::vector<InputStep>& out, std::uint32_t waitMs) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(waitMs))) {
        return;
    }
    translate(event, out);
    while (SDL_PollEvent(&event)) {
        translate(event, out);
    }
}

void SdlWindow::translate(const SDL_Event& e, std::vector<InputStep>& out) {
    using Kind = InputStep::Kind;
    auto push = [&](Kind kind, double x = 0, double y = 0, unsigned key = 0) {
        InputStep s;
        s.kind = kind;
        s.x = x;
        s.y = y;
        s.keyCode = key;
        out.push_back(s);
    };
    switch (e.type) {
    case SDL_QUIT:
        push(Kind::Quit);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // Stored before the step is pushed, so finger events later in the same batch scale by
            // the new size.
            SDL_GetWindowSize(window, &w, &h);
            push(Kind::Resize, w, h);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            push(Kind::Activate);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            push(Kind::Deactivate);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            push(Kind::Quit);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            push(Kind::Expose);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            push(e.type == SDL_MOUSEBUTTONDOWN ? Kind::Press : Kind::Release, e.button.x,
                 e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            push(Kind::Move, e.motion.x, e.motion.y);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const double x = e.tfinger.x * w, y = e.tfinger.y * h;
        // The first finger down becomes the pointer and others are ignored until it lifts. A
        // second finger still resting then stays ignored, because its motion finds fingerDown
        // false. At a width of 960, a finger at 0.5 gives x = 480.
        if (e.type == SDL_FINGERDOWN && !fingerDown) {
            fingerDown = true;
            finger = e.tfinger.fingerId;
            push(Kind::Press, x, y);
        } else if (fingerDown && e.tfinger.fingerId == finger) {
            if (e.type == SDL_FINGERUP) {
                fingerDown = false;
                push(Kind::Release, x, y);
            } else {
                push(Kind::Move, x, y);
            }
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool down = e.type == SDL_KEYDOWN;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // Both press and release of the full-screen shortcut stop here, so the stage sees neither.
        // Skipping repeats keeps a held key from flipping the mode back and forth.
        if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt)) {
            if (down && !e.key.repeat) {
                setFullscreen(!fullscreen);
            }
            break;
        }
        const unsigned code = keyCode(key);
        // Holding the back key must not step back through several screens.
        if (code == 0 || (e.key.repeat && code == InputStep::BACK_KEY)) {
            break;
        }
        push(down ? Kind::KeyDown : Kind::KeyUp, 0, 0, code);
        break;
    }
    default:
        break;
    }
}

void SdlWindow::present(const render::BackBuffer& frame) {
    if (!renderer) {
        return;
    }
    // The texture is kept between frames and remade only when the frame's size changes. If making
    // it fails, the pointer is null and the next call tries again.
    if (!texture || textureW != frame.width() || textureH != frame.height()) {
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        // Cairo's ARGB32 in host order is SDL's ARGB8888.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    frame.width(), frame.height());
        if (!texture) {
            trace("Window texture not created", SDL_GetError());
            return;
        }
        // Frame pixels replace what is below them, whatever their alpha.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        textureW = frame.width();
        textureH = frame.height();
    }
    const render::PixelView px = frame.pixels();
    // The stride is counted in pixels and SDL wants bytes, at four per pixel: a stride of 960
    // becomes 3840.
    SDL_UpdateTexture(texture, nullptr, px.pixels, px.stride * 4);
    SDL_RenderClear(renderer);
    // With both rectangles null the whole frame is stretched over the whole window, so a frame of
    // another size still fills it.
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

} // namespace platform
