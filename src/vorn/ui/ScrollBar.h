// A scroll bar clip with a `Thumb` on a `Track`, showing a list's scroll position. The thumb
// moves along the bar's own y axis; a horizontal bar is one laid on its side in the design.
#pragma once

#include "platform/display/MovieClip.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"

#include <memory>
#include <string>

namespace vorn::ui {

class ScrollThumb;

class ScrollBar : public platform::MovieClip {
public:
    static const std::string ORIENTATION_VERTICAL;
    static const std::string ORIENTATION_HORIZONTAL;
    static constexpr double DEFAULT_CONTENT_HEIGHT = 100;
    static constexpr double DEFAULT_WINDOW_HEIGHT = 10;
    static const std::string CHANGE;          // the pointer moved the thumb
    static const std::string SCROLL_RELEASED; // "Scroll bar released"

    explicit ScrollBar(std::shared_ptr<const platform::Timeline> timeline = nullptr);
    static std::shared_ptr<ScrollBar> create(std::shared_ptr<const platform::Timeline> timeline);
    static void registerSymbol(const std::string& symbolName);

    void orientation(const std::string& value);
    void contentHeight(double value);
    void windowHeight(double value);
    void mouseActive(bool value);
    double pos() const;
    void pos(double value);
    bool isScrollPossible() const { return content > window; }

    void dispose() override;

private:
    void wire();
    void onAddedToStage();
    void resizeThumb();
    void capThumb();
    double thumbSize() const;
    void setThumbSize(double size);
    double trackY() const;
    double trackHeight() const;

    std::shared_ptr<platform::DisplayObject> thumb;
    std::shared_ptr<platform::DisplayObject> track;
    double content = DEFAULT_CONTENT_HEIGHT;
    double window = DEFAULT_WINDOW_HEIGHT;
    std::string orient = ORIENTATION_VERTICAL;
    bool active = true;
    bool isDragging = false;
    bool stageWired = false;
    platform::Point thumbOffset;
    platform::ListenerScope listeners;
    platform::ListenerScope stageListeners;
    std::weak_ptr<platform::DisplayObject> wiredStage;
};

} // namespace vorn::ui
