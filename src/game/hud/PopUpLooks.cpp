// A picture stands in for one look (one shape or one text), never for a group: each look is laid
// on its own with its own fade, as the renderer lays a snapshot per look, so a fading pop-up
// shows the same pixels either way. Looks under filters or masks, turned, mirrored or in a
// button's own list are left to the renderer.
#include "game/hud/PopUpLooks.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr double SAME = 1e-9;

bool sameLinear(const platform::Matrix& a, const platform::Matrix& b) {
    return std::fabs(a.a - b.a) < SAME && std::fabs(a.b - b.b) < SAME &&
           std::fabs(a.c - b.c) < SAME && std::fabs(a.d - b.d) < SAME;
}

// What a look covers in its own space, as the renderer measures it for its snapshot.
platform::Rectangle lookBounds(const platform::DisplayObject& object) {
    if (const auto* shape = dynamic_cast<const platform::Shape*>(&object)) {
        return shape->graphics().bounds();
    }
    if (const auto* text = dynamic_cast<const platform::TextField*>(&object)) {
        return {0, 0, text->fieldWidth(), text->fieldHeight()};
    }
    return {};
}

} // namespace

PopUpLooks::PopUpLooks(std::shared_ptr<platform::DisplayObjectContainer> clip,
                       const platform::Matrix& place)
    : clip(std::move(clip)), clipPlace(place) {
    if (this->clip) {
        collect(*this->clip, place);
    }
}

PopUpLooks::~PopUpLooks() {
    dispose();
}

void PopUpLooks::collect(platform::DisplayObject& object, const platform::Matrix& device) {
    if (!object.appliedFilters().empty() || object.mask() || object.isMask() ||
        object.cacheAsBitmap()) {
        return;
    }
    if (auto* button = dynamic_cast<platform::SimpleButton*>(&object)) {
        // Each look the button may show, drawn inside it.
        std::vector<platform::DisplayObject*> seen;
        for (const auto* state : {&button->upState(), &button->overState(), &button->downState()}) {
            if (*state && std::find(seen.begin(), seen.end(), state->get()) == seen.end()) {
                seen.push_back(state->get());
                if ((*state)->asContainer() != nullptr) {
                    collect(**state,
                            platform::Matrix::product((*state)->transformMatrix(), device));
                }
            }
        }
        return;
    }
    if (auto* container = object.asContainer()) {
        for (int i = 0; i < container->numChildren(); ++i) {
            const auto child = container->getChildAt(i);
            collect(*child, platform::Matrix::product(child->transformMatrix(), device));
        }
        return;
    }
    const bool shape = dynamic_cast<platform::Shape*>(&object) != nullptr;
    const bool text = dynamic_cast<platform::TextField*>(&object) != nullptr;
    auto* parent = object.parent();
    if ((!shape && !text) || parent == nullptr ||
        dynamic_cast<platform::SimpleButton*>(parent) != nullptr) {
        return;
    }
    // Upright and unmirrored on screen: its picture is laid one to one.
    if (device.b != 0 || device.c != 0 || device.a <= 0 || device.d <= 0) {
        return;
    }
    const platform::Rectangle bounds = lookBounds(object);
    if (bounds.isEmpty()) {
        return;
    }
    Look look;
    look.object = object.sharedSelf();
    look.parent = std::static_pointer_cast<platform::DisplayObjectContainer>(parent->sharedSelf());
    look.device = device;
    const platform::Matrix linear(device.a, 0, 0, device.d, 0, 0);
    const platform::Rectangle r = linear.transformRect(bounds);
    // One pixel of margin for the antialiased edge, as the renderer keeps.
    look.originX = static_cast<int>(std::floor(r.x - 1));
    look.originY = static_cast<int>(std::floor(r.y - 1));
    const long w = static_cast<long>(std::ceil(r.right() + 1)) - look.originX;
    const long h = static_cast<long>(std::ceil(r.bottom() + 1)) - look.originY;
    if (w <= 0 || h <= 0 || w > platform::BitmapData::MAX_SIDE ||
        h > platform::BitmapData::MAX_SIDE || w * h > platform::BitmapData::MAX_PIXELS) {
        return;
    }
    look.area = w * h;
    looks.push_back(std::move(look));
}

void PopUpLooks::add(platform::DisplayObject& object) {
    if (object.parent() == nullptr) {
        return;
    }
    const std::size_t before = looks.size();
    collect(object, deviceOf(object));
    for (std::size_t i = before; i < looks.size(); ++i) {
        draw(looks[i]);
    }
}

platform::Matrix PopUpLooks::deviceOf(const platform::DisplayObject& object) const {
    // Up to the clip, then the clip's place on screen.
    platform::Matrix m;
    for (const platform::DisplayObject* at = &object; at != nullptr && at != clip.get();
         at = at->parent()) {
        m.concat(at->transformMatrix());
    }
    m.concat(clipPlace);
    return m;
}

bool PopUpLooks::prepare(std::size_t count) {
    for (auto& look : looks) {
        if (count == 0) {
            break;
        }
        if (waiting(look)) {
            draw(look);
            --count;
        }
    }
    return isReady();
}

bool PopUpLooks::waiting(const Look& look) const {
    if (look.picture || look.dropped) {
        return false;
    }
    // A text still to be written is drawn when it is (refresh).
    const auto object = look.object.lock();
    const auto* text = dynamic_cast<const platform::TextField*>(object.get());
    return text == nullptr || !text->text().empty();
}

