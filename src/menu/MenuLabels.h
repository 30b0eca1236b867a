// The bitmap snapshots that stand in for a menu screen's outlined labels: one per label, added
// to the label's own parent, drawn again whenever the screen gives the label a new text.
#pragma once

#include "utils/FilterDisplayObject.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class TextField;
} // namespace platform

namespace menu {

class MenuLabels {
public:
    // Shows `label` through a snapshot in its parent (a label without filters stays itself and
    // its snapshot stays empty). A label shown already keeps its snapshot. Nothing for none.
    std::shared_ptr<utils::FilterDisplayObject>
    show(const std::shared_ptr<platform::DisplayObject>& label);
    // The same, with the snapshot added to `into` instead of the label's parent.
    std::shared_ptr<utils::FilterDisplayObject>
    show(const std::shared_ptr<platform::DisplayObject>& label,
         platform::DisplayObjectContainer& into);
    // The snapshot of `label`, or none.
    std::shared_ptr<utils::FilterDisplayObject>
    snapshotOf(const platform::DisplayObject* label) const;

    // Writes `text` into `field` and draws again every snapshot whose label is the field or
    // holds it. Nothing for no field.
    void setText(const std::shared_ptr<platform::TextField>& field, const std::string& text);
    // The same for the first text field inside `label` (the label itself when it is one).
    void setText(const std::shared_ptr<platform::DisplayObject>& label, const std::string& text);
    // The same, set smaller until it fits its field on one line (a long name).
    void setFittedText(const std::shared_ptr<platform::DisplayObject>& label,
                       const std::string& text);
    // Draws again every snapshot whose label is `label` or holds it, after a change made in place.
    void refresh(const platform::DisplayObject* label);

    // The first text field at or below `object`, children first to last, depth first.
    static std::shared_ptr<platform::TextField>
    firstField(const std::shared_ptr<platform::DisplayObject>& object);

    std::size_t size() const { return shown.size(); }
    // Takes every snapshot off its parent and frees its picture.
    void dispose();

private:
    std::shared_ptr<utils::FilterDisplayObject>
    showIn(const std::shared_ptr<platform::DisplayObject>& label,
           platform::DisplayObjectContainer* into);
    struct Entry {
        std::weak_ptr<platform::DisplayObject> label;
        std::shared_ptr<utils::FilterDisplayObject> snapshot;
    };
    std::vector<Entry> shown;
};

} // namespace menu
