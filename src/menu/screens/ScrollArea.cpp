// The reading screens' pointer wiring and the scroll bar registration.
#include "menu/screens/ScrollArea.h"

#include "platform/display/DisplayObject.h"
#include "platform/geom/Point.h"
#include "platform/input/MouseEvent.h"
#include "platform/time/Clock.h"
#include "vorn/framework/ScreenMetrics.h"
#include "vorn/ui/InertialScroller.h"
#include "vorn/ui/ScrollBar.h"
#include "vorn/ui/ScrollThumb.h"

#include <cmath>

namespace menu {

using platform::Event;
using platform::MouseEvent;
using vorn::ui::InertialScroller;

void ScrollArea::registerArt() {
    vorn::ui::ScrollBar::registerSymbol(LIST_SCROLL_BAR);
    vorn::ui::ScrollBar::registerSymbol(PAGE_SCROLL_BAR);
    vorn::ui::ScrollThumb3Slice::registerSymbol(SCROLL_THUMB);
}

double ScrollArea::spreadWindow(double top, double height) {
    const double scaler = vorn::framework::ScreenMetrics::vPosScaler;
    return scaler > 1 ? (top + height) * scaler - top : height;
}

std::unique_ptr<InertialScroller> ScrollArea::makeScroller(double contentSize, double viewSize) {
    // The game's clock, so that a tap is told from a drag in virtual time too.
    return std::make_unique<InertialScroller>(contentSize, viewSize, true,
                                              [] { return platform::getTimer(); });
}

void ScrollArea::attach(const std::shared_ptr<platform::DisplayObject>& area,
                        const platform::DisplayObject& space, InertialScroller& scroller) {
    scope.reset();
    if (!area) {
        return;
    }
    const platform::DisplayObject* into = &space;
    InertialScroller* target = &scroller;
    // The pointer where it falls in `space`, to the scroller; `onlyHeld` passes it only while the
    // button is down.
    auto forward = [&area, this, into, target](const std::string& type, auto report,
                                               bool onlyHeld) {
        area->addEventListener(
            type,
            [into, target, report, onlyHeld](Event& e) {
                auto& m = static_cast<MouseEvent&>(e);
                if (onlyHeld && !m.buttonDown) {
                    return;
                }
                const platform::Point p = into->globalToLocal({m.stageX, m.stageY});
                (target->*report)(static_cast<int>(p.x), static_cast<int>(p.y));
            },
            scope);
    };
    forward(MouseEvent::MOUSE_DOWN, &InertialScroller::reportMouseDown, false);
    forward(MouseEvent::MOUSE_MOVE, &InertialScroller::reportMouseMove, false);
    forward(MouseEvent::MOUSE_UP, &InertialScroller::reportMouseUp, false);
    // Dragged off the area, the drag lets go there.
    forward(MouseEvent::ROLL_OUT, &InertialScroller::reportMouseUp, true);
}

double ScrollArea::barPos(double pos, double content, double view) {
    if (pos < 0) {
        return 0;
    }
    return pos > content - view ? content - view : pos;
}

} // namespace menu