bool PopUpLooks::isReady() const {
    return std::none_of(looks.begin(), looks.end(),
                        [this](const Look& look) { return waiting(look); });
}

void PopUpLooks::draw(Look& look) {
    auto object = look.object.lock();
    auto parent = look.parent.lock();
    if (!object || !parent || look.dropped || object->parent() != parent.get()) {
        look.dropped = true;
        return;
    }
    const platform::Matrix linear(look.device.a, 0, 0, look.device.d, 0, 0);
    const platform::Rectangle bounds = lookBounds(*object);
    const platform::Rectangle r = linear.transformRect(bounds);
    const int w = static_cast<int>(std::ceil(r.right() + 1)) - look.originX;
    const int h = static_cast<int>(std::ceil(r.bottom() + 1)) - look.originY;
    auto pixels = std::make_shared<platform::BitmapData>(w, h, true, 0);
    const platform::Matrix m = platform::Matrix::product(
        linear, platform::Matrix(1, 0, 0, 1, -look.originX, -look.originY));
    if (auto* shape = dynamic_cast<platform::Shape*>(object.get())) {
        const platform::Graphics& drawing =
            look.drawing ? look.drawing->graphics() : shape->graphics();
        if (look.drawing) {
            // Drawn from the kept drawing: the shape itself shows nothing.
            shape->graphics().copyFrom(drawing);
        }
        pixels->draw(*shape, &m);
        if (!look.drawing) {
            look.drawing = platform::make<platform::Shape>();
            look.drawing->graphics().copyFrom(shape->graphics());
        }
        shape->graphics().clear();
    } else {
        pixels->draw(*object, &m);
        if (!look.picture) {
            look.wanted = object->visible();
        }
        object->setVisible(false);
    }
    if (!look.picture) {
        look.picture = platform::make<platform::Bitmap>(pixels);
        look.picture->setMouseEnabled(false);
        parent->addChildAt(look.picture, parent->getChildIndex(object.get()) + 1);
    } else {
        look.picture->setBitmapData(pixels);
    }
    place(look, *object);
}

void PopUpLooks::place(Look& look, platform::DisplayObject& object) {
    auto parent = look.parent.lock();
    if (!parent || !look.picture || parent->stage() == nullptr) {
        // Not on screen (a pop-up not shown yet, a button's look not shown now): placed when it
        // is, before it is drawn.
        return;
    }
    const platform::Matrix toScreen = parent->concatenatedMatrix();
    if (!sameLinear(platform::Matrix::product(object.transformMatrix(), toScreen), look.device)) {
        // Scaled or turned since: its own drawing shows it from now on.
        restore(look);
        return;
    }
    // One picture pixel to one screen pixel, its corner where the look's snapshot would lie.
    const double ax = toScreen.a, dy = toScreen.d;
    auto& picture = *look.picture;
    const double x = object.x() + look.originX / ax, y = object.y() + look.originY / dy;
    if (picture.scaleX() != 1 / ax || picture.scaleY() != 1 / dy) {
        picture.setScaleX(1 / ax);
        picture.setScaleY(1 / dy);
    }
    if (picture.x() != x || picture.y() != y) {
        picture.setX(x);
        picture.setY(y);
    }
    if (!(picture.colorTransform() == object.colorTransform())) {
        picture.setColorTransform(object.colorTransform());
    }
    bool shown = object.visible();
    if (dynamic_cast<platform::Shape*>(&object) == nullptr) {
        if (object.visible()) {
            // Its clip showed it again.
            look.wanted = true;
            object.setVisible(false);
        }
        shown = look.wanted;
    }
    if (picture.visible() != shown) {
        picture.setVisible(shown);
    }
}

void PopUpLooks::refresh(const platform::DisplayObject& object) {
    for (auto& look : looks) {
        if (!look.dropped && look.object.lock().get() == &object) {
            draw(look);
        }
    }
}

void PopUpLooks::follow() {
    for (auto& look : looks) {
        if (look.dropped || !look.picture) {
            continue;
        }
        auto object = look.object.lock();
        if (!object || object->parent() != look.parent.lock().get()) {
            // Taken out of the pop-up (a placeholder): its picture goes too.
            restore(look);
            continue;
        }
        place(look, *object);
    }
}

void PopUpLooks::restore(Look& look) {
    if (look.dropped) {
        return;
    }
    look.dropped = true;
    auto object = look.object.lock();
    if (object && look.drawing) {
        if (auto* shape = dynamic_cast<platform::Shape*>(object.get())) {
            shape->graphics().copyFrom(look.drawing->graphics());
        }
    } else if (object && look.picture) {
        object->setVisible(look.wanted);
    }
    if (look.picture) {
        if (auto* parent = look.picture->parent()) {
            parent->removeChild(look.picture);
        }
        look.picture.reset();
    }
    look.drawing.reset();
}

void PopUpLooks::dispose() {
    for (auto& look : looks) {
        restore(look);
    }
    looks.clear();
    clip.reset();
}

std::size_t PopUpLooks::bytes() const {
    std::size_t total = 0;
    for (const auto& look : looks) {
        if (look.picture && look.picture->bitmapData()) {
            const auto& data = *look.picture->bitmapData();
            total += static_cast<std::size_t>(data.width()) * data.height() * 4;
        }
    }
    return total;
}

} // namespace game
