// A pop-up's looks drawn ahead as pictures at the screen's scale. Every shape and text of the
// clip is shown by a picture laid beside it, one picture pixel to one screen pixel, so the frames
// that show the pop-up draw nothing new: the pictures are what the renderer would have drawn for
// those looks on their first frame, drawn earlier.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/geom/Matrix.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Bitmap;
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class Shape;
} // namespace platform

namespace game {

class PopUpLooks {
public:
    // The looks of `clip` as it will stand at `place` on screen: `place` is the clip's own
    // matrix on the screen (the HUD layer's matrix after the clip's place on it). Nothing is
    // drawn yet.
    PopUpLooks(std::shared_ptr<platform::DisplayObjectContainer> clip,
               const platform::Matrix& place);
    ~PopUpLooks();
    PopUpLooks(const PopUpLooks&) = delete;
    PopUpLooks& operator=(const PopUpLooks&) = delete;

    // Draws the pictures of up to `count` looks not drawn yet; true once every look has its
    // picture (an empty text waits for its words). Spread over frames, it keeps each frame's
    // share small.
    bool prepare(std::size_t count = SIZE_MAX);
    bool isReady() const;
    // A look put into the clip since (a portrait), drawn at once with whatever is under it.
    void add(platform::DisplayObject& object);
    // Draws the picture of one look again: its text or drawing changed.
    void refresh(const platform::DisplayObject& look);
    // Each frame before it is drawn: every picture takes its look's place, visibility and
    // colour. A look whose scale or turn on screen is no longer the one its picture was drawn
    // at is shown by its own drawing again, for good.
    void follow();
    // The looks are drawn by themselves again and the pictures let go of. Harmless twice.
    void dispose();

    std::size_t size() const { return looks.size(); }
    // The bytes of the pictures drawn.
    std::size_t bytes() const;

private:
    struct Look {
        std::weak_ptr<platform::DisplayObject> object;
        std::weak_ptr<platform::DisplayObjectContainer> parent;
        // The look's matrix on screen when its picture was drawn.
        platform::Matrix device;
        // Where the picture's top-left lies in the look's own pixels on screen.
        int originX = 0;
        int originY = 0;
        long area = 0;
        std::shared_ptr<platform::Bitmap> picture;
        // A shape's drawing, kept while the picture shows it.
        std::shared_ptr<platform::Shape> drawing;
        bool wanted = true; // a text's visibility as its clip last set it
        bool dropped = false;
    };

    void collect(platform::DisplayObject& object, const platform::Matrix& device);
    void draw(Look& look);
    bool waiting(const Look& look) const;
    void place(Look& look, platform::DisplayObject& object);
    void restore(Look& look);
    // The object's matrix on screen, through the clip's place.
    platform::Matrix deviceOf(const platform::DisplayObject& object) const;

    std::shared_ptr<platform::DisplayObjectContainer> clip;
    platform::Matrix clipPlace;
    std::vector<Look> looks;
};

} // namespace game
