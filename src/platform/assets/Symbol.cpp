// What every kind of symbol shares: creation with the symbol's filters.
#include "platform/assets/Symbol.h"

#include "platform/display/DisplayObject.h"
#include "platform/filters/BlurFilter.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/GlowFilter.h"

namespace platform {

// Turns a symbol into a finished display object. create() lets the kind's own build() make the
// object and then sets the symbol's filters on it, so no kind has to deal with filters itself.
// kindName() gives the lower-case names, the same words SymbolReader accepts as "kind".
const char* Symbol::kindName(Kind kind) {
    switch (kind) {
    case Kind::Shape:
        return "shape";
    case Kind::Bitmap:
        return "bitmap";
    case Kind::Text:
        return "text";
    case Kind::Button:
        return "button";
    case Kind::Clip:
        return "clip";
    }
    return "shape";
}

std::shared_ptr<DisplayObject> Symbol::create(AssetLibrary& library) const {
    auto object = build(library);
    // A build() that gives nothing is passed on as a null result, and a symbol without filters
    // leaves the object's own filters as build() set them.
    if (object && !filters_.empty()) {
        applyFilters(*object);
    }
    return object;
}

// Makes new filter objects on each call, so two instances never share one. They keep the order of
// the descriptions.
void Symbol::applyFilters(DisplayObject& object) const {
    FilterList list;
    for (const FilterDescription& f : filters_) {
        switch (f.type) {
        case FilterDescription::Type::Glow:
            list.push_back(std::make_shared<GlowFilter>(
                f.colour, f.alpha, f.blurX, f.blurY, f.strength, f.quality, f.inner, f.knockout));
            break;
        case FilterDescription::Type::DropShadow:
            list.push_back(std::make_shared<DropShadowFilter>(f.distance, f.angle, f.colour,
                                                              f.alpha, f.blurX, f.blurY, f.strength,
                                                              f.quality, f.inner, f.knockout));
            break;
        case FilterDescription::Type::Blur:
            list.push_back(std::make_shared<BlurFilter>(f.blurX, f.blurY, f.quality));
            break;
        }
    }
    object.setFilters(list);
}

} // namespace platform
