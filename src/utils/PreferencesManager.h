// The player's five on/off switches, kept in the settings store as "true"/"false" texts.
#pragma once

#include "utils/ProfileService.h"

#include <string>

namespace vorn::framework {
class SaveSettings;
}

namespace utils {

class PreferencesManager : public ProfileService {
public:
    static inline const std::string KEY_SOUND_MUTE = "SoundMute";
    static inline const std::string KEY_SHOWING_LOOT_EXPERT = "ShowingLootExpert";
    static inline const std::string KEY_SHIP_LOAD_ENABLED = "ShipLoadEnabled";
    static inline const std::string KEY_SHOW_GRID = "ShowGrid";
    static inline const std::string KEY_AUTO_ORIENT = "AutoOrient";

    // Keeps the store (not the proxy: the preferences are the one service that holds it) and
    // loads.
    explicit PreferencesManager(vorn::framework::SaveSettings& store);

    void init() override;

    // Every setter stores "true"/"false" and writes at once, even when nothing changes.
    bool soundMute() const { return sound; }
    void setSoundMute(bool value);
    bool isShowingLootExpert() const { return lootExpert; }
    void setShowingLootExpert(bool value);
    bool isShipCoinsEnabled() const { return shipCoins; }
    void setShipCoinsEnabled(bool value);
    bool isShowGrid() const { return showGrid; }
    void setShowGrid(bool value);
    bool isAutoOrient() const { return autoOrient; }
    void setAutoOrient(bool value);
    bool isShipCoinsAvailable() const { return shipCoins; }

private:
    bool load(const std::string& key);
    void store(const std::string& key, bool value);

    vorn::framework::SaveSettings& settings;
    bool sound = false;
    bool lootExpert = false;
    bool shipCoins = false;
    bool showGrid = false;
    bool autoOrient = false;
};

} // namespace utils
