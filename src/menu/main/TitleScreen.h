// The title: the logo, the title tune, tap anywhere to start, and the privacy button. It asks
// for the new-version pop-up once when the save was upgraded in this run.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "vorn/framework/ScalingScreen.h"

#include <memory>
#include <string>

namespace menu {

class TitleScreen : public vorn::framework::ScalingScreen {
public:
    static inline const std::string DESIGN = "TitleScreen_design";
    static inline const std::string START_GAME = "Title start game";
    static inline const std::string PRIVACY = "Title privacy";
    static inline const std::string NEW_VERSION = "New version popup";
    static inline const std::string TITLE_OUT = "Title screen";
    static inline const std::string OUT_LABEL = "Out";
    static inline const std::string TITLE_TUNE = "title tune";

    // The nesting flag is ignored: the title leaves through its logo's own out animation.
    explicit TitleScreen(bool isNesting = true);
    ~TitleScreen() override;

    std::shared_ptr<platform::MovieClip> logoAnim() const;
    std::shared_ptr<platform::DisplayObject> fader() const;
    std::shared_ptr<platform::DisplayObject> startGameButton() const;
    std::shared_ptr<platform::DisplayObject> privacyButton() const;

    void dispose() override;

private:
    void onAddedToStage();
    void onStartGame();
    void onPrivacy();

    platform::ListenerScope stageScope;
    platform::ListenerScope tapScope;
};

} // namespace menu
