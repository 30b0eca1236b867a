// What the inventory asks of the running dive and its HUD when a collection completes. The hub
// fills it from the dive object and the HUD while a dive exists; between dives it says no dive.
#pragma once

#include <string>

namespace utils {

class DiveLink {
public:
    virtual ~DiveLink() = default;
    // A dive object exists (it may be paused or over).
    virtual bool isDiveRunning() const = 0;
    // The running dive has ended (air out or ended by the player) but is not yet disposed.
    virtual bool isDiveComplete() const { return false; }
    // Pauses the dive when it is not paused already.
    virtual void pauseDive() = 0;
    // Hands out reward items joined by "," (the dive's reward texts).
    virtual void giveReward(const std::string& rewards) = 0;
    // Queues the collection-complete pop-up of the collection with that icon name.
    virtual void showCollectionPopUp(const std::string& collectionIconName) = 0;
    // Queues the all-collections-complete pop-up.
    virtual void showAllCollectionsCompletePopUp() = 0;
};

} // namespace utils
