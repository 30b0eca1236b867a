// Child list management and the display life-cycle events.
#include "platform/display/DisplayObjectContainer.h"

#include "platform/display/Stage.h"
#include "platform/trace/Trace.h"

#include <algorithm>

namespace platform {

// Manages an ordered list of children, where the last one is on top, and tells objects when they
// join or leave a parent or the stage. Each change keeps three things in step: the list, the
// child's parent pointer and the timeline work totals of the ancestors. Events run handlers in the
// middle of these changes, and handlers may alter the same tree, so the code reads parents, sizes
// and indexes again after each dispatch. Bounds and pointer searches recurse through the same
// list, converting between parent and child space at each level.
DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may outlive the container through other shared_ptrs, and their plain parent pointer
    // would then dangle. No events are sent here.
    for (auto& child : children_) {
        if (child->parent_ == this) {
            child->parent_ = nullptr;
        }
    }
}

void notifyAddedToStage(DisplayObject& object) {
    // The flag is set before dispatching, so a handler that leads back here cannot cause a second
    // delivery. The stage is looked up for each object, since an earlier handler may have taken
    // the branch off it.
    if (!object.stageNotified && object.stage() != nullptr) {
        object.stageNotified = true;
        Event event(Event::ADDED_TO_STAGE);
        object.dispatchEvent(event);
    }
    auto* container = object.asContainer();
    if (container == nullptr) {
        return;
    }
    // Handlers may change the list: walk it by index and skip what left.
    for (size_t i = 0; i < container->children_.size(); ++i) {
        // The copy keeps the child alive, and valid if the list is reallocated, while its handlers
        // run.
        std::shared_ptr<DisplayObject> child = container->children_[i];
        if (child->parent_ == container) {
            notifyAddedToStage(*child);
        }
    }
}

// removeChild() calls this before it detaches the child, so handlers can still reach the parent
// and the stage. Only objects that were told of their arrival are told of leaving, the parent
// before its children.
void notifyRemovedFromStage(DisplayObject& object) {
    if (object.stageNotified) {
        object.stageNotified = false;
        Event event(Event::REMOVED_FROM_STAGE);
        object.dispatchEvent(event);
    }
    auto* container = object.asContainer();
    if (container == nullptr) {
        return;
    }
    for (size_t i = 0; i < container->children_.size(); ++i) {
        std::shared_ptr<DisplayObject> child = container->children_[i];
        if (child->parent_ == container) {
            notifyRemovedFromStage(*child);
        }
    }
}

