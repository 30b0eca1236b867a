// Device state fed by the backend; requests go through hooks so that nothing here needs SDL.
#include "platform/device/Device.h"

#include "platform/files/AppConfig.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace platform {

// Keeps the state the backend reports about the screen, focus and orientation, and passes requests
// to act back out through hooks. A setter that raises an event stores the new value first, so a
// listener that reads the device sees the new state, and an unchanged value raises nothing. Hooks
// are optional: without one, full screen and quit are still recorded, while a link request returns
// false. Links and service availability are looked up in AppConfig::current() on each call instead
// of being kept here.
const std::string Device::ORIENTATION_CHANGE = "orientationChange";
const std::string Device::ORIENTATION_DEFAULT = "default";
const std::string Device::ORIENTATION_UPSIDE_DOWN = "upsideDown";
const std::string Device::ASPECT_LANDSCAPE = "landscape";
const std::string Device::AUDIO_AMBIENT = "ambient";

namespace {
std::string urlEncode(const std::string& text) {
    std::string out;
    // The bytes are read as unsigned because std::isalnum must not be given a negative value. Text
    // is escaped byte by byte, so a space becomes "%20" and a two-byte UTF-8 character becomes two
    // escapes.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string decimal(double value) {
    // Whole densities as integers ("160"), others with their fraction ("141.5").
    std::ostringstream out;
    // The limit keeps the cast within range: infinity equals its own floor but fails the second
    // test, and NaN fails the first, so both go to the plain stream output.
    if (std::floor(value) == value && std::abs(value) < 1e9) {
        out << static_cast<long long>(value);
    } else {
        out << value;
    }
    return out.str();
}
} // namespace

Device::Device() : currentOrientation(ORIENTATION_DEFAULT) {}

// Writes the fields directly instead of calling the setters, so no resize or deactivation event
// goes out. The hooks and listeners are dropped too, so they have to be installed again before the
// device can act or notify.
void Device::reset() {
    width = height = fullWidth = fullHeight = 0;
    dpi = 0;
    insets = {};
    fullScreen = active = quitAsked = autoOrient = serviceDisabled = false;
    currentOrientation = ORIENTATION_DEFAULT;
    audioMode.clear();
    fullScreenHook = nullptr;
    redrawHook = nullptr;
    openLinkHook = nullptr;
    quitHook = nullptr;
    removeAllEventListeners();
}

void Device::setScreenSize(int w, int h) {
    // Clamping comes before the comparison, so a negative size on a 0 x 0 device counts as
    // unchanged and raises no event.
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == width && h == height) {
        return;
    }
    width = w;
    height = h;
    dispatchEvent(Event::RESIZE);
}

void Device::setFullScreenSize(int w, int h) {
    fullWidth = std::max(0, w);
    fullHeight = std::max(0, h);
}

std::string Device::capabilitiesText() const {
    // Field names follow the runtime's own short codes; values are URL-encoded as it does.
    std::vector<std::pair<std::string, std::string>> fields = {
        {"A", "t"},
        {"SA", "t"},
        {"MP3", "t"},
        {"OS", "Linux"},
        {"PT", "Desktop"},
        {"L", "en"},
        {"R", std::to_string(fullWidth) + "x" + std::to_string(fullHeight)},
        {"TLS", "t"},
    };
    std::string text;
    for (const auto& [name, value] : fields) {
        if (!text.empty()) {
            text += "&";
        }
        text += name + "=" + urlEncode(value);
    }
    // Last, because the reader takes everything after "&DP=" as the number.
    text += "&DP=" + decimal(dpi);
    return text;
}

void Device::traceDisplayMetrics() const {
    trace("Display metrics:", std::to_string(width) + "x" + std::to_string(height));
    if (insets.none()) {
        trace("Display cut-outs: none");
    } else {
        trace("Display cut-outs: left", insets.left, "top", insets.top, "right", insets.right,
              "bottom", insets.bottom);
    }
}

// The flag only changes the trace line; both choices take the same path through setFullScreen and
// leave the stored insets alone.
void Device::requestImmersiveFullScreen(bool allowCutouts) {
    trace("Immersive full screen", allowCutouts ? "with cut-outs" : "without cut-outs");
    setFullScreen(true);
}

void Device::setFullScreen(bool on) {
    fullScreen = on;
    if (fullScreenHook) {
        fullScreenHook(on);
    }
}

void Device::setActive(bool isActive) {
    if (isActive == active) {
        return;
    }
    active = isActive;
    dispatchEvent(isActive ? Event::ACTIVATE : Event::DEACTIVATE);
}

void Device::fixBlackDisplay() {
    if (redrawHook) {
        redrawHook();
    }
}

bool Device::openLink(const std::string& address) {
    auto allowed = AppConfig::current().linkAddresses();
    // The address must equal a listed one character for character, so even an extra trailing slash
    // is refused. This test comes before the hook is looked at, so the backend is never handed an
    // unlisted address from here.
    if (address.empty() || std::find(allowed.begin(), allowed.end(), address) == allowed.end()) {
        trace("Link refused, not in the configuration:", address);
        return false;
    }
    if (!openLinkHook) {
        trace("Link not opened, no browser on this device:", address);
        return false;
    }
    if (!openLinkHook(address)) {
        trace("Link could not be opened:", address);
        return false;
    }
    return true;
}

bool Device::openNamedLink(const std::string& name) {
    std::string address = AppConfig::current().link(name);
    if (address.empty()) {
        trace("Link refused, not in the configuration:", name);
        return false;
    }
    return openLink(address);
}

void Device::quit() {
    // Set before the hook runs, so quitRequested() is already true inside it and also works for
    // polling when no hook is installed.
    quitAsked = true;
    if (quitHook) {
        quitHook();
    }
}

void Device::setOrientation(const std::string& orientation) {
    if (orientation != ORIENTATION_DEFAULT && orientation != ORIENTATION_UPSIDE_DOWN) {
        return;
    }
    // With auto orientation off the request is dropped, not remembered: switching it on later does
    // not apply an earlier turn.
    if (!autoOrient || orientation == currentOrientation) {
        return;
    }
    currentOrientation = orientation;
    dispatchEvent(ORIENTATION_CHANGE);
}

bool Device::deviceExtensionAvailable() const {
    return AppConfig::current().flag("/device/deviceExtension", true);
}

// The switched-off service wins over the configuration. A configured result of 0 would read as
// ready, so it is turned into 1; a configured 2 is returned as it is.
int Device::playServicesAvailability() const {
    if (serviceDisabled) {
        // SERVICE_DISABLED in the service's own numbering.
        return 3;
    }
    if (!AppConfig::current().flag("/device/playServices", true)) {
        int result = AppConfig::current().number("/device/playServicesResult", 1);
        return result == PLAY_SERVICES_SUCCESS ? 1 : result;
    }
    return PLAY_SERVICES_SUCCESS;
}

bool Device::isUserResolvablePlayServicesError(int) const {
    return false;
}

void Device::showPlayServicesErrorDialog(int result) const {
    trace("Play services error dialog:", result);
}

Device& device() {
    static Device* instance = new Device(); // lives for the whole program, never destroyed
    return *instance;
}

} // namespace platform
