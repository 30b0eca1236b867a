// Scroll bar sizes, positions and pointer input. A bar whose content is not longer than its
// window keeps the thumb as long as the track, at its start, and never divides by zero.
#include "vorn/ui/ScrollBar.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/display/Stage.h"
#include "platform/input/MouseEvent.h"
#include "vorn/ui/ScrollThumb.h"

#include <cmath>

namespace vorn::ui {

using platform::Event;
using platform::MouseEvent;

// Makes the thumb's place along the track stand for a scroll position from 0 to content minus
// window. create builds the bar and wires its named children; dragging the thumb or clicking the
// track moves the thumb, caps it to the track and sends CHANGE, after which the owner can read
// pos(). In the other direction the owner sets the sizes, which resize the thumb, and sets pos(),
// which moves it without an event. The stage handlers are attached only once the bar is on stage.
const std::string ScrollBar::ORIENTATION_VERTICAL = "Orientation vertical";
const std::string ScrollBar::ORIENTATION_HORIZONTAL = "Orientation horizontal";
const std::string ScrollBar::CHANGE = "change";
const std::string ScrollBar::SCROLL_RELEASED = "Scroll bar released";

ScrollBar::ScrollBar(std::shared_ptr<const platform::Timeline> timeline)
    : MovieClip(timeline ? std::move(timeline) : nullptr) {}

std::shared_ptr<ScrollBar> ScrollBar::create(std::shared_ptr<const platform::Timeline> timeline) {
    // The constructor alone leaves the bar without thumb, track or listeners; wire supplies them.
    auto bar = platform::make<ScrollBar>(std::move(timeline));
    bar->wire();
    return bar;
}

void ScrollBar::registerSymbol(const std::string& symbolName) {
    platform::assets().registerClass(symbolName, [](const platform::Symbol* data) {
        return create(data ? data->timeline() : nullptr);
    });
}

void ScrollBar::wire() {
    // Comes before the lookups, which find only children present at that moment. Either part may
    // be missing, so later code tests both for null.
    startTimeline();
    thumb = getChildByName("Thumb");
    track = getChildByName("Track");
    if (thumb) {
        thumb->addEventListener(
            MouseEvent::MOUSE_DOWN,
            [this](Event& e) {
                auto& m = static_cast<MouseEvent&>(e);
                // Both offsets are taken from the thumb's y, because a horizontal bar also moves
                // its thumb along y. With y at 40, a press at stageX 300 stores 260, and a move to
                // 310 then gives y 50.
                thumbOffset = {m.stageX - thumb->y(), m.stageY - thumb->y()};
                if (active) {
                    isDragging = true;
                }
            },
            listeners);
    }
    if (track) {
        track->addEventListener(
            MouseEvent::CLICK,
            [this](Event& e) {
                if (isDragging || !active || !thumb) {
                    return;
                }
                auto& m = static_cast<MouseEvent&>(e);
                const platform::Point local = track->globalToLocal({m.stageX, m.stageY});
                // Half the thumb is taken off to centre it on the click: with the track at 0 and a
                // thumb of 30, a local y of 120 gives 105.
                thumb->setY(local.y - thumbSize() / 2);
                // Capped before the event, so that listeners read a pos() within range.
                capThumb();
                dispatchEvent(CHANGE);
            },
            listeners);
    }
    addEventListener(
        Event::ADDED_TO_STAGE, [this](Event&) { onAddedToStage(); }, listeners);
    addEventListener(
        Event::REMOVED_FROM_STAGE, [this](Event&) { stageListeners.reset(); }, listeners);
    resizeThumb();
}

void ScrollBar::onAddedToStage() {
    // The bar follows the pointer over the whole display from its first time on stage only.
    if (stageWired || !stage()) {
        return;
    }
    stageWired = true;
    platform::Stage* s = stage();
    // Listening on the stage rather than the thumb keeps a drag going when the pointer slips off
    // the thumb.
    s->addEventListener(
        MouseEvent::MOUSE_MOVE,
        [this](Event& e) {
            if (!isDragging || !thumb) {
                return;
            }
            auto& m = static_cast<MouseEvent&>(e);
            thumb->setY(orient == ORIENTATION_HORIZONTAL ? m.stageX - thumbOffset.x
                                                         : m.stageY - thumbOffset.y);
            capThumb();
            dispatchEvent(CHANGE);
        },
        stageListeners);
    s->addEventListener(
        MouseEvent::MOUSE_UP,
        [this](Event&) {
            isDragging = false;
            // Sent for each release the stage reports, whether or not the thumb was being dragged.
            dispatchEvent(SCROLL_RELEASED);
        },
        stageListeners);
}

void ScrollBar::orientation(const std::string& value) {
    // Any other text is ignored and the former orientation stays.
    if (value == ORIENTATION_VERTICAL || value == ORIENTATION_HORIZONTAL) {
        orient = value;
    }
}

void ScrollBar::contentHeight(double value) {
    content = value;
    resizeThumb();
}

void ScrollBar::windowHeight(double value) {
    window = value;
    resizeThumb();
}

void ScrollBar::mouseActive(bool value) {
    active = value;
    // Switching the pointer off also ends a drag under way, or the stage's move handler would go
    // on moving the thumb.
    if (!active) {
        isDragging = false;
    }
}

double ScrollBar::thumbSize() const {
    if (auto t = std::dynamic_pointer_cast<ScrollThumb>(thumb)) {
        return t->size();
    }
    return thumb ? thumb->height() : 0;
}

void ScrollBar::setThumbSize(double size) {
    // A ScrollThumb sizes itself through its virtual setSize, which lets the three-part thumb
    // stretch only its middle; any other clip is simply scaled by height.
    if (auto t = std::dynamic_pointer_cast<ScrollThumb>(thumb)) {
        t->setSize(size);
    } else if (thumb) {
        thumb->setHeight(size);
    }
}

double ScrollBar::trackY() const {
    return track ? track->y() : 0;
}
double ScrollBar::trackHeight() const {
    return track ? track->height() : 0;
}

void ScrollBar::resizeThumb() {
    if (!thumb) {
        return;
    }
    // The thumb takes the window's share of the track: window 100 of content 400 on a track of 200
    // gives 50. The thumb's y is kept and only capped, so pos() can change with the sizes: at y 75
    // on a track at 0 it is 150, but with content 800 it is 300.
    const double size = content > 0 ? window / content * trackHeight() : trackHeight();
    setThumbSize(std::isfinite(size) ? size : trackHeight());
    capThumb();
}

void ScrollBar::capThumb() {
    if (!thumb) {
        return;
    }
    const double size = thumbSize();
    // A window longer than its content asks for more than the track, such as 400 on a track of
    // 200, and is cut to the track here.
    if (size >= trackHeight()) {
        setThumbSize(trackHeight());
        thumb->setY(trackY());
    } else if (thumb->y() < trackY()) {
        thumb->setY(trackY());
    } else if (thumb->y() + size > trackY() + trackHeight()) {
        // For a track at 10 with height 200 and a thumb of 50, the furthest y is 160.
        thumb->setY(trackY() + trackHeight() - size);
    }
}

double ScrollBar::pos() const {
    // These cases have no travel or nothing to scroll; leaving early also keeps the divisor below
    // above zero.
    if (!thumb || thumbSize() >= trackHeight() || content <= window) {
        return 0;
    }
    // Thumb y 85, track y 10 and height 200, thumb 50, content 400 and window 100: 75 / 150 * 300
    // gives 150.
    return (thumb->y() - trackY()) / (trackHeight() - thumbSize()) * (content - window);
}

void ScrollBar::pos(double value) {
    if (!thumb) {
        return;
    }
    if (content <= window || thumbSize() >= trackHeight()) {
        thumb->setY(trackY());
        return;
    }
    // The inverse of pos(): 150 in the same example puts the thumb back at 85. The value is not
    // capped, so callers keep it between 0 and content minus window.
    thumb->setY(value / (content - window) * (trackHeight() - thumbSize()) + trackY());
}

void ScrollBar::dispose() {
    // Handlers capture this and use the clips, so they go before the clips are released.
    listeners.reset();
    stageListeners.reset();
    thumb.reset();
    track.reset();
    MovieClip::dispose();
}

} // namespace vorn::ui
