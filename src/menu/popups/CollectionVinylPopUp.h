// A record found in a dive, its sleeve and its disc, shown over a dark cover until the player
// taps Ok. The clip is the one the dive's HUD shows for the same record.
#pragma once

#include "menu/MenuPopUp.h"

#include <array>
#include <memory>
#include <string>

namespace vorn::utils {
class BitmapSlicer;
}

namespace menu {

class CollectionVinylPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "RecordPopUp";
    static inline const std::string OUT_NAME = "Vinyl popup";
    static inline const std::string MESSAGE_DONE = "message done";
    static inline const std::string SLEEVE_PREFIX = "RecordSleeve_";
    static inline const std::string DISC_PREFIX = "RecordDisc_";
    static inline const std::string UNKNOWN_ID = "Unrecognised vinyl type";
    static const std::array<std::string, 7> RECORD_IDS;

    CollectionVinylPopUp();

    // Puts the sleeve and the disc of record `recordId` into their holders; any other id leaves
    // both empty.
    void showRecord(const std::string& recordId);

    // The sleeve's and the disc's holders, or none when the design lacks them.
    std::shared_ptr<platform::DisplayObjectContainer> sleeveHolder() const;
    std::shared_ptr<platform::DisplayObjectContainer> discHolder() const;

    void dispose() override;

private:
    std::shared_ptr<platform::DisplayObjectContainer> inRecord(const std::string& name) const;
    void disposeSlices();

    std::array<std::shared_ptr<vorn::utils::BitmapSlicer>, 2> slices;
};

} // namespace menu
