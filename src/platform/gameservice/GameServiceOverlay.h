// The local game service's own screens, drawn on the display tree over the game: the saved-games
// picker (a modal list of slots with their descriptions and dates, a new-slot row, delete and
// cancel) and the achievements view.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/gameservice/LocalGameServiceView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class DisplayObjectContainer;
class LocalGameService;
class Sprite;

class GameServiceOverlay : public LocalGameServiceView {
public:
    static constexpr const char* PICKER_NAME = "savedGamesPicker";
    static constexpr const char* ACHIEVEMENTS_NAME = "achievementsView";
    // The second line of a slot the service cannot read, in place of its date.
    static constexpr const char* DAMAGED_SLOT_TEXT = "Cannot be read: damaged";
    static constexpr const char* NEWER_SLOT_TEXT =
        "Cannot be read: from a newer version of the game";

    // Draws into `host` (the stage, so that it covers the game) and answers `service`. Call
    // service.setView(&overlay) to connect them; dispose() disconnects.
    GameServiceOverlay(const std::shared_ptr<DisplayObjectContainer>& host,
                       LocalGameService& service);
    ~GameServiceOverlay() override;
    GameServiceOverlay(const GameServiceOverlay&) = delete;
    GameServiceOverlay& operator=(const GameServiceOverlay&) = delete;

    void showPicker(const SavedGamesPickerRequest& request,
                    const std::vector<SavedGame>& slots) override;
    void hidePicker() override;
    void showAchievements(const std::vector<AchievementEntry>& unlocked) override;
    void hideAchievements() override;

    // The screen area to cover when the host is not on a stage.
    void setViewportSize(int width, int height);
    // The modal that is shown, or nullptr.
    std::shared_ptr<Sprite> picker() const { return pickerSprite; }
    std::shared_ptr<Sprite> achievements() const { return achievementsSprite; }
    void dispose();

    // "2024-05-01 14:03", local time.
    static std::string formatSlotDate(std::int64_t millis);

private:
    struct Panel;
    Panel buildPanel(const std::string& name, const std::string& title, double contentHeight);
    void viewport(int& width, int& height) const;

    std::weak_ptr<DisplayObjectContainer> host;
    LocalGameService* service;
    std::shared_ptr<Sprite> pickerSprite;
    std::shared_ptr<Sprite> achievementsSprite;
    ListenerScope scope;
    int viewportWidth = 960;
    int viewportHeight = 640;
};

} // namespace platform
