// A display object with children, drawn in index order (the last child on top).
//
// Adding a child raises ADDED on it (bubbling, so any ancestor hears it) and, when the container
// is on the stage, ADDED_TO_STAGE on every object of the child's subtree, all before the add
// returns. Removing raises REMOVED (bubbling, while the child is still in place) and
// REMOVED_FROM_STAGE on the subtree, then takes the child out. Bad indexes and impossible adds
// (an object into itself or its own descendant) write a trace line and change nothing.
#pragma once

#include "platform/display/DisplayObject.h"

#include <climits>
#include <vector>

namespace platform {

using DisplayList = std::vector<std::shared_ptr<DisplayObject>>;

class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }

    int numChildren() const { return static_cast<int>(children_.size()); }
    const DisplayList& children() const { return children_; }

    // Puts the child on top (moving it there if it is already a child of this container).
    // Returns the child, or nullptr when it could not be added.
    template <class T> std::shared_ptr<T> addChild(const std::shared_ptr<T>& child) {
        return insertChild(child, numChildren(), true) ? child : nullptr;
    }
    // Puts the child at `index` (0 is the bottom; numChildren() is the top).
    template <class T> std::shared_ptr<T> addChildAt(const std::shared_ptr<T>& child, int index) {
        return insertChild(child, index, false) ? child : nullptr;
    }
    // Returns the removed child (keeping it alive for the caller), or nullptr.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) {
        return removeChild(child.get());
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    // Removes the children from `begin` to `end` inclusive (all by default), top first.
    void removeChildren(int begin = 0, int end = INT_MAX);

    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // The first child with that instance name, or nullptr.
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    template <class T> std::shared_ptr<T> getChildByNameAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    // Follows instance names through nested containers: "slider.SliderEdgePos".
    std::shared_ptr<DisplayObject> getChildByPath(const std::string& dottedPath) const;
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const {
        return getChildIndex(child.get());
    }
    void setChildIndex(const DisplayObject* child, int index);
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
        setChildIndex(child.get(), index);
    }
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // The object itself or any descendant.
    bool contains(const DisplayObject* object) const;
    bool contains(const std::shared_ptr<DisplayObject>& object) const {
        return contains(object.get());
    }

    // Whether the children take pointer events (false: hits on them go to this container).
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    bool isInteractive() const override { return true; }
    PointerHit pointerHit(double localX, double localY, double stageX, double stageY) override;
    void dispose() override;

protected:
    void accumulateBounds(const Matrix& toTarget, Rectangle& out, bool& any) const override;
    // The hit search over the children only (for subclasses that add their own content).
    PointerHit childrenHit(double localX, double localY, double stageX, double stageY);

private:
    friend class Stage;
    friend void notifyAddedToStage(DisplayObject& object);
    friend void notifyRemovedFromStage(DisplayObject& object);
    bool insertChild(const std::shared_ptr<DisplayObject>& child, int index, bool onTop);

    DisplayList children_;
    bool mouseChildren_ = true;
};

// ADDED_TO_STAGE to `object` and its whole subtree (each object once), if it is on a stage.
void notifyAddedToStage(DisplayObject& object);
// REMOVED_FROM_STAGE to `object` and its whole subtree, for those that were told they were on.
void notifyRemovedFromStage(DisplayObject& object);

} // namespace platform
