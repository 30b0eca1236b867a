// The market's sell card: who bids how much for a complete collection, how long the offer
// stands, and the choice to sell or decline. It closes by itself, as a decline, when the offer
// runs out while it is open.
#pragma once

#include "menu/MenuPopUp.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class MovieClip;
class TextField;
} // namespace platform

namespace utils {
class FilterDisplayObject;
}

namespace menu {

class SellCollectionPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "SellCollectionPopup_design";
    static inline const std::string OUT_NAME = "Sell collection popup";
    static inline const std::string EXIT_SELL = "Sell collection confirmed";
    static inline const std::string EXIT_CANCEL = "Cancel";
    static inline const std::string TWO_LINE_NAME = "TwoLineName";
    // The countdown is worked out again every this many frames.
    static constexpr int COUNTDOWN_FRAMES = 30;
    // A bid of at least this share of the collection's highest bid is a great offer.
    static constexpr double GREAT_OFFER_SHARE = 0.8;

    SellCollectionPopUp();

    // Fills the card with the stored offer of collection `id` and starts the countdown.
    void setCollectionId(std::int32_t id);

    // The icon name of the collection on the card; empty before `setCollectionId`.
    const std::string& collectionName() const { return collectionName_; }
    int ticks() const { return ticks_; }
    // The card, and one of its parts by name (the frame's own instance); none when missing.
    std::shared_ptr<platform::MovieClip> card() const;
    std::shared_ptr<platform::DisplayObject> cardPart(const std::string& name) const;
    std::shared_ptr<platform::DisplayObject> bidPart(const std::string& name) const;
    const std::shared_ptr<utils::FilterDisplayObject>& filterBidValue() const {
        return filterBidValue_;
    }

    void dispose() override;

private:
    void onFrame();
    void onButton(const std::string& mode);
    // Shows the time the offer has left and returns it, in milliseconds.
    std::int64_t showCountdown();
    std::shared_ptr<platform::TextField> cardField(const std::string& name) const;

    std::string collectionName_;
    int ticks_ = 0;
    std::shared_ptr<utils::FilterDisplayObject> filterBidValue_;
    platform::ListenerScope tickScope;
};

} // namespace menu
