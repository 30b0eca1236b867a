// Label snapshots of the menu screens and pop-ups.
#include "menu/MenuLabels.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "utils/FittedText.h"

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::TextField;

namespace {
// Climbs from inner through its parents, so an object holds itself, and a null inner is held by
// nothing.
bool holds(const DisplayObject* outer, const DisplayObject* inner) {
    for (const DisplayObject* at = inner; at != nullptr; at = at->parent()) {
        if (at == outer) {
            return true;
        }
    }
    return false;
}
} // namespace

std::shared_ptr<utils::FilterDisplayObject>
MenuLabels::show(const std::shared_ptr<DisplayObject>& label) {
    // A label without a parent still gets a snapshot that is kept up to date, but it is not
    // attached to any container.
    return showIn(label, label ? label->parent() : nullptr);
}

std::shared_ptr<utils::FilterDisplayObject>
MenuLabels::show(const std::shared_ptr<DisplayObject>& label, DisplayObjectContainer& into) {
    return showIn(label, &into);
}

std::shared_ptr<utils::FilterDisplayObject>
MenuLabels::showIn(const std::shared_ptr<DisplayObject>& label, DisplayObjectContainer* into) {
    if (!label) {
        return nullptr;
    }
    // Showing a label again updates its snapshot where it already sits; the container passed this
    // time is ignored. This keeps one entry per label.
    if (auto known = snapshotOf(label.get())) {
        known->defineFilterSize();
        known->refresh();
        return known;
    }
    auto snapshot = std::make_shared<utils::FilterDisplayObject>(label);
    if (into != nullptr) {
        into->addChild(snapshot);
    }
    shown.push_back({label, snapshot});
    return snapshot;
}

std::shared_ptr<utils::FilterDisplayObject>
MenuLabels::snapshotOf(const DisplayObject* label) const {
    for (const Entry& entry : shown) {
        // Locking first matters: a label that has died could share its address with a newer
        // object, and a bare pointer comparison would then match the wrong entry.
        if (auto held = entry.label.lock(); held && held.get() == label) {
            return entry.snapshot;
        }
    }
    return nullptr;
}

void MenuLabels::setText(const std::shared_ptr<TextField>& field, const std::string& text) {
    if (!field) {
        return;
    }
    // The text has to change before the refresh, or the snapshot would be redrawn with the old
    // words.
    field->setText(text);
    refresh(field.get());
}

void MenuLabels::setText(const std::shared_ptr<DisplayObject>& label, const std::string& text) {
    // A label with no text field inside yields null here, which the other overload ignores.
    setText(firstField(label), text);
}

void MenuLabels::setFittedText(const std::shared_ptr<DisplayObject>& label,
                               const std::string& text) {
    auto field = firstField(label);
    if (!field) {
        return;
    }
    utils::setFittedText(*field, text);
    refresh(field.get());
}

void MenuLabels::refresh(const DisplayObject* label) {
    for (const Entry& entry : shown) {
        auto held = entry.label.lock();
        // The search does not stop at the first match, since one field can sit inside several
        // shown labels. If a panel and a button within it both have snapshots, changing the
        // button's text updates both.
        if (held && label != nullptr && holds(held.get(), label)) {
            entry.snapshot->defineFilterSize();
            entry.snapshot->refresh();
        }
    }
}

// Searches depth first in child order, so a field nested in the first child wins over one that is
// a direct second child. A null object fails both casts and gives null.
std::shared_ptr<TextField> MenuLabels::firstField(const std::shared_ptr<DisplayObject>& object) {
    if (auto field = std::dynamic_pointer_cast<TextField>(object)) {
        return field;
    }
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
    if (!container) {
        return nullptr;
    }
    for (int i = 0; i < container->numChildren(); ++i) {
        if (auto field = firstField(container->getChildAt(i))) {
            return field;
        }
    }
    return nullptr;
}

void MenuLabels::dispose() {
    for (const Entry& entry : shown) {
        if (auto* parent = entry.snapshot->parent()) {
            // The entry keeps its own reference, so the snapshot outlives its removal from the
            // parent and can still be disposed of below.
            parent->removeChild(entry.snapshot);
        }
        entry.snapshot->dispose();
    }
    // Clearing the list makes a second call do nothing and lets labels be shown afresh.
    shown.clear();
}

} // namespace menu
