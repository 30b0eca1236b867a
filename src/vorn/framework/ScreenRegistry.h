// Screens and pop-ups by their class-name texts ("menu.SettingsScreen"): the application creates
// them through this table. The hub fills it at start-up.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn::framework {

class Screen;

class ScreenRegistry {
public:
    // A screen is made with its nesting flag; a pop-up with nothing.
    using ScreenFactory = std::function<std::shared_ptr<Screen>(bool isNesting)>;
    using PopUpFactory = std::function<std::shared_ptr<Screen>()>;

    // Registering a name again replaces its class.
    void registerScreen(const std::string& className, ScreenFactory factory);
    void registerPopUp(const std::string& className, PopUpFactory factory);
    template <class T> void addScreen(const std::string& className) {
        registerScreen(className, [](bool isNesting) { return std::make_shared<T>(isNesting); });
    }
    template <class T> void addPopUp(const std::string& className) {
        registerPopUp(className, [] { return std::make_shared<T>(); });
    }
    void unregister(const std::string& className);

    bool hasScreen(const std::string& className) const;
    bool hasPopUp(const std::string& className) const;
    std::vector<std::string> screenNames() const;
    std::vector<std::string> popUpNames() const;

    // nullptr and the line "Screen class not registered: NAME" for an unknown name, or
    // "Screen class made nothing: NAME" when its factory gives nothing.
    std::shared_ptr<Screen> createScreen(const std::string& className, bool isNesting) const;
    std::shared_ptr<Screen> createPopUp(const std::string& className) const;

private:
    std::map<std::string, ScreenFactory> screens;
    std::map<std::string, PopUpFactory> popUps;
};

} // namespace vorn::framework
