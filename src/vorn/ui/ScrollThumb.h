// The thumb of a scroll bar: a clip whose length along the bar is its `size`.
#pragma once

#include "platform/display/MovieClip.h"

#include <memory>
#include <string>

namespace vorn::ui {

class ScrollThumb : public platform::MovieClip {
public:
    ScrollThumb() = default;
    explicit ScrollThumb(std::shared_ptr<const platform::Timeline> timeline)
        : MovieClip(std::move(timeline)) {}

    virtual double size() const { return height(); }
    virtual void setSize(double value) { setHeight(value); }

    // Makes the asset library build this class for the clip symbol `symbolName`.
    static void registerSymbol(const std::string& symbolName);
};

// A thumb of three named parts, "Top", "Middle" and "Bottom": only the middle stretches, so
// rounded ends keep their shape at any length.
class ScrollThumb3Slice : public ScrollThumb {
public:
    using ScrollThumb::ScrollThumb;

    void setSize(double value) override;

    static void registerSymbol(const std::string& symbolName);
};

} // namespace vorn::ui
