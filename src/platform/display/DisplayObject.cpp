// Transform, bounds, coordinates and life cycle of a display object.
#include "platform/display/DisplayObject.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FrameBroadcast.h"
#include "platform/display/LookVersion.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <numbers>

namespace platform {

// Keeps an object's place, size and look, and answers the geometric questions asked about it.
// Setters store plain numbers and mark the local matrix stale; transformMatrix() rebuilds it on
// the next read, and concatenatedMatrix() chains it through the parents. Bounds, point conversion
// and hit tests all go through that chain, so points of different objects meet in the root's
// space. Apart from geometry, the code keeps counts that other objects read: how many objects use
// this one as mask, and how much timeline work lies below each ancestor.
DisplayObject::DisplayObject() : lookVersion(nextLookVersion()) {}

DisplayObject::~DisplayObject() {
    // The broadcast list and the mask's user count both outlive this object, so both are released
    // here; a count left too high would keep the former mask undrawn.
    FrameBroadcast::leave(broadcastSlot);
    if (mask_) {
        --mask_->maskUsers;
    }
}

// Climbs to the topmost ancestor and casts it: a tree whose top is not a Stage gives nullptr. The
// cost grows with depth, as nothing is cached.
Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(top));
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* top = this;
    while (top->parent_ != nullptr && dynamic_cast<const Stage*>(top->parent_) == nullptr) {
        top = top->parent_;
    }
    return const_cast<DisplayObject*>(top);
}

std::shared_ptr<DisplayObject> DisplayObject::sharedSelf() {
    // weak_from_this() locks to null when no shared_ptr owns the object, so the result can be
    // null, also while the destructor runs.
    return std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
}

std::shared_ptr<const DisplayObject> DisplayObject::sharedSelf() const {
    return std::static_pointer_cast<const DisplayObject>(weak_from_this().lock());
}

EventDispatcher* DisplayObject::eventParent() const {
    return parent_;
}

void DisplayObject::listenerAdded(const std::string& type) {
    if (FrameBroadcast::isBroadcastType(type)) {
        FrameBroadcast::join(*this, broadcastSlot);
    }
}

void DisplayObject::touchLook() {
    lookVersion = nextLookVersion();
}

// --- transform ----------------------------------------------------------------------------

void DisplayObject::setX(double v) {
    // NaN and infinity are dropped and the old value stays; one such number in the matrix would
    // spread to every descendant's position. The other transform setters do the same.
    if (std::isfinite(v)) {
        x_ = v;
        invalidateMatrix();
    }
}

void DisplayObject::setY(double v) {
    if (std::isfinite(v)) {
        y_ = v;
        invalidateMatrix();
    }
}

void DisplayObject::setScaleX(double v) {
    if (std::isfinite(v)) {
        scaleX_ = v;
        invalidateMatrix();
    }
}

void DisplayObject::setScaleY(double v) {
    if (std::isfinite(v)) {
        scaleY_ = v;
        invalidateMatrix();
    }
}

void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) {
        return;
    }
    // fmod keeps the sign of its input, so one correction is enough: 270 becomes -90, -190 becomes
    // 170, and 540 becomes 180, which stays.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) {
        r -= 360;
    } else if (r < -180) {
        r += 360;
    }
    rotation_ = r;
    invalidateMatrix();
}

// The reference points at the cached matrix, whose contents change when it is read again after a
// setter; copy it to keep a value.
const Matrix& DisplayObject::transformMatrix() const {
    if (matrixDirty) {
        if (rotation_ == 0) {
            matrix_ = Matrix(scaleX_, 0, 0, scaleY_, x_, y_);
        } else {
            matrix_.createBox(scaleX_, scaleY_, rotation_ * std::numbers::pi / 180, x_, y_);
        }
        matrixDirty = false;
    }
    return matrix_;
}

void DisplayObject::setTransformMatrix(const Matrix& m) {
    // The length of the transformed x axis becomes scaleX, so it is never negative and a mirror
    // image ends up in scaleY through the determinant. The matrix of scaleX -1 reads back as
    // scaleX 1, scaleY -1 and rotation 180, which draws the same.
    const double sx = std::sqrt(m.a * m.a + m.b * m.b);
    x_ = m.tx;
    y_ = m.ty;
    // With a collapsed x axis there is no angle to read and the division by sx would fail, so only
    // the length of the y axis is kept.
    if (sx == 0) {
        scaleX_ = 0;
        scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
        rotation_ = 0;
    } else {
        scaleX_ = sx;
        scaleY_ = m.determinant() / sx;
        setRotation(std::atan2(m.b, m.a) * 180 / std::numbers::pi);
    }
    invalidateMatrix();
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = transformMatrix();
    for (const DisplayObject* p = parent_; p != nullptr; p = p->parent_) {
        // Parents are applied after the object's own matrix, innermost first; the topmost
        // ancestor's matrix is included.
        m.concat(p->transformMatrix());
    }
    return m;
}

