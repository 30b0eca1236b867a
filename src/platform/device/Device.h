// The device the game runs on: screen metrics, density, full screen, activation, links, quit,
// orientation and what the device offers. The backend feeds it (window size, focus, DPI) and
// gives it the means to act (open a link, go full screen, quit); the game only reads and asks.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct CutoutInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool none() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

class Device : public EventDispatcher {
public:
    // Raised on the device; the backend also forwards activation and resize to the stage.
    static const std::string ORIENTATION_CHANGE;      // "orientationChange"
    static const std::string ORIENTATION_DEFAULT;     // "default"
    static const std::string ORIENTATION_UPSIDE_DOWN; // "upsideDown"
    static const std::string ASPECT_LANDSCAPE;        // "landscape"
    static const std::string AUDIO_AMBIENT;           // "ambient"
    // The Play-services result that means ready.
    static constexpr int PLAY_SERVICES_SUCCESS = 0;

    Device();

    // --- screen -----------------------------------------------------------------------------
    int screenWidth() const { return width; }
    int screenHeight() const { return height; }
    // From the window; raises Event::RESIZE when the size changes.
    void setScreenSize(int w, int h);
    // The runtime's full-screen size (the desktop display's size).
    int fullScreenWidth() const { return fullWidth; }
    int fullScreenHeight() const { return fullHeight; }
    void setFullScreenSize(int w, int h);

    // Dots per inch, 0 when unknown.
    double density() const { return dpi; }
    void setDensity(double dotsPerInch) { dpi = dotsPerInch; }
    // The runtime's capability text: URL-encoded fields joined by "&", the density last as
    // "&DP=<dpi>" (the start-up reads everything after "&DP=" as the number).
    std::string capabilitiesText() const;

    // Content is allowed into the cut-outs on the short edges; desktop windows have none.
    CutoutInsets cutoutInsets() const { return insets; }
    void setCutoutInsets(CutoutInsets value) { insets = value; }
    // Writes the display metrics and the cut-out insets to the trace.
    void traceDisplayMetrics() const;

    // Immersive full screen (the whole display, no window frame).
    void requestImmersiveFullScreen(bool allowCutouts = true);
    void setFullScreen(bool on);
    bool isFullScreen() const { return fullScreen; }
    void setFullScreenHook(std::function<void(bool)> hook) { fullScreenHook = std::move(hook); }

    // --- activation --------------------------------------------------------------------------
    // From window focus; raises Event::ACTIVATE / Event::DEACTIVATE on changes only.
    void setActive(bool active);
    bool isActive() const { return active; }
    // The fix against a display that comes back black after deactivation: a full redraw.
    void fixBlackDisplay();
    void setRedrawHook(std::function<void()> hook) { redrawHook = std::move(hook); }

    // --- links and quit ----------------------------------------------------------------------
    // Opens an address in the browser, only when data/config.json lists it; anything else is
    // refused with a trace line. False when refused or when the backend could not open it.
    bool openLink(const std::string& address);
    // Opens a configured link by name ("privacy", "social").
    bool openNamedLink(const std::string& name);
    void setOpenLinkHook(std::function<bool(const std::string&)> hook) {
        openLinkHook = std::move(hook);
    }
    void quit();
    bool quitRequested() const { return quitAsked; }
    void setQuitHook(std::function<void()> hook) { quitHook = std::move(hook); }

    // --- orientation -------------------------------------------------------------------------
    // The game is landscape only: the aspect stays landscape and only the two landscape
    // orientations occur.
    const std::string& aspectRatio() const { return ASPECT_LANDSCAPE; }
    const std::string& orientation() const { return currentOrientation; }
    bool autoOrients() const { return autoOrient; }
    void setAutoOrients(bool on) { autoOrient = on; }
    // Emulates turning the device; raises ORIENTATION_CHANGE when it changes and auto
    // orientation is on. A portrait orientation is ignored.
    void setOrientation(const std::string& orientation);

    // --- audio -------------------------------------------------------------------------------
    // Desktop audio has no playback modes; the mode is only kept.
    void setAudioPlaybackMode(const std::string& mode) { audioMode = mode; }
    const std::string& audioPlaybackMode() const { return audioMode; }

    // --- what the device offers --------------------------------------------------------------
    // The device extension (settings: /device/deviceExtension).
    bool deviceExtensionAvailable() const;
    // Play services availability: PLAY_SERVICES_SUCCESS when ready; the configured result
    // otherwise, and a non-zero result when the service is switched off (--no-game-service).
    int playServicesAvailability() const;
    // Whether a non-zero result is one the user could resolve (none on desktop).
    bool isUserResolvablePlayServicesError(int result) const;
    // The platform's error dialog for a result; desktop writes it to the trace.
    void showPlayServicesErrorDialog(int result) const;
    // --no-game-service.
    void setGameServiceDisabled(bool disabled) { serviceDisabled = disabled; }
    bool gameServiceDisabled() const { return serviceDisabled; }

    // Back to the state of a new device (tests).
    void reset();

private:
    int width = 0;
    int height = 0;
    int fullWidth = 0;
    int fullHeight = 0;
    double dpi = 0;
    CutoutInsets insets;
    bool fullScreen = false;
    bool active = false;
    bool quitAsked = false;
    bool autoOrient = false;
    bool serviceDisabled = false;
    std::string currentOrientation;
    std::string audioMode;
    std::function<void(bool)> fullScreenHook;
    std::function<void()> redrawHook;
    std::function<bool(const std::string&)> openLinkHook;
    std::function<void()> quitHook;
};

// The one device of the program.
Device& device();

} // namespace platform
