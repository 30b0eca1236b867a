// Thumb sizing, and the registration that lets design clips carry these classes.
#include "vorn/ui/ScrollThumb.h"

#include "platform/assets/AssetLibrary.h"

namespace vorn::ui {

namespace {
// Registers thumb classes with the asset library and sizes the three-part thumb. Both
// registerSymbol calls share this template, whose factory builds T from the symbol's timeline, or
// bare without one, and starts it before handing it over.
template <class T> void registerThumb(const std::string& symbolName) {
    platform::assets().registerClass(symbolName, [](const platform::Symbol* data) {
        auto thumb =
            data && data->timeline() ? platform::make<T>(data->timeline()) : platform::make<T>();
        thumb->startTimeline();
        return thumb;
    });
}
} // namespace

void ScrollThumb::registerSymbol(const std::string& symbolName) {
    registerThumb<ScrollThumb>(symbolName);
}

void ScrollThumb3Slice::registerSymbol(const std::string& symbolName) {
    registerThumb<ScrollThumb3Slice>(symbolName);
}

void ScrollThumb3Slice::setSize(double value) {
    auto top = getChildByName("Top");
    auto middle = getChildByName("Middle");
    auto bottom = getChildByName("Bottom");
    // With a part missing, the whole clip is stretched instead.
    if (!top || !middle || !bottom) {
        ScrollThumb::setSize(value);
        return;
    }
    // Ends of 8 each leave 34 of 50; below 16 the middle stays at 0.
    middle->setHeight(std::max(0.0, value - top->height() - bottom->height()));
    bottom->setY(middle->y() + middle->height());
}

} // namespace vorn::ui
