// The sell card: filled from the offer the sell button stored, counting down to its end.
#include "menu/popups/SellCollectionPopUp.h"

#include "Main.h"
#include "game/data/CollectionsData.h"
#include "game/hud/PopUpArt.h"
#include "menu/collections/CollectionMarket.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/events/Event.h"
#include "platform/input/MouseEvent.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"

#include <cctype>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MovieClip;
using platform::TextField;

namespace {
// Builds the sell card in two stages: the constructor wires the buttons and the frame listener,
// then setCollectionId looks up the collection and writes its bidder, bid and name on the card.
// From then on onFrame refreshes the countdown at intervals and closes the card when no time is
// left. A button press and the timeout both leave through close, and the exit mode alone tells a
// sale from a decline; nothing is sold here. Card parts are looked up by name at each use, because
// the card can switch to a frame with its own instances.
const std::string CARD_HOLDER = "CardHolder";
const std::string BID_VALUE_HOLDER = "BidValueHolder";

std::string upper(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::shared_ptr<DisplayObject> childOf(const std::shared_ptr<DisplayObject>& parent,
                                       const std::string& name) {
    // A null parent fails the cast just as a part that is no container does, so lookups can be
    // chained without checks between them.
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(parent);
    return container ? container->getChildByName(name) : nullptr;
}
} // namespace

SellCollectionPopUp::SellCollectionPopUp() : MenuPopUp(DESIGN, OUT_NAME, DARK_BLOCKER_ALPHA) {
    if (!screenAsset) {
        return;
    }
    filterBidValue_ = labels().show(bidPart("BidValue"));
    auto message = screenAsset->getChildByName("Message");
    labels().show(childOf(message, "Title"));
    labels().show(childOf(message, "SubTitle"));

    const std::pair<const char*, const std::string*> buttons[] = {{"OkButton", &EXIT_SELL},
                                                                  {"CancelButton", &EXIT_CANCEL}};
    for (const auto& [name, mode] : buttons) {
        if (auto button = screenAsset->getChildByName(name)) {
            // Both clicks are held by buttonScope, so one reset disarms the two buttons together.
            button->addEventListener(
                platform::MouseEvent::CLICK, [this, mode = *mode](Event&) { onButton(mode); },
                buttonScope);
        }
    }
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, tickScope);
}

std::shared_ptr<MovieClip> SellCollectionPopUp::card() const {
    return screenAsset ? screenAsset->getChildByNameAs<MovieClip>(CARD_HOLDER) : nullptr;
}

std::shared_ptr<DisplayObject> SellCollectionPopUp::cardPart(const std::string& name) const {
    auto holder = card();
    return holder ? holder->getChildByName(name) : nullptr;
}

std::shared_ptr<DisplayObject> SellCollectionPopUp::bidPart(const std::string& name) const {
    return childOf(cardPart(BID_VALUE_HOLDER), name);
}

std::shared_ptr<TextField> SellCollectionPopUp::cardField(const std::string& name) const {
    return std::dynamic_pointer_cast<TextField>(cardPart(name));
}

void SellCollectionPopUp::setCollectionId(std::int32_t id) {
    const game::CollectionRecord* record =
        Main::collections != nullptr ? Main::collections->getParamsById(id) : nullptr;
    // Returning here leaves collectionName_ as it was; on a fresh card it is still empty, and
    // onFrame then skips the countdown.
    if (record == nullptr || Main::inventory == nullptr) {
        platform::trace("SellCollectionPopUp: no collection of id", id);
        return;
    }
    collectionName_ = record->text("iconName");
    if (auto icons = std::dynamic_pointer_cast<DisplayObjectContainer>(cardPart("IconHolder"))) {
        icons->addChild(game::PopUpArt::make(collectionName_));
    }

    const std::string bidder =
        upper(Main::inventory->getCollectionBidder(collectionName_).value_or(""));
    if (auto field = cardField("BidderName")) {
        field->setText(bidder);
        // The line count is known only once the text is set, so the name is first written to the
        // current frame's field and written again if it wraps and the frame changes.
        if (field->numLines() > 1) {
            if (auto holder = card()) {
                holder->gotoAndStop(TWO_LINE_NAME);
            }
            // The frame has a field of its own, laid out for two lines.
            if (auto twoLines = cardField("BidderName")) {
                twoLines->setText(bidder);
            }
        }
    }

    const std::int32_t bid = Main::inventory->getCollectionBidValue(collectionName_);
    labels().setText(bidPart("BidValue"), Main::formatCoinCount(bid));
    if (auto great = bidPart("GreatOffer")) {
        // The cast forces a floating-point division. With an auctionMax of 500, a bid of 400 gives
        // 0.8 and counts as great, while 399 gives 0.798 and does not.
        const double share = static_cast<double>(bid) / record->integer("auctionMax");
        if (share >= GREAT_OFFER_SHARE) {
            great->setVisible(true);
            labels().show(great);
        } else {
            great->setVisible(false);
        }
    }
    auto holder = card();
    // Centred after the bid text is set, since the text can change the width. A card 300 wide with
    // a bid part 100 wide puts it at 150 - 50 = 100.
    if (auto bids = cardPart(BID_VALUE_HOLDER); bids && holder) {
        bids->setX(holder->width() / 2 - bids->width() / 2);
    }
    if (auto field = cardField("CollectionName")) {
        field->setText("FOR YOUR " + upper(record->text("name")) + " COLLECTION");
    }
    showCountdown();
}

std::int64_t SellCollectionPopUp::showCountdown() {
    const std::int64_t left =
        Main::inventory != nullptr
            ? CollectionMarket::timeLeftMillis(collectionName_, *Main::inventory,
                                               platform::clock().wallMillis())
            : 0;
    if (auto field = cardField("NextBidCountdown")) {
        field->setText(CollectionMarket::formatCountdown(left));
    }
    return left;
}

void SellCollectionPopUp::onFrame() {
    ++ticks_;
    // A card opened without a collection has no offer to count down.
    if (ticks_ % COUNTDOWN_FRAMES != 0 || collectionName_.empty()) {
        return;
    }
    if (showCountdown() <= 0) {
        // Run out while open: the card leaves as a decline, and no late tap may sell.
        tickScope.reset();
        buttonScope.reset();
        close(EXIT_CANCEL);
    }
}

void SellCollectionPopUp::onButton(const std::string& mode) {
    // The countdown stops before the card closes, so an offer running out during the exit cannot
    // close it again as a decline after the player chose to sell.
    tickScope.reset();
    close(mode);
}

void SellCollectionPopUp::dispose() {
    if (isDisposed()) {
        return;
    }
    tickScope.reset();
    buttonScope.reset();
    filterBidValue_.reset();
    MenuPopUp::dispose();
}

} // namespace menu
