// The base of everything on the display tree: transform, colour, filters, visibility, bounds
// and the display life-cycle events.
//
// Display objects live in std::shared_ptr (make<Sprite>()); a container owns its children and
// parent() is a plain pointer back. Transform state is x, y, scaleX, scaleY and rotation
// (degrees, clockwise on screen); the local matrix is derived from them when read.
//
// alpha is the colour transform's alpha multiplier (setting the colour transform replaces the
// alpha too). It is stored as a plain double, clamped to 0..1 when set through setAlpha(), so a
// fade of 100 steps of 0.01 lands on exactly 1 (or 0) on its hundredth step and not one later.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/filters/BitmapFilter.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class DisplayObject;
class DisplayObjectContainer;
class Stage;

template <class T, class... Args> std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// The outcome of a pointer hit search in one subtree: whether the point fell on drawn content,
// and which interactive object takes the event (nullptr: none here, search on beneath).
struct PointerHit {
    bool hit = false;
    DisplayObject* target = nullptr;
};

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // --- identity and tree -------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is displayed on, or nullptr when it is not on the display list.
    Stage* stage() const;
    // The topmost ancestor below the stage (the object itself when it has no parent).
    DisplayObject* root() const;
    std::shared_ptr<DisplayObject> sharedSelf();
    std::shared_ptr<const DisplayObject> sharedSelf() const;

    // --- transform -----------------------------------------------------------------------
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    // Degrees, normalised to -180..180.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);

    // The local transform (into the parent's space).
    const Matrix& transformMatrix() const;
    // Sets x, y, scale and rotation from a matrix (skew is not kept).
    void setTransformMatrix(const Matrix& m);
    // This object's space to the root's (the stage's when on stage).
    Matrix concatenatedMatrix() const;

    // --- look ----------------------------------------------------------------------------
    double alpha() const { return colorTransform_.alphaMultiplier; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // A copy: change it and set it back.
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct);
    // Copies of the filters; a change reaches the object only when the list is set back.
    FilterList filters() const { return cloneFilters(filters_); }
    void setFilters(const FilterList& list);
    // The filters in force, without copying (for the renderer).
    const FilterList& appliedFilters() const { return filters_; }
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v) { cacheAsBitmap_ = v; }
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> m);
    // True while this object is some object's mask (then it is not drawn, nor hit).
    bool isMask() const { return maskUsers > 0; }

    // Stamp of the object's own look: graphics, text, bitmap pixels, filters and colour (not the
    // alpha alone, which the renderer applies when compositing). Changes whenever these change.
    virtual std::uint64_t renderVersion() const { return lookVersion; }

    // --- size and bounds ----------------------------------------------------------------
    // The object's own content (no children) in its own space; empty when it draws nothing.
    virtual Rectangle contentBounds() const { return {}; }
    // Bounds of the object and its descendants in `targetSpace` (nullptr: the root's space).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    // The same here: strokes are part of the drawing.
    Rectangle getRect(const DisplayObject* targetSpace) const { return getBounds(targetSpace); }
    // Width and height of the bounds in the parent's space.
    double width() const;
    double height() const;
    // Scales the object so its bounds in the parent's space take the given size (the scale's
    // sign is kept). Turned objects change the scale that contributes most to that side (at 90
    // degrees, setting the width changes scaleY). An object with no content ignores it. Text
    // fields resize their box instead.
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // --- coordinates ----------------------------------------------------------------------
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    Point localToLocal(const Point& p, const DisplayObject* targetSpace) const;
    // The pointer position in this object's space (the stage's last known pointer).
    double mouseX() const;
    double mouseY() const;

    // --- hit testing ----------------------------------------------------------------------
    // (x, y) in the root's (stage) space. Without shapeFlag: inside the bounding box. With it:
    // on drawn content of this object or a visible descendant (alpha 0 fills count).
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    // Whether the bounding boxes of the two objects overlap (in root space).
    bool hitTestObject(const DisplayObject& other) const;
    // True when the point, in this object's space, is on its own drawn content.
    virtual bool hitContent(double localX, double localY) const;

    // Pointer input: whether this object takes pointer events itself (its children may).
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    // Sprites, text fields, buttons and the stage take pointer events; shapes and bitmaps do
    // not (a hit on them goes to their nearest interactive ancestor).
    virtual bool isInteractive() const { return false; }
    // The hit search under a point given in this object's space (and in stage space, for
    // masks). Containers search their children from the top; a button uses its hit state.
    virtual PointerHit pointerHit(double localX, double localY, double stageX, double stageY);

    // The object as a container, or null: cheaper than a dynamic_cast on the paths that visit
    // every object of the tree each frame.
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }

    // --- the frame --------------------------------------------------------------------------
    // Step 4 of the frame: a timeline moves one frame. Nothing for plain objects.
    virtual void advanceTimeline() {}
    // Step 5 of the frame: the scripts of the frames entered in step 4 run.
    virtual void runFrameScripts() {}
    // How many objects of this subtree, this one included, have timeline work: the frame walk
    // passes over a subtree without any. Kept up to date through every add, remove and change
    // of a clip's state, so a frame script that starts a clip later in the walk is heard.
    int timelineWork() const { return timelineWorkBelow + (ownTimelineWork ? 1 : 0); }
    // Whether this object's own advanceTimeline() or runFrameScripts() may do something now.
    bool hasOwnTimelineWork() const { return ownTimelineWork; }

    // Takes the object off its parent, drops its mask, filters and listeners. Harmless twice.
    // Containers dispose their children too.
    virtual void dispose();
    bool isDisposed() const { return disposed; }

protected:
    // A class whose advanceTimeline() or runFrameScripts() do something says so here while it
    // does (clips do it for themselves); the frame walk calls neither on an object without it.
    void setTimelineWork(bool on);
    EventDispatcher* eventParent() const override;
    void listenerAdded(const std::string& type) override;
    // Marks the object's own look changed.
    void touchLook();
    // The bounds of the subtree, transformed by `toTarget`, united into `out`.
    virtual void accumulateBounds(const Matrix& toTarget, Rectangle& out, bool& any) const;
    // Whether a point in stage space passes this object's mask (true with no mask).
    bool passesMask(double stageX, double stageY) const;

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    friend void notifyAddedToStage(DisplayObject& object);
    friend void notifyRemovedFromStage(DisplayObject& object);

    void invalidateMatrix() { matrixDirty = true; }
    // Adds `delta` to the timeline work below `from` and each of its ancestors.
    static void addTimelineWorkBelow(DisplayObjectContainer* from, int delta);

    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
    double x_ = 0;
    double y_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
    double rotation_ = 0;
    mutable Matrix matrix_;
    ColorTransform colorTransform_;
    FilterList filters_;
    std::shared_ptr<DisplayObject> mask_;
    std::uint64_t lookVersion = 0;
    int maskUsers = 0;
    std::int32_t broadcastSlot = -1; // place in the frame-broadcast list, -1 when not listed
    int timelineWorkBelow = 0;       // objects with timeline work among the descendants
    bool ownTimelineWork = false;
    mutable bool matrixDirty = false;
    bool visible_ = true;
    bool cacheAsBitmap_ = false;
    bool mouseEnabled_ = true;
    bool disposed = false;
    bool stageNotified = false; // ADDED_TO_STAGE delivered and REMOVED_FROM_STAGE not yet
};

} // namespace platform