bool DisplayObjectContainer::insertChild(const std::shared_ptr<DisplayObject>& child, int index,
                                         bool onTop) {
    if (!child) {
        trace("addChild: no child");
        return false;
    }
    if (child.get() == this) {
        trace("addChild: an object cannot be its own child");
        return false;
    }
    // Such a cycle would make the walks up through the parents endless.
    if (auto* asContainer = child->asContainer();
        asContainer != nullptr && asContainer->contains(this)) {
        trace("addChild: an object cannot be added to its own descendant");
        return false;
    }
    if (dynamic_cast<Stage*>(child.get()) != nullptr) {
        trace("addChild: the stage cannot be a child");
        return false;
    }
    const int n = numChildren();
    if (child->parent_ == this) {
        // Already here: only the place changes, and the child is announced again.
        if (onTop) {
            // For a child already here the last place is n - 1, not n. With three children, index
            // 3 passes the check below and is reduced to 2.
            index = n - 1;
        } else if (index < 0 || index > n) {
            trace("addChildAt: index out of range", index);
            return false;
        }
        setChildIndex(child.get(), std::min(index, n - 1));
        Event added(Event::ADDED, true);
        child->dispatchEvent(added);
        return true;
    }
    // Checked before the child leaves its old parent, so a bad index leaves it where it was.
    if (!onTop && (index < 0 || index > n)) {
        trace("addChildAt: index out of range", index);
        return false;
    }
    std::shared_ptr<DisplayObject> keep = child;
    if (child->parent_ != nullptr) {
        child->parent_->removeChild(child.get());
        // Handlers of the removal may have given the child another parent; that placement stands
        // and this one is given up.
        if (child->parent_ != nullptr) {
            trace("addChild: the child was placed elsewhere while it was being moved");
            return false;
        }
    }
    // The size is read again because those handlers may have changed this list too: index 3 was
    // valid for three children, but if one has left, the child goes in at 2.
    const int size = numChildren();
    const int at = onTop ? size : std::min(index, size);
    children_.insert(children_.begin() + at, child);
    child->parent_ = this;
    // The child brings the total of its whole subtree, which this container and all its ancestors
    // must now include.
    if (const int work = child->timelineWork(); work != 0) {
        addTimelineWorkBelow(this, work);
    }
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // The ADDED handlers may have removed the child again, in which case the stage event is
    // skipped. The result is still true.
    if (child->parent_ == this && stage() != nullptr) {
        notifyAddedToStage(*child);
    }
    return true;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    const int index = getChildIndex(child);
    if (index < 0) {
        trace("removeChild: not a child of this container");
        return nullptr;
    }
    // Keeps the child alive through its handlers and the erase below, as the list may hold the
    // only reference.
    std::shared_ptr<DisplayObject> keep = children_[static_cast<size_t>(index)];
    Event removed(Event::REMOVED, true);
    // Sent while the child is still in the list, so its handlers see the old parent.
    keep->dispatchEvent(removed);
    if (keep->parent_ == this) {
        notifyRemovedFromStage(*keep);
    }
    // A handler may have moved the child already.
    const int now = getChildIndex(keep.get());
    if (now >= 0) {
        children_.erase(children_.begin() + now);
        keep->parent_ = nullptr;
        // Read after the handlers have run. A clip they started or stopped has already corrected
        // the ancestors through its parent pointers, so exactly the remaining total is taken off.
        if (const int work = keep->timelineWork(); work != 0) {
            addTimelineWorkBelow(this, -work);
        }
    }
    return keep;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) {
        trace("removeChildAt: index out of range", index);
        return nullptr;
    }
    return removeChild(children_[static_cast<size_t>(index)].get());
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    if (children_.empty()) {
        return;
    }
    // `end` is inclusive and cut to the last child, while a `begin` out of range is refused. An
    // empty list returns earlier without a message.
    const int last = std::min(end, numChildren() - 1);
    if (begin < 0 || begin > last) {
        trace("removeChildren: index out of range", begin, end);
        return;
    }
    // Going from the top down keeps the lower indexes valid after each removal; the check inside
    // covers handlers that remove further children.
    for (int i = last; i >= begin; --i) {
        if (i < numChildren()) {
            removeChild(children_[static_cast<size_t>(i)].get());
        }
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) {
        trace("getChildAt: index out of range", index);
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

// With duplicate names the lowest child in the list wins. Only direct children are searched.
std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& n) const {
    for (const auto& child : children_) {
        if (child->name() == n) {
            return child;
        }
    }
    return nullptr;
}