// --- look ---------------------------------------------------------------------------------

void DisplayObject::setAlpha(double v) {
    // Only NaN differs from itself. Infinities pass and are clamped to 0 or 1. The look stamp
    // stays as it is.
    if (v != v) {
        return;
    }
    colorTransform_.alphaMultiplier = v < 0 ? 0 : (v > 1 ? 1 : v);
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
    // Comparing with the current alpha filled in means that a transform differing in alpha alone,
    // say 0.5 against 1, keeps the look stamp.
    ColorTransform withoutAlpha = ct;
    withoutAlpha.alphaMultiplier = colorTransform_.alphaMultiplier;
    if (!(withoutAlpha == colorTransform_)) {
        touchLook();
    }
    colorTransform_ = ct;
}

void DisplayObject::setFilters(const FilterList& list) {
    filters_ = cloneFilters(list);
    touchLook();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    if (m.get() == this) {
        m = nullptr;
    }
    // The old mask is released before the new one is counted, so setting the same mask again
    // leaves its count unchanged. It is a count because several objects may share one mask.
    if (mask_) {
        --mask_->maskUsers;
    }
    mask_ = std::move(m);
    if (mask_) {
        ++mask_->maskUsers;
    }
}

// --- bounds -------------------------------------------------------------------------------

void DisplayObject::accumulateBounds(const Matrix& toTarget, Rectangle& out, bool& any) const {
    const Rectangle own = contentBounds();
    // Only content empty in both directions is skipped; a horizontal line with height 0 still
    // counts.
    if (own.width <= 0 && own.height <= 0) {
        return;
    }
    const Rectangle r = toTarget.transformRect(own);
    // The first rectangle replaces `out` instead of being united with it. Otherwise content
    // spanning 50 to 80 would give bounds from 0 to 80.
    if (!any) {
        out = r;
        any = true;
        return;
    }
    const double l = std::min(out.x, r.x);
    const double t = std::min(out.y, r.y);
    const double rr = std::max(out.right(), r.right());
    const double bb = std::max(out.bottom(), r.bottom());
    out = {l, t, rr - l, bb - t};
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Matrix toTarget;
    // In its own space the matrix stays the identity, so the object's own scale and rotation have
    // no part in the result; setWidth() and setHeight() rely on this.
    if (targetSpace != this) {
        toTarget = concatenatedMatrix();
        if (targetSpace != nullptr) {
            toTarget.concat(targetSpace->concatenatedMatrix().inverted());
        }
    }
    Rectangle out;
    bool any = false;
    accumulateBounds(toTarget, out, any);
    // Nothing drawn gives a zero-sized rectangle at the object's origin as seen in the target
    // space.
    if (!any) {
        const Point origin = toTarget.transformPoint({0, 0});
        return {origin.x, origin.y, 0, 0};
    }
    return out;
}

double DisplayObject::width() const {
    return getBounds(parent_).width;
}

double DisplayObject::height() const {
    return getBounds(parent_).height;
}

namespace {
// The displayed extent along one parent axis is |cos| * (local extent along x) * |scaleX| +
// |sin| * (local extent along y) * |scaleY|. The scale that weighs most is solved for; the other
// stays.
void solveScale(double target, double lw, double lh, double weightX, double weightY, double& scaleX,
                double& scaleY) {
    const double wx = weightX * lw;
    const double wy = weightY * lh;
    // For content 100 by 50 and target width 200: unrotated, wx is 100 and wy 0, so scaleX becomes
    // 2; at 90 degrees wx is nearly 0 and wy is 50, so scaleY becomes 4.
    if (wx >= wy) {
        // The larger weight being zero means there is no extent to scale, and dividing by it must
        // be avoided.
        if (wx <= 0) {
            return;
        }
        // The other side may already exceed the target: with wx 60, wy 50, scaleY 2 and target 80
        // the remainder is -20, and the scale stops at 0.
        const double m = std::max(0.0, (target - wy * std::fabs(scaleY)) / wx);
        scaleX = scaleX < 0 ? -m : m;
    } else {
        const double m = std::max(0.0, (target - wx * std::fabs(scaleX)) / wy);
        scaleY = scaleY < 0 ? -m : m;
    }
}
} // namespace

void DisplayObject::setWidth(double w) {
    if (!std::isfinite(w) || w < 0) {
        return;
    }
    const Rectangle local = getBounds(this);
    const double r = rotation_ * std::numbers::pi / 180;
    double sx = scaleX_;
    double sy = scaleY_;
    solveScale(w, local.width, local.height, std::fabs(std::cos(r)), std::fabs(std::sin(r)), sx,
               sy);
    setScaleX(sx);
    setScaleY(sy);
}

