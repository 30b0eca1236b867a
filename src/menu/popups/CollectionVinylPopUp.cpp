// The record's sleeve and disc, each cut into slices in its own holder.
#include "menu/popups/CollectionVinylPopUp.h"

#include "game/hud/PopUpArt.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/BitmapSlicer.h"

#include <algorithm>

namespace menu {

using platform::DisplayObjectContainer;
using vorn::utils::BitmapSlicer;

namespace {
// Shows a record as two pictures, sleeve and disc, each loaded by prefix plus record id and
// wrapped in a BitmapSlicer inside its own holder. The holders are looked up under RecordOpen on
// each call, while the slicers are kept in a two-entry array that this class must dispose. A new
// record replaces the slicers of the last one, and dispose releases them before the base class
// cleans up.
const std::string RECORD_OPEN = "RecordOpen";
} // namespace

const std::array<std::string, 7> CollectionVinylPopUp::RECORD_IDS = {
    "Vinyl_Blue",      "Vinyl_Gold",  "Vinyl_Green", "Vinyl_Red",
    "Vinyl_Turquoise", "Vinyl_White", "Vinyl_Yellow"};

CollectionVinylPopUp::CollectionVinylPopUp()
    : MenuPopUp(DESIGN, OUT_NAME, DARK_BLOCKER_ALPHA, MESSAGE_DONE) {
    if (screenAsset) {
        armCloseButton(screenAsset->getChildByName("OkButton"));
    }
}

// Both steps of the lookup may fail; either way the result is null, which callers must check.
std::shared_ptr<DisplayObjectContainer>
CollectionVinylPopUp::inRecord(const std::string& name) const {
    auto open =
        screenAsset ? screenAsset->getChildByNameAs<DisplayObjectContainer>(RECORD_OPEN) : nullptr;
    return open ? open->getChildByNameAs<DisplayObjectContainer>(name) : nullptr;
}

std::shared_ptr<DisplayObjectContainer> CollectionVinylPopUp::sleeveHolder() const {
    return inRecord("RecordSleeve");
}

std::shared_ptr<DisplayObjectContainer> CollectionVinylPopUp::discHolder() const {
    return inRecord("RecordVinyl");
}

void CollectionVinylPopUp::showRecord(const std::string& recordId) {
    const std::array<std::shared_ptr<DisplayObjectContainer>, 2> holders = {sleeveHolder(),
                                                                            discHolder()};
    // Runs before the id check, so an unknown id does not leave the design's placeholder on show.
    for (const auto& holder : holders) {
        game::PopUpArt::removePlaceholder(holder.get());
    }
    if (std::find(RECORD_IDS.begin(), RECORD_IDS.end(), recordId) == RECORD_IDS.end()) {
        platform::trace(UNKNOWN_ID);
        return;
    }
    disposeSlices();
    // Same order as holders and slices: index 0 is the sleeve, 1 the disc. Vinyl_Red asks for
    // RecordSleeve_Vinyl_Red and RecordDisc_Vinyl_Red.
    const std::array<std::string, 2> prefixes = {SLEEVE_PREFIX, DISC_PREFIX};
    for (std::size_t i = 0; i < slices.size(); ++i) {
        slices[i] = platform::make<BitmapSlicer>(game::PopUpArt::picture(prefixes[i] + recordId),
                                                 BitmapSlicer::DEFAULT_SLICE_SIZE,
                                                 BitmapSlicer::DEFAULT_SLICE_OVERLAP, true);
        // Without a holder the slicer is not shown but stays in slices, so disposeSlices still
        // reaches it.
        if (holders[i]) {
            holders[i]->addChild(slices[i]);
        }
    }
}

void CollectionVinylPopUp::disposeSlices() {
    for (auto& slicer : slices) {
        if (slicer) {
            slicer->dispose();
            // Emptying the entry makes a second call skip it.
            slicer.reset();
        }
    }
}

void CollectionVinylPopUp::dispose() {
    if (isDisposed()) {
        return;
    }
    disposeSlices();
    MenuPopUp::dispose();
}

} // namespace menu
