// How a locked suit or ship is unlocked. The plain hint has an Ok button; a suit unlocked by a
// visit to a social page shows that page's frame instead, whose social button closes the pop-up
// with the destination and the suit's icon name for the hub to unlock it and open the page.
#pragma once

#include "menu/MenuPopUp.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>

namespace platform {
class Event;
}
namespace utils {
class FilterDisplayObject;
}

namespace menu {

class UnlockHintPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "UnlockHintPopup_design";
    static inline const std::string OUT_NAME = "Unlock hint popup";
    static inline const std::string NONE = "none";
    static inline const std::string FRAME_SALTVANE = "Saltvane";
    static inline const std::string FRAME_KETTLEWICK = "Kettlewick";

    UnlockHintPopUp();

    // The hint; every backslash-n of the data text becomes a line break.
    void setMessage(const std::string& message);
    // A destination and a suit icon name joined by ":": shows the destination's frame, and the
    // social button closes with these params.
    void setUnlockParams(const std::string& params);
    // The params the pop-up closes with now: the stored ones, or "none".
    const std::string& unlockParams() const { return exitMode(); }

    const std::shared_ptr<utils::FilterDisplayObject>& filterTitle() const { return filterTitle_; }

    void dispose() override;

private:
    void showTitle();
    void onPlaced(platform::Event& event);
    void onSocial();
    void onCancel();

    std::shared_ptr<utils::FilterDisplayObject> filterTitle_;
    platform::ListenerScope placedScope;
};

} // namespace menu
