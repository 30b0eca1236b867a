// The class-name table of screens and pop-ups.
#include "vorn/framework/ScreenRegistry.h"

#include "platform/trace/Trace.h"
#include "vorn/framework/Screen.h"

namespace vorn::framework {

// Keeps two maps from class name to factory and builds screens or pop-ups on request. Registering
// a name as one kind erases it from the other, so a name lives in at most one map. The create
// calls check the name through hasScreen or hasPopUp, run the factory and hand its result to the
// caller; the registry keeps no reference to what was made.
void ScreenRegistry::registerScreen(const std::string& className, ScreenFactory factory) {
    popUps.erase(className);
    screens[className] = std::move(factory);
}

void ScreenRegistry::registerPopUp(const std::string& className, PopUpFactory factory) {
    screens.erase(className);
    popUps[className] = std::move(factory);
}

void ScreenRegistry::unregister(const std::string& className) {
    screens.erase(className);
    popUps.erase(className);
}

bool ScreenRegistry::hasScreen(const std::string& className) const {
    auto it = screens.find(className);
    // An entry holding an empty std::function counts as absent, so createScreen never calls one,
    // which would throw std::bad_function_call.
    return it != screens.end() && it->second;
}

bool ScreenRegistry::hasPopUp(const std::string& className) const {
    auto it = popUps.find(className);
    return it != popUps.end() && it->second;
}

std::vector<std::string> ScreenRegistry::screenNames() const {
    std::vector<std::string> names;
    // The map gives the names in sorted order, and an entry with an empty factory is listed too.
    for (const auto& [name, factory] : screens) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> ScreenRegistry::popUpNames() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : popUps) {
        names.push_back(name);
    }
    return names;
}

std::shared_ptr<Screen> ScreenRegistry::createScreen(const std::string& className,
                                                     bool isNesting) const {
    if (!hasScreen(className)) {
        platform::trace("Screen class not registered:", className);
        return nullptr;
    }
    // A copy: the factory may register classes itself.
    ScreenFactory factory = screens.at(className);
    auto screen = factory(isNesting);
    if (!screen) {
        platform::trace("Screen class made nothing:", className);
    }
    return screen;
}

std::shared_ptr<Screen> ScreenRegistry::createPopUp(const std::string& className) const {
    if (!hasPopUp(className)) {
        platform::trace("Screen class not registered:", className);
        return nullptr;
    }
    // Copied as in createScreen: a factory that replaces or unregisters its own name would
    // otherwise destroy the function while it runs.
    PopUpFactory factory = popUps.at(className);
    auto popUp = factory();
    if (!popUp) {
        platform::trace("Screen class made nothing:", className);
    }
    return popUp;
}

} // namespace vorn::framework