// Looks up one name per level. For "panel.ok" the first round finds "panel" and moves `start` to
// 6; the second finds no dot and returns the child "ok". A missing name gives null, as does a
// further name below an object that is not a container.
std::shared_ptr<DisplayObject>
DisplayObjectContainer::getChildByPath(const std::string& dottedPath) const {
    const DisplayObjectContainer* at = this;
    std::shared_ptr<DisplayObject> found;
    size_t start = 0;
    while (start <= dottedPath.size()) {
        const size_t dot = dottedPath.find('.', start);
        const std::string part =
            dottedPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (at == nullptr) {
            return nullptr;
        }
        found = at->getChildByName(part);
        if (!found) {
            return nullptr;
        }
        if (dot == std::string::npos) {
            return found;
        }
        at = found->asContainer();
        start = dot + 1;
    }
    return found;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    // The parent pointer rules out strangers without a scan.
    if (child == nullptr || child->parent_ != this) {
        return -1;
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    const int from = getChildIndex(child);
    if (from < 0) {
        trace("setChildIndex: not a child of this container");
        return;
    }
    if (index < 0 || index >= numChildren()) {
        trace("setChildIndex: index out of range", index);
        return;
    }
    if (from == index) {
        return;
    }
    // `index` is the place after the move: taking A from 0 to 2 in A B C D leaves B C D, then
    // gives B C A D. The last index is still a valid insertion point after the erase. No event is
    // sent.
    auto moved = children_[static_cast<size_t>(from)];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(moved));
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    const int ia = getChildIndex(a);
    const int ib = getChildIndex(b);
    if (ia < 0 || ib < 0) {
        trace("swapChildren: not a child of this container");
        return;
    }
    std::swap(children_[static_cast<size_t>(ia)], children_[static_cast<size_t>(ib)]);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) {
        trace("swapChildrenAt: index out of range", a, b);
        return;
    }
    std::swap(children_[static_cast<size_t>(a)], children_[static_cast<size_t>(b)]);
}

// Climbs from the object, so the cost depends on its depth and not on the number of children. A
// container contains itself; null is never contained.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o != nullptr; o = o->parent_) {
        if (o == this) {
            return true;
        }
    }
    return false;
}

void DisplayObjectContainer::accumulateBounds(const Matrix& toTarget, Rectangle& out,
                                              bool& any) const {
    DisplayObject::accumulateBounds(toTarget, out, any);
    // Each child's box is transformed by its full matrix separately, which gives tighter bounds
    // than turning one united box. Visibility is not asked, so hidden children widen the bounds
    // too.
    for (const auto& child : children_) {
        Matrix m = child->transformMatrix();
        m.concat(toTarget);
        child->accumulateBounds(m, out, any);
    }
}

PointerHit DisplayObjectContainer::childrenHit(double localX, double localY, double stageX,
                                               double stageY) {
    bool hit = false;
    // Runs from the top child down; testing before the decrement lets the unsigned index end at
    // zero and copes with an empty list.
    for (size_t i = children_.size(); i-- > 0;) {
        DisplayObject& child = *children_[i];
        if (!child.visible() || child.isMask()) {
            continue;
        }
        // The child's matrix leads into this container's space, so its inverse is needed to go
        // down.
        const Point p = child.transformMatrix().inverted().transformPoint({localX, localY});
        const PointerHit r = child.pointerHit(p.x, p.y, stageX, stageY);
        if (r.target != nullptr) {
            return r;
        }
        // A hit that nobody there takes: look beneath, and remember it for this container.
        hit = hit || r.hit;
    }
    return {hit, nullptr};
}

PointerHit DisplayObjectContainer::pointerHit(double localX, double localY, double stageX,
                                              double stageY) {
    if (!passesMask(stageX, stageY)) {
        return {};
    }
    const PointerHit inside = childrenHit(localX, localY, stageX, stageY);
    // With mouseChildren_ off, a target found inside still counts as a hit, but the event goes to
    // this container.
    if (inside.target != nullptr && mouseChildren_) {
        return inside;
    }
    const bool hit = inside.hit || inside.target != nullptr || hitContent(localX, localY);
    if (!hit) {
        return {};
    }
    // With its own mouse input off, the container still reports the hit, so that an ancestor can
    // take it.
    return {true, mouseEnabled() ? this : nullptr};
}

void DisplayObjectContainer::dispose() {
    if (isDisposed()) {
        return;
    }
    // Leaving the parent may drop the last outside reference, and the child list is still needed
    // afterwards.
    auto keep = sharedSelf();
    DisplayObject::dispose();
    // Each child's dispose() removes it from children_, so the loop needs its own copy. By now the
    // container's listeners are gone and do not hear these removals.
    const DisplayList snapshot = children_;
    for (const auto& child : snapshot) {
        child->dispose();
    }
}

} // namespace platform
