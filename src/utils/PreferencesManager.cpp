// The preferences: a present text is true only when it is exactly "true"; a missing key is
// stored as "false".
#include "utils/PreferencesManager.h"

#include "utils/SavedValue.h"
#include "vorn/framework/SaveSettings.h"

namespace utils {

PreferencesManager::PreferencesManager(vorn::framework::SaveSettings& store) : settings(store) {
    init();
}

bool PreferencesManager::load(const std::string& key) {
    std::optional<std::string> text = settings.getValue(key);
    if (!text) {
        // Missing, or of the wrong kind in an imported payload: the default, stored.
        settings.setValue(key, SavedValue::boolText(false));
        return false;
    }
    return *text == "true";
}

void PreferencesManager::init() {
    sound = load(KEY_SOUND_MUTE);
    lootExpert = load(KEY_SHOWING_LOOT_EXPERT);
    shipCoins = load(KEY_SHIP_LOAD_ENABLED);
    showGrid = load(KEY_SHOW_GRID);
    autoOrient = load(KEY_AUTO_ORIENT);
}

void PreferencesManager::store(const std::string& key, bool value) {
    settings.setValue(key, SavedValue::boolText(value), false);
}

void PreferencesManager::setSoundMute(bool value) {
    sound = value;
    store(KEY_SOUND_MUTE, value);
}

void PreferencesManager::setShowingLootExpert(bool value) {
    lootExpert = value;
    store(KEY_SHOWING_LOOT_EXPERT, value);
}

void PreferencesManager::setShipCoinsEnabled(bool value) {
    shipCoins = value;
    store(KEY_SHIP_LOAD_ENABLED, value);
}

void PreferencesManager::setShowGrid(bool value) {
    showGrid = value;
    store(KEY_SHOW_GRID, value);
}

void PreferencesManager::setAutoOrient(bool value) {
    autoOrient = value;
    store(KEY_AUTO_ORIENT, value);
}

} // namespace utils
