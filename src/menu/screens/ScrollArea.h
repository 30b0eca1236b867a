// Touch scrolling for the reading screens (achievements, profile, help): presses, moves and
// releases on one area go to an InertialScroller in the screen's own design coordinates, and
// leaving the area with the pointer held down counts as a release there.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace vorn::ui {
class InertialScroller;
}

namespace menu {

class ScrollArea {
public:
    // The scroll bar and thumb symbols these screens place in their designs.
    static inline const std::string LIST_SCROLL_BAR = "InfoScrollBar";
    static inline const std::string PAGE_SCROLL_BAR = "HelpScrollBar";
    static inline const std::string SCROLL_THUMB = "InfoScrollThumb";

    // Makes the asset library build the scroll bar classes for those symbols; before any
    // design that places them is made.
    static void registerArt();

    // A scroller on the game's millisecond clock.
    static std::unique_ptr<vorn::ui::InertialScroller> makeScroller(double contentSize,
                                                                    double viewSize);

    // Reports the pointer on `area` to `scroller`, each point taken into `space` first. The
    // scroller must outlive the attachment (detach, or the ScrollArea's end, drops it).
    void attach(const std::shared_ptr<platform::DisplayObject>& area,
                const platform::DisplayObject& space, vorn::ui::InertialScroller& scroller);
    void detach() { scope.reset(); }

    // Where the bar shows scroll position `pos`: 0 while the list is pulled down past its top,
    // no further than `content - view` while it is pulled up past its end.
    static double barPos(double pos, double content, double view);

    // The height of a list window whose top edge stands at `top` and that is `height` tall on
    // the design's screen: on a taller screen its bottom edge moves down with the spread rows,
    // so the window reaches as far down the screen as the design's did.
    static double spreadWindow(double top, double height);

private:
    platform::ListenerScope scope;
};

} // namespace menu
