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
    auto at = [into](Event& e, int& x, int& y) {
        auto& m = static_cast<MouseEvent&>(e);
        const platform::Point p = into->globalToLocal({m.stageX, m.stageY});
        x = static_cast<int>(p.x);
        y = static_cast<int>(p.y);
    };
    area->addEventListener(
        MouseEvent::MOUSE_DOWN,
        [at, target](Event& e) {
            int x = 0;
            int y = 0;
            at(e, x, y);
            target->reportMouseDown(x, y);
        },
        scope);
    area->addEventListener(
        MouseEvent::MOUSE_MOVE,
        [at, target](Event& e) {
            int x = 0;
            int y = 0;
            at(e, x, y);
            target->reportMouseMove(x, y);
        },
        scope);
    area->addEventListener(
        MouseEvent::MOUSE_UP,
        [at, target](Event& e) {
            int x = 0;
            int y = 0;
            at(e, x, y);
            target->reportMouseUp(x, y);
        },
        scope);
    area->addEventListener(
        MouseEvent::ROLL_OUT,
        [at, target](Event& e) {
            if (!static_cast<MouseEvent&>(e).buttonDown) {
                return;
            }
            int x = 0;
            int y = 0;
            at(e, x, y);
            target->reportMouseUp(x, y);
        },
        scope);
}

double ScrollArea::barPos(double pos, double content, double view) {
    if (pos < 0) {
        return 0;
    }
    return pos > content - view ? content - view : pos;
}

} // namespace menu