void DisplayObject::setHeight(double h) {
    if (!std::isfinite(h) || h < 0) {
        return;
    }
    const Rectangle local = getBounds(this);
    const double r = rotation_ * std::numbers::pi / 180;
    double sx = scaleX_;
    double sy = scaleY_;
    // The weights are swapped against setWidth(), because local x reaches the parent's vertical
    // axis through the sine.
    solveScale(h, local.width, local.height, std::fabs(std::sin(r)), std::fabs(std::cos(r)), sx,
               sy);
    setScaleX(sx);
    setScaleY(sy);
}

// --- coordinates ----------------------------------------------------------------------------

Point DisplayObject::localToGlobal(const Point& p) const {
    return concatenatedMatrix().transformPoint(p);
}

Point DisplayObject::globalToLocal(const Point& p) const {
    return concatenatedMatrix().inverted().transformPoint(p);
}

Point DisplayObject::localToLocal(const Point& p, const DisplayObject* targetSpace) const {
    const Point g = localToGlobal(p);
    // Passes through root space, so both objects need the same root for the answer to mean
    // anything.
    return targetSpace ? targetSpace->globalToLocal(g) : g;
}

double DisplayObject::mouseX() const {
    Stage* s = stage();
    if (s == nullptr) {
        return 0;
    }
    return globalToLocal({s->pointerX(), s->pointerY()}).x;
}

double DisplayObject::mouseY() const {
    Stage* s = stage();
    if (s == nullptr) {
        return 0;
    }
    return globalToLocal({s->pointerX(), s->pointerY()}).y;
}

// --- hit testing ----------------------------------------------------------------------------

bool DisplayObject::hitContent(double, double) const {
    return false;
}

bool DisplayObject::passesMask(double stageX, double stageY) const {
    if (!mask_) {
        return true;
    }
    return mask_->hitTestPoint(stageX, stageY, true);
}

namespace {
// Shape test of a subtree: the point (in `object`'s parent space, turned into its own) on any
// visible drawn content.
bool shapeHit(const DisplayObject& object, const Point& stagePoint, const Matrix& concat) {
    // `stagePoint` stays in root space through the whole recursion; `concat` leads from this
    // object to the root, so its inverse brings the point into local space.
    const Point local = concat.inverted().transformPoint(stagePoint);
    if (object.hitContent(local.x, local.y)) {
        return true;
    }
    if (auto* container = object.asContainer()) {
        for (const auto& child : container->children()) {
            // Only descendants are checked for this, not the object the test starts from.
            // passesMask() depends on it, since the mask it tests always has isMask() true.
            if (!child->visible() || child->isMask()) {
                continue;
            }
            Matrix m = child->transformMatrix();
            m.concat(concat);
            if (shapeHit(*child, stagePoint, m)) {
                return true;
            }
        }
    }
    return false;
}
} // namespace

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
    if (!shapeFlag) {
        return getBounds(nullptr).contains(x, y);
    }
    return shapeHit(*this, {x, y}, concatenatedMatrix());
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

PointerHit DisplayObject::pointerHit(double localX, double localY, double stageX, double stageY) {
    // A miss or a masked-out point reports no hit. A hit without a target tells the container that
    // something was struck which it may claim itself.
    if (!hitContent(localX, localY) || !passesMask(stageX, stageY)) {
        return {};
    }
    if (isInteractive()) {
        return {true, mouseEnabled_ ? this : nullptr};
    }
    return {true, nullptr};
}

// --- the frame ------------------------------------------------------------------------------

void DisplayObject::setTimelineWork(bool on) {
    // Repeating the same state must not count twice, or the ancestors' totals would drift. Without
    // a parent only the flag changes, and insertChild() adds it to the new ancestors later.
    if (on == ownTimelineWork) {
        return;
    }
    ownTimelineWork = on;
    addTimelineWorkBelow(parent_, on ? 1 : -1);
}

void DisplayObject::addTimelineWorkBelow(DisplayObjectContainer* from, int delta) {
    for (DisplayObject* p = from; p != nullptr; p = p->parent_) {
        p->timelineWorkBelow += delta;
    }
}

// --- life cycle -----------------------------------------------------------------------------

void DisplayObject::dispose() {
    if (disposed) {
        return;
    }
    // Set before anything else because removal runs event handlers, and one that calls dispose()
    // again must return at once.
    disposed = true;
    auto keep = sharedSelf(); // the parent may hold the last reference
    if (parent_ != nullptr) {
        // Leaves the parent while the listeners are still attached, so they hear the removal
        // events.
        parent_->removeChild(this);
    }
    setMask(nullptr);
    filters_.clear();
    removeAllEventListeners();
}

} // namespace platform
