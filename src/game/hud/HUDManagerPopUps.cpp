// The HUD's pop-ups: one at a time over the dimmed dive, the rest waiting in order, one done
// event after the last; the radio message line by line, the help note, the reward, collection,
// bottle and record pop-ups; the counted dimming layer; achievement toasts in their own queue.
#include "Main.h"
#include "game/data/AchievementsData.h"
#include "game/data/CollectionsData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/hud/HUDManager.h"
#include "game/hud/HUDTools.h"
#include "game/hud/PopUpArt.h"
#include "game/hud/PopUpLooks.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/RenderHooks.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/events/Event.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/FilterDisplayObject.h"
#include "utils/FittedText.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"
#include "vorn/utils/AudioManager.h"
#include "vorn/utils/BitmapSlicer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace game {

namespace {

// Ids that showMessageBottlePopUp accepts. The id is joined to "MessageImage_" to name the
// picture, so "Story_Red" asks for "MessageImage_Story_Red"; an entry here needs a picture of that
// name.
const std::array<std::string, 8> BOTTLE_IDS = {"Story_Red",  "Story_Green",  "Story_Grey",
                                               "Story_Cyan", "Story_Yellow", "Story_Pink",
                                               "Story_Blue", "Story_Black"};
// Ids that showVinylPopUp accepts. Each one needs two pictures, "RecordSleeve_" and "RecordDisc_"
// followed by the id.
const std::array<std::string, 7> RECORD_IDS = {"Vinyl_Blue",  "Vinyl_Gold",      "Vinyl_Green",
                                               "Vinyl_Red",   "Vinyl_Turquoise", "Vinyl_White",
                                               "Vinyl_Yellow"};

// Null both for a null object and for one that cannot hold children, so callers make one test. The
// pointer does not own its object: the clip the part hangs in must stay alive while it is used.
platform::DisplayObjectContainer* container(const std::shared_ptr<platform::DisplayObject>& o) {
    return dynamic_cast<platform::DisplayObjectContainer*>(o.get());
}

// The named part at the end of a path of names, or null.
std::shared_ptr<platform::DisplayObject> part(const std::shared_ptr<platform::DisplayObject>& root,
                                              std::initializer_list<const char*> names) {
    // Goes one name deeper per step. A missing name, a null root or a part without children ends
    // the walk with null, so lookups can be chained: part(title, {"Label"}) gives null when title
    // is null.
    std::shared_ptr<platform::DisplayObject> at = root;
    for (const char* name : names) {
        auto* c = container(at);
        at = c != nullptr ? c->getChildByName(name) : nullptr;
        if (!at) {
            return nullptr;
        }
    }
    return at;
}

// Does nothing when the field is null or is not a text field, so art without that label still
// shows.
void setLabel(const std::shared_ptr<platform::DisplayObject>& field, const std::string& text) {
    if (auto* tf = dynamic_cast<platform::TextField*>(field.get())) {
        tf->setText(text);
    }
}

void setFittedLabel(const std::shared_ptr<platform::DisplayObject>& field,
                    const std::string& text) {
    if (auto* tf = dynamic_cast<platform::TextField*>(field.get())) {
        utils::setFittedText(*tf, text);
    }
}

std::string upper(std::string text) {
    for (char& c : text) {
        // Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
        // the negative values a plain char may hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// A record line's backslash-"n" pairs are its line breaks.
std::string withBreaks(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The four characters a, backslash, n, b come out as three: a, line break, b. The length
        // test keeps a backslash at the very end from reading past the string; it is copied as it
        // is, like a backslash before another letter.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

// A whole decimal number, 0 for anything else.
std::int32_t wholeNumber(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "250" gives 250 and "-5" gives -5, while "250x", "+5", " 5",
    // an empty text and a number too large for 32 bits give 0.
    return error == std::errc() && at == end ? value : 0;
}

void play(const std::string& sound) {
    if (Main::audio != nullptr) {
        Main::audio->play(sound);
    }
}

// Turns off the object and, when it is a container, its children too; turning off the object alone
// would leave the children answering taps.
void noTaps(const std::shared_ptr<platform::DisplayObject>& object) {
    if (object) {
        object->setMouseEnabled(false);
        if (auto* c = container(object)) {
            c->setMouseChildren(false);
        }
    }
}

// Centres `picture`, already in `marker`, on the box the marker had before it was added.
void centreIn(platform::DisplayObjectContainer& marker, platform::DisplayObject& picture, double w,
              double h) {
    // The bounds are measured in the marker's own units, so a turned picture is centred by the box
    // it really covers. With w = 100 and bounds from x = -20, 60 wide, the shift is 50 - 30 + 20 =
    // 40: the picture then spans 20 to 80, with its middle at 50.
    const auto b = picture.getBounds(&marker);
    picture.setX(picture.x() + w / 2 - b.width / 2 - b.x);
    picture.setY(picture.y() + h / 2 - b.height / 2 - b.y);
}

} // namespace

// --- construction and disposal -------------------------------------------------------------

void HUDManager::buildPopUpLayers() {
    // Pop-ups are made for a 640-unit-high screen and centred on taller ones.
    popOffsetY_ = static_cast<std::int32_t>(screenBottom() / 2 - 320);
    // The dimming is a translucent black over the whole screen. Filled as one shape it was a
    // new screen-sized picture drawn on the frame it first showed, and again after every long
    // spell unseen (50-150 ms at 3840 x 2160); laid tile by tile from a small picture it draws
    // nothing. The tile is the fill itself, drawn once here, so the pixels are the fill's.
    auto fill = platform::make<platform::Shape>();
    fill->graphics().beginFill(PAUSE_BLOCKER_COLOUR, PAUSE_BLOCKER_ALPHA);
    fill->graphics().drawRect(0, 0, PAUSE_BLOCKER_TILE, PAUSE_BLOCKER_TILE);
    fill->graphics().endFill();
    // Starts fully transparent, so that the fill drawn into it keeps its own 0.7 alpha instead of
    // blending with a solid ground.
    pauseBlockerTile =
        std::make_shared<platform::BitmapData>(PAUSE_BLOCKER_TILE, PAUSE_BLOCKER_TILE, true, 0);
    if (platform::renderHooks() != nullptr) {
        pauseBlockerTile->draw(*fill);
    } else {
        // No renderer (tools without one): the fill's colour, rounded as a renderer does.
        const auto alpha = static_cast<std::uint32_t>(PAUSE_BLOCKER_ALPHA * 255 + 0.5);
        // 0.7 * 255 + 0.5 is 179, or 0xB3, so each pixel becomes 0xB3000000.
        pauseBlockerTile->fillRect(pauseBlockerTile->rect(), (alpha << 24) | PAUSE_BLOCKER_COLOUR);
    }
    pauseBlocker = platform::make<platform::Sprite>();
    pauseBlocker->graphics().beginBitmapFill(pauseBlockerTile, nullptr, true, false);
    // The rectangle is in screen pixels although the layer is in menu units. It covers the screen
    // only because placePauseBlocker cancels the layer's scale and offset.
    pauseBlocker->graphics().drawRect(0, 0, Main::screenWidth, Main::screenHeight);
    pauseBlocker->graphics().endFill();
    placePauseBlocker();
    // It takes the taps, so nothing below it answers while it shows.
    pauseBlocker->setMouseEnabled(true);
    // The lesson cards of the first dives, and every radio message after, find their looks
    // drawn while the dive runs rather than on the frame they come in.
    prepareRadioPopUp();
    // These two listeners are held in the HUD's own scope, not in a pop-up or toast scope, as they
    // must outlive each pop-up and toast that closes.
    if (hudTools) {
        hudTools->addEventListener(
            HUDTools::ANIM_START, [this](platform::Event&) { onTrayAnimStart(); }, scope);
        hudTools->addEventListener(
            HUDTools::ANIM_END, [this](platform::Event&) { onTrayAnimEnd(); }, scope);
    }
}

// Listeners in these scopes capture this HUD, so they are let go along with the pop-up state.
// Nothing is pumped or announced here: waiting pop-ups stay unshown and no done event goes out.
void HUDManager::disposePopUps() {
    prepareScope.reset();
    readyRadioLooks.reset();
    readyRadio.reset();
    openLooks.reset();
    popUpScope.reset();
    toastScope.reset();
    traySlideScope.reset();
    for (const auto& owned : popUpParts) {
        owned->dispose();
    }
    popUpParts.clear();
}

// --- the queue ---------------------------------------------------------------------------------

void HUDManager::queue(HUDPopUpRecord record) {
    popUpQueue_.push_back(std::move(record));
}

// Null when the library has no such clip. The caller must then go through passOver, or the dive
// would wait for a done event that is not coming.
std::shared_ptr<platform::MovieClip> HUDManager::makePopUp(const std::string& className) {
    auto clip = platform::assets().createAs<platform::MovieClip>(className);
    if (!clip) {
        platform::trace("Pop-up clip missing, closed at once:", className);
    }
    return clip;
}

std::shared_ptr<platform::MovieClip> HUDManager::popUpOrQueue(HUDPopUpRecord record,
                                                              const std::string& className,
                                                              const std::string& done,
                                                              const std::string& note) {
    // The record carries the same arguments as the call, so showRecord can repeat the call later.
    // By then pumpQueue has cleared isPopUpShowing_, and the second pass goes on to make the clip.
    if (isPopUpShowing_) {
        queue(std::move(record));
        return nullptr;
    }
    if (!note.empty()) {
        platform::trace(note);
    }
    auto clip = makePopUp(className);
    // After passOver another pop-up may already be open, or the done event sent. A caller that
    // gets null must return at once and leave the pop-up members alone.
    if (!clip) {
        passOver(done);
    }
    return clip;
}

void HUDManager::passOver(const std::string& done) {
    // The dive must not wait on a pop-up that cannot show: the queue moves on as if it closed.
    if (!isPumping) {
        // Inside a running pumpQueue this is skipped: that loop sees that nothing opened and takes
        // the next record itself. The event it sends in the end is the one it was given, not the
        // done event of the pop-up passed over.
        pumpQueue(done);
    }
}

void HUDManager::keepSnapshot(platform::DisplayObjectContainer& into,
                              const std::shared_ptr<platform::DisplayObject>& text) {
    // The picture is taken from the text as it stands, so callers set their labels first. Keeping
    // it in popUpParts is what gets it disposed when the pop-up closes.
    auto snapshot = platform::make<utils::FilterDisplayObject>(text);
    into.addChild(snapshot);
    popUpParts.push_back(snapshot);
}

std::shared_ptr<platform::MovieClip>
HUDManager::iconMarker(const std::shared_ptr<platform::MovieClip>& clip, const std::string& frame) {
    noTaps(part(clip, {"IconHolder"}));
    auto marker =
        std::dynamic_pointer_cast<platform::MovieClip>(part(clip, {"IconHolder", "IconMarker"}));
    // Callers must test the result, as the art may lack the marker. The frame is a reward's base
    // type, or "Other" where a picture is added in code.
    if (marker) {
        marker->gotoAndStop(frame);
    }
    return marker;
}

void HUDManager::keepTextSnapshots(const std::shared_ptr<platform::MovieClip>& clip,
                                   const std::shared_ptr<platform::DisplayObject>& title,
                                   const std::shared_ptr<platform::DisplayObject>& holder) {
    if (auto* message = container(part(clip, {"Message"}))) {
        // Either text may be null and is then passed over; without a "Message" container no
        // snapshot is made at all.
        for (const auto& text : {title, holder}) {
            if (text) {
                keepSnapshot(*message, text);
            }
        }
    }
}

void HUDManager::addSlices(platform::DisplayObjectContainer* into, const std::string& picture) {
    auto slicer = platform::make<vorn::utils::BitmapSlicer>(
        PopUpArt::picture(picture), vorn::utils::BitmapSlicer::DEFAULT_SLICE_SIZE,
        vorn::utils::BitmapSlicer::DEFAULT_SLICE_OVERLAP, true);
    // Without a container the slicer is not shown, but it is still kept in popUpParts below, so
    // that it is disposed with the rest.
    if (into != nullptr) {
        into->addChild(slicer);
    }
    popUpParts.push_back(slicer);
}

platform::Matrix HUDManager::popUpPlace(double x, double y) const {
    const platform::Matrix layer = layerRef ? layerRef->concatenatedMatrix() : platform::Matrix();
    // The pop-up's own offset comes first, then the layer's matrix. On a layer scaled by 2 and
    // moved right by 10, x = 70 lands at screen x 150.
    return platform::Matrix::product(platform::Matrix(1, 0, 0, 1, x, y), layer);
}

void HUDManager::prepareRadioPopUp() {
    // Starts afresh: a drawing still under way and a pop-up made earlier are dropped before the
    // new one is made.
    prepareScope.reset();
    readyRadioLooks.reset();
    readyRadio = Main::radioMessages != nullptr
                     ? platform::assets().createAs<platform::MovieClip>("RadioPopUp")
                     : nullptr;
    // With no clip, no message data or no layer nothing is kept ready. takeRadioPopUp then returns
    // null and showRadioMessage makes a plain clip without looks.
    if (!readyRadio || !layerRef) {
        readyRadio.reset();
        return;
    }
    // Every message puts its own portrait in the holder.
    if (auto holder = readyRadio->getChildByNameAs<platform::MovieClip>("AnimHolder")) {
        PopUpArt::removePlaceholder(container(part(holder, {"CharacterHolder", "PortraitHolder"})));
    }
    // The place must be the one showRadioMessage later hands to openPopUp. It uses popOffsetY_, so
    // buildPopUpLayers works that out before it calls this method.
    readyRadioLooks =
        std::make_shared<PopUpLooks>(readyRadio, popUpPlace(RADIO_X, RADIO_Y + popOffsetY_));
    // One look a frame, from a second on: the frame that starts the dive or closes a pop-up has
    // work of its own, and the largest look (the panel, 9 MB at 3840 x 2160) costs a few
    // milliseconds.
    auto wait = std::make_shared<int>(PREPARE_DELAY_FRAMES);
    layerRef->addEventListener(
        platform::Event::ENTER_FRAME,
        [this, wait](platform::Event&) {
            // Counting down from 30, the first 29 frames return here and the 30th draws the first
            // look; from then on one is drawn each frame. The count sits behind a shared pointer
            // because a captured copy is const inside the lambda.
            if (--*wait > 0) {
                return;
            }
            if (!readyRadioLooks || readyRadioLooks->prepare(1)) {
                // Drops the listener that is running now, so nothing may follow it here. It is
                // reached when the looks are all drawn or have gone.
                prepareScope.reset();
            }
        },
        prepareScope);
}

std::shared_ptr<platform::MovieClip> HUDManager::takeRadioPopUp() {
    prepareScope.reset();
    openLooks.reset();
    // Nothing was made ahead, so one is made on the spot. Its frame-by-frame drawing is cancelled
    // straight away, since openPopUp draws whatever is left in one go.
    if (!readyRadio) {
        prepareRadioPopUp();
        prepareScope.reset();
    }
    // The moves leave readyRadio and readyRadioLooks empty. onPopUpOut relies on that to see that
    // the next message needs a new pop-up.
    auto clip = std::move(readyRadio);
    openLooks = std::move(readyRadioLooks);
    return clip;
}

// The last step of each show method: by now the labels, pictures and the member for its kind of
// pop-up are set. From here the path is clickPopUpOk, which plays "out" on animClip, then
// MESSAGE_DONE from that clip, then onPopUpOut.
void HUDManager::openPopUp(const std::shared_ptr<platform::MovieClip>& clip,
                           const std::shared_ptr<platform::MovieClip>& outClip,
                           const std::string& done, double x, double y) {
    openClip = clip;
    animClip = outClip ? outClip : clip;
    openDoneEvent = done;
    // The radio message has already found its button inside its holder. For the others it is
    // looked up here, which works only because onPopUpOut clears the old button first.
    if (!okButton) {
        okButton = part(animClip, {"OkButton"});
    }
    if (okButton) {
        okButton->addEventListener(
            platform::MouseEvent::CLICK, [this](platform::Event&) { clickPopUpOk(); }, popUpScope);
    }
    animClip->addEventListener(
        MESSAGE_DONE, [this](platform::Event&) { onPopUpOut(); }, popUpScope);
    setAnswering(true);
    clip->setX(x);
    clip->setY(y);
    if (layerRef) {
        layerRef->addChild(clip);
    }
    // Only a radio message has looks; for other pop-ups this is null.
    if (openLooks) {
        // Whatever was not drawn ahead is drawn now, before the pop-up's first frame shows.
        openLooks->prepare();
        openLooks->follow();
    }
    // From here until the pop-up closes, further requests are queued, and the loop in pumpQueue
    // stops.
    isPopUpShowing_ = true;
}

void HUDManager::setAnswering(bool on) {
    // The flag backs up the buttons' own state: clickPopUpOk and clickPopUpNext can be called
    // directly, without a tap, and test it themselves.
    isAnswering = on;
    for (const auto* button : {&okButton, &nextButton}) {
        if (auto simple = std::dynamic_pointer_cast<platform::SimpleButton>(*button)) {
            simple->setEnabled(on);
        }
        if (*button) {
            (*button)->setMouseEnabled(on);
        }
    }
}

void HUDManager::clickPopUpOk() {
    // A second click while "out" plays is ignored, as is OK on a radio line that shows Next. A
    // pop-up whose art has no OK button can still be closed by calling this.
    if (!openClip || !isAnswering || (okButton && !okButton->visible())) {
        return;
    }
    play(POP_UP_OFF_SOUND);
    // Stays off until the pop-up has gone; "out" would otherwise start over at each further click.
    setAnswering(false);
    animClip->gotoAndPlay("out");
    keepRadioButtons();
}

void HUDManager::keepRadioButtons() {
    // A jump on the timeline puts its children back as the art has them; the radio message
    // shows only the button of its line.
    if (radioMessageClip) {
        showRadioButtons();
    }
}

void HUDManager::onPopUpOut() {
    // The listeners go first, so nothing from the closing clip can call back while its state is
    // taken apart.
    popUpScope.reset();
    if (layerRef && openClip && layerRef->contains(openClip)) {
        layerRef->removeChild(openClip);
    }
    for (const auto& owned : popUpParts) {
        owned->dispose();
    }
    popUpParts.clear();
    // Read before radioMessageClip is cleared below.
    const bool wasRadio = radioMessageClip != nullptr;
    openLooks.reset();
    // All of this must be cleared before pumpQueue, which may open the next pop-up at once and
    // fill the same members. An old okButton left here would be taken by openPopUp as the new
    // one's.
    openClip.reset();
    animClip.reset();
    okButton.reset();
    nextButton.reset();
    speechLabel.reset();
    helpNote.reset();
    radioMessageClip.reset();
    helpNotePopUp.reset();
    rewardPopUp.reset();
    collectionPopUp.reset();
    allCollectionPopUp.reset();
    messageBottlePopUp.reset();
    vinylPopUp.reset();
    isAnswering = false;
    if (wasRadio && !readyRadio) {
        // The next message's pop-up, drawn over the frames to come.
        prepareRadioPopUp();
    }
    pumpQueue(openDoneEvent);
}

void HUDManager::pumpQueue(const std::string& done) {
    // Cleared before the loop, since the show methods would otherwise put each record straight
    // back in the queue.
    isPopUpShowing_ = false;
    const bool wasPumping = isPumping;
    isPumping = true;
    // Goes on past records that cannot show. With an unknown radio message and then a help note
    // waiting, the first opens nothing and the second opens and ends the loop.
    while (!isPopUpShowing_ && !popUpQueue_.empty()) {
        const HUDPopUpRecord record = std::move(popUpQueue_.front());
        popUpQueue_.pop_front();
        showRecord(record);
    }
    // Put back before the event goes out: a listener may ask for a pop-up that cannot show, and
    // passOver must then pump the queue itself.
    isPumping = wasPumping;
    if (isPopUpShowing_) {
        return;
    }
    if (currRadioLocationId > 0) {
        const std::int32_t found = currRadioLocationId;
        // Cleared before the report, so that one found location is counted once. 0 and -1 both
        // mean that none is pending.
        currRadioLocationId = -1;
        if (Main::playerStats != nullptr) {
            Main::playerStats->foundLocation(std::to_string(found), LOCATION_FOUND_BONUS);
        }
    }
    // A copy, because `done` may refer to openDoneEvent, which changes if a listener opens a new
    // pop-up during the dispatch.
    const std::string event = done;
    dispatchEvent(event);
}

void HUDManager::showRecord(const HUDPopUpRecord& record) {
    // Each branch calls the public show method again, now with nothing on show. For a reward the
    // record's id holds the reward type. A type not listed here opens nothing, and pumpQueue goes
    // on to the next record.
    if (record.type == POPUPTYPE_RADIO) {
        showRadioMessage(record.id, record.locationId);
    } else if (record.type == POPUPTYPE_HELPNOTE) {
        showHelpNote();
    } else if (record.type == POPUPTYPE_REWARD) {
        showRewardPopUp(record.id, record.contentType, record.contentId);
    } else if (record.type == POPUPTYPE_COLLECTION) {
        showCollectionPopUp(record.id);
    } else if (record.type == POPUPTYPE_MESSAGEBOTTLE) {
        showMessageBottlePopUp(record.id);
    } else if (record.type == POPUPTYPE_VINYL) {
        showVinylPopUp(record.id);
    } else if (record.type == POPUPTYPE_ALL_COLLECTIONS_COMPLETE) {
        showAllCollectionsCompletePopUp();
    }
}

// --- the radio message -----------------------------------------------------------------------

void HUDManager::showRadioMessage(const std::string& id, std::int32_t locationId) {
    // Tested before any member is changed: currRadioMessage and the line count still belong to the
    // message on show, whose later lines are looked up by them.
    if (isPopUpShowing_) {
        queue({POPUPTYPE_RADIO, id, locationId, {}, {}});
        return;
    }
    currRadioMessage = id;
    // A message without a location leaves a pending one waiting.
    if (locationId > 0) {
        currRadioLocationId = locationId;
    }
    // The location was stored before this lookup, so it is still reported when the message turns
    // out to have no record and is passed over.
    const RadioMessageRecord* record =
        Main::radioMessages != nullptr ? Main::radioMessages->getParamsByName(id) : nullptr;
    auto clip = record != nullptr ? takeRadioPopUp() : nullptr;
    if (record != nullptr && !clip) {
        clip = makePopUp("RadioPopUp");
    }
    if (!clip) {
        if (record == nullptr) {
            platform::trace("Unknown radio message:", id);
        }
        passOver(RADIO_MESSAGE_DONE);
        return;
    }
    currRadioLine = 1;
    currRadioMessageLength = record->lineCount;
    const std::string expert = record->text("characterAssetExpert");
    // The expert portrait needs the preference on, a name in the record and that art in the
    // library; if one of these fails, the normal portrait is used.
    const bool isExpert = Main::preferences != nullptr &&
                          Main::preferences->isShowingLootExpert() && !expert.empty() &&
                          platform::assets().has(expert);
    const std::string portrait = isExpert ? expert : record->text("characterAssetNormal");

    auto holder = clip->getChildByNameAs<platform::MovieClip>("AnimHolder");
    // The holder plays the "out" and "fadeToNext" parts and sends their events. Without one the
    // clip itself takes that role.
    if (!holder) {
        holder = clip;
    }
    std::shared_ptr<platform::DisplayObject> portraitArt;
    if (auto* portraits = container(part(holder, {"CharacterHolder", "PortraitHolder"}))) {
        // The pop-up made ahead has had this done already, but one from makePopUp comes with the
        // art's placeholder still in it.
        PopUpArt::removePlaceholder(portraits);
        portraitArt = PopUpArt::make(portrait);
        portraits->addChild(portraitArt);
    }
    speechLabel = part(holder, {"Speech", "Label"});
    const std::string* first = record->line(1);
    setLabel(speechLabel, first != nullptr ? withBreaks(*first) : std::string());
    if (openLooks) {
        // The message's own looks, drawn now: the pop-up's first frame shows nothing yet.
        if (portraitArt) {
            openLooks->add(*portraitArt);
        }
        if (speechLabel) {
            openLooks->refresh(*speechLabel);
        }
    }
    okButton = part(holder, {"OkButton"});
    nextButton = part(holder, {"NextButton"});
    // The Next listener is added here because only the radio message has this button; openPopUp
    // adds the one for OK.
    if (nextButton) {
        nextButton->addEventListener(
            platform::MouseEvent::CLICK, [this](platform::Event&) { clickPopUpNext(); },
            popUpScope);
    }
    holder->addEventListener(
        FADE_TO_NEXT_DONE, [this](platform::Event&) { onFadeToNextDone(); }, popUpScope);
    // The art's keyframes show both buttons again as they fade; each frame, before it is drawn,
    // only the button of the line stays.
    holder->addEventListener(
        platform::Event::EXIT_FRAME,
        [this](platform::Event&) {
            keepRadioButtons();
            if (openLooks) {
                openLooks->follow();
            }
        },
        popUpScope);
    // Called directly, as keepRadioButtons does nothing until radioMessageClip is set two lines
    // below.
    showRadioButtons();
    play(POP_UP_ON_SOUND);
    radioMessageClip = clip;
    openPopUp(clip, holder, RADIO_MESSAGE_DONE, RADIO_X, RADIO_Y + popOffsetY_);
}

void HUDManager::showRadioButtons() {
    // Of three lines, the first two show Next and the third shows OK. A record with one line, or
    // none, shows OK from the start.
    const bool isLast = currRadioLine >= currRadioMessageLength;
    if (okButton) {
        okButton->setVisible(isLast);
    }
    if (nextButton) {
        nextButton->setVisible(!isLast);
    }
}

void HUDManager::clickPopUpNext() {
    if (!radioMessageClip || !isAnswering || !nextButton || !nextButton->visible()) {
        return;
    }
    play(NEXT_SOUND);
    // No button answers again until onFadeToNextDone has put in the next line, so a quick double
    // click cannot skip one.
    setAnswering(false);
    animClip->gotoAndPlay("fadeToNext");
    keepRadioButtons();
}

void HUDManager::onFadeToNextDone() {
    if (!radioMessageClip) {
        return;
    }
    ++currRadioLine;
    // The record is looked up again by name, not held between lines. If it or the line is missing,
    // the speech is emptied and the buttons still move on, so the message can be closed.
    const RadioMessageRecord* record = Main::radioMessages != nullptr
                                           ? Main::radioMessages->getParamsByName(currRadioMessage)
                                           : nullptr;
    const std::string* line = record != nullptr ? record->line(currRadioLine) : nullptr;
    setLabel(speechLabel, line != nullptr ? withBreaks(*line) : std::string());
    if (openLooks && speechLabel) {
        // Drawn while the line is faded out: the frames that fade it in draw nothing new.
        openLooks->refresh(*speechLabel);
    }
    setAnswering(true);
    showRadioButtons();
}

std::string HUDManager::radioText() const {
    auto* field = dynamic_cast<platform::TextField*>(speechLabel.get());
    return field != nullptr ? field->text() : std::string();
}

// --- the help note ---------------------------------------------------------------------------

void HUDManager::showHelpNote() {
    auto clip = popUpOrQueue({POPUPTYPE_HELPNOTE, {}, -1, {}, {}}, "HelpNotePopup", HELP_NOTE_DONE);
    if (!clip) {
        return;
    }
    helpNote = clip->getChildByNameAs<platform::MovieClip>("Note");
    if (auto flip = clip->getChildByName("FlipButton")) {
        flip->addEventListener(
            platform::MouseEvent::CLICK, [this](platform::Event&) { clickHelpNoteFlip(); },
            popUpScope);
    }
    play(POP_UP_ON_SOUND);
    helpNotePopUp = clip;
    openPopUp(clip, clip, HELP_NOTE_DONE, 0, popOffsetY_);
}

void HUDManager::clickHelpNoteFlip() {
    // The note turns over at every click, silently, until the pop-up is gone.
    if (helpNotePopUp && helpNote) {
        helpNote->play();
    }
}

// --- the reward, collection, bottle and record pop-ups --------------------------------------

std::string HUDManager::baseRewardType(const std::string& rewardType) {
    for (const std::string ending : {"Triple", "Max"}) {
        // The length must be greater than the ending's, so a bare "Max" stays whole. "KeyMax"
        // gives "Key", and "SuperBoostTriple" loses six of its 16 characters and gives
        // "SuperBoost".
        if (rewardType.size() > ending.size() &&
            rewardType.compare(rewardType.size() - ending.size(), ending.size(), ending) == 0) {
            return rewardType.substr(0, rewardType.size() - ending.size());
        }
    }
    return rewardType;
}

std::string HUDManager::rewardText(const std::string& rewardType, const std::string& contentType,
                                   const std::string& contentId) {
    struct Line {
        // Points at the class constant itself, so the table keeps no second copy of the type
        // names.
        const std::string* type;
        const char* text;
    };
    static const std::array<Line, 18> LINES = {{
        {&REWARD_SUPER_BOOST, "A SUPER BOOST"},
        {&REWARD_SUPER_BOOST_TRIPLE, "SUPER BOOST VALUE PACK"},
        {&REWARD_SUPER_BOOST_MAX, "MAXIMUM SUPER BOOSTS"},
        {&REWARD_TURBO_BOOST, "A TURBO BOOST"},
        {&REWARD_TURBO_BOOST_TRIPLE, "TURBO BOOST VALUE PACK"},
        {&REWARD_TURBO_BOOST_MAX, "MAXIMUM TURBO BOOSTS"},
        {&REWARD_ATTACK_BUFF, "AN ATTACK BOOST"},
        {&REWARD_ATTACK_BUFF_TRIPLE, "ATTACK BOOST VALUE PACK"},
        {&REWARD_ATTACK_BUFF_MAX, "MAXIMUM ATTACK BOOSTS"},
        {&REWARD_DEFENCE_BUFF, "A DEFENCE BOOST"},
        {&REWARD_DEFENCE_BUFF_TRIPLE, "DEFENCE BOOST VALUE PACK"},
        {&REWARD_DEFENCE_BUFF_MAX, "MAXIMUM DEFENCE BOOSTS"},
        {&REWARD_AIR_BUFF, "AN AIR BOOST"},
        {&REWARD_AIR_BUFF_TRIPLE, "AIR BOOST VALUE PACK"},
        {&REWARD_AIR_BUFF_MAX, "MAXIMUM AIR BOOSTS"},
        {&REWARD_KEY, "A KEY"},
        {&REWARD_KEY_TRIPLE, "KEY VALUE PACK"},
        {&REWARD_KEY_MAX, "MAXIMUM KEYS"},
    }};
    for (const Line& line : LINES) {
        // The full type is compared, ending included, so "Key", "KeyTriple" and "KeyMax" each get
        // their own words.
        if (*line.type == rewardType) {
            return line.text;
        }
    }
    if (rewardType == REWARD_COIN) {
        // The amount comes as text: "50" is read as 50 before it is formatted, and text that is
        // not a whole number counts as 0.
        return Main::formatCoinCount(wholeNumber(contentType)) + " COINS";
    }
    if (rewardType == REWARD_CONTENT_UNLOCK) {
        const DataRecord* record = nullptr;
        if (contentType == "UnlockSuit" && Main::suits != nullptr) {
            record = Main::suits->getParamsByIconName(contentId);
        } else if (contentType == "UnlockShip" && Main::ships != nullptr) {
            record = Main::ships->getParamsByIconName(contentId);
        }
        // Without a record the icon name itself is shown in capitals, so the message is not left
        // blank.
        return record != nullptr ? upper(record->text("name")) : upper(contentId);
    }
    return {};
}

void HUDManager::showRewardPopUp(const std::string& rewardType, const std::string& contentType,
                                 const std::string& contentId) {
    auto clip = popUpOrQueue({POPUPTYPE_REWARD, rewardType, -1, contentType, contentId},
                             "RewardPopUp", REWARD_MESSAGE_DONE, "Show reward");
    if (!clip) {
        return;
    }
    const bool isUnlock = rewardType == REWARD_CONTENT_UNLOCK;
    // Packs and fill-ups use the frame of their base type: "KeyTriple" goes to "Key". An unlock
    // has no frame of its own and gets its picture added below.
    auto marker = iconMarker(clip, isUnlock ? std::string("Other") : baseRewardType(rewardType));
    auto title = part(clip, {"Message", "Title"});
    auto holder = part(clip, {"Message", "Holder"});
    setLabel(part(title, {"Label"}), "YOUR REWARD");
    setLabel(part(holder, {"Label"}), rewardText(rewardType, contentType, contentId));
    if (isUnlock && marker) {
        const std::string className =
            (contentType == "UnlockShip" ? "PolaroidShip_" : "PolaroidSuit_") + contentId;
        // Measured before the polaroid goes in, as a marker's size includes its children.
        const double w = marker->width();
        const double h = marker->height();
        auto polaroid = PopUpArt::make(className);
        // Turned before it is centred, because the turn changes the box that centreIn measures.
        polaroid->setRotation(-15);
        marker->addChild(polaroid);
        centreIn(*marker, *polaroid, w, h);
    }
    keepTextSnapshots(clip, title, holder);
    rewardPopUp = clip;
    openPopUp(clip, clip, REWARD_MESSAGE_DONE, 0, popOffsetY_);
}

void HUDManager::showCollectionPopUp(const std::string& name) {
    auto clip = popUpOrQueue({POPUPTYPE_COLLECTION, name, -1, {}, {}}, "CollectionCompletePopUp",
                             COLLECTION_MESSAGE_DONE, "Show collection pop up");
    if (!clip) {
        return;
    }
    auto marker = iconMarker(clip, "Other");
    const CollectionRecord* record = Main::collections != nullptr
                                         ? Main::collections->getParamsByCollectionIconName(name)
                                         : nullptr;
    // An unknown collection still opens its pop-up, with an empty name and the icon looked up by
    // the name passed in. The dive is paused and needs the done event either way.
    if (record == nullptr) {
        platform::trace("Unknown collection:", name);
    }
    auto title = part(clip, {"Message", "Title"});
    auto holder = part(clip, {"Message", "Holder"});
    setLabel(part(holder, {"Label"}), record != nullptr ? upper(record->text("name")) : "");
    keepTextSnapshots(clip, title, holder);
    if (marker) {
        const double w = marker->width();
        const double h = marker->height();
        auto icon = PopUpArt::make(record != nullptr ? record->text("iconName") : name);
        marker->addChild(icon);
        icon->setX(w / 2 - icon->width() / 2);
        icon->setY(h / 2 - icon->height() / 2);
    }
    collectionPopUp = clip;
    openPopUp(clip, clip, COLLECTION_MESSAGE_DONE, 0, popOffsetY_);
}

void HUDManager::showAllCollectionsCompletePopUp() {
    auto clip =
        popUpOrQueue({POPUPTYPE_ALL_COLLECTIONS_COMPLETE, {}, -1, {}, {}}, "AllLootCollectedPopUp",
                     ALL_COLLECTION_MESSAGE_DONE, "Show all collections pop up");
    if (!clip) {
        return;
    }
    if (auto message = clip->getChildByName("Message")) {
        // The whole message becomes one snapshot, placed on the clip itself, as there is no
        // separate title and holder here.
        keepSnapshot(*clip, message);
    }
    allCollectionPopUp = clip;
    openPopUp(clip, clip, ALL_COLLECTION_MESSAGE_DONE, 0, popOffsetY_);
}

void HUDManager::showMessageBottlePopUp(const std::string& id) {
    auto clip = popUpOrQueue({POPUPTYPE_MESSAGEBOTTLE, id, -1, {}, {}}, "BottleMessagePopUp",
                             MESSAGE_BOTTLE_DONE);
    if (!clip) {
        return;
    }
    auto messageHolder = part(clip, {"Scroll", "MessageHolder"});
    auto* holder = container(messageHolder);
    PopUpArt::removePlaceholder(holder);
    if (std::find(BOTTLE_IDS.begin(), BOTTLE_IDS.end(), id) != BOTTLE_IDS.end()) {
        addSlices(holder, "MessageImage_" + id);
    } else {
        // The pop-up still opens, with no picture on its scroll, so the player can close it and
        // the dive gets its event.
        platform::trace("Unrecognised message bottle type");
    }
    if (messageHolder) {
        // Cuts the picture to the scroll's opening.
        messageHolder->setMask(part(clip, {"Scroll", "Mask"}));
    }
    // showPauseBlocker uses this member to lift an open bottle above the dimming.
    messageBottlePopUp = clip;
    openPopUp(clip, clip, MESSAGE_BOTTLE_DONE, 0, popOffsetY_);
}

void HUDManager::showVinylPopUp(const std::string& id) {
    auto clip = popUpOrQueue({POPUPTYPE_VINYL, id, -1, {}, {}}, "RecordPopUp", VINYL_DONE);
    if (!clip) {
        return;
    }
    auto* sleeve = container(part(clip, {"RecordOpen", "RecordSleeve"}));
    auto* disc = container(part(clip, {"RecordOpen", "RecordVinyl"}));
    PopUpArt::removePlaceholder(sleeve);
    PopUpArt::removePlaceholder(disc);
    if (std::find(RECORD_IDS.begin(), RECORD_IDS.end(), id) != RECORD_IDS.end()) {
        addSlices(sleeve, "RecordSleeve_" + id);
        addSlices(disc, "RecordDisc_" + id);
    } else {
        platform::trace("Unrecognised vinyl type");
    }
    vinylPopUp = clip;
    openPopUp(clip, clip, VINYL_DONE, 0, popOffsetY_);
}

// --- the dimming layer -------------------------------------------------------------------------

void HUDManager::placePauseBlocker() {
    if (!pauseBlocker) {
        return;
    }
    // The layer's scale undone exactly, so the tiles land one to one on screen pixels.
    const platform::Matrix layer = layerRef ? layerRef->concatenatedMatrix() : platform::Matrix();
    double scale = layer.a != 0 ? 1 / layer.a : 1;
    // 1 / layer.a is rounded, so multiplying back may miss 1 by the last bit. The doubles just
    // below and just above are then tried, and one that gives exactly 1 is taken; if neither does,
    // the first value stays. For a scale of 4, 0.25 is exact and is kept.
    for (double next : {std::nextafter(scale, 0.0), std::nextafter(scale, 2 * scale)}) {
        if (layer.a * scale != 1 && layer.a * next == 1) {
            scale = next;
        }
    }
    pauseBlocker->setScaleX(scale);
    pauseBlocker->setScaleY(scale);
    // Solves a * x + tx = 0, which puts the left edge at screen pixel 0. With a = 4 and tx = 160,
    // x is -40.
    pauseBlocker->setX(layer.a != 0 ? -layer.tx / layer.a : screenLeft());
    pauseBlocker->setY(layer.d != 0 ? -layer.ty / layer.d : 0);
}

void HUDManager::showPauseBlocker() {
    platform::trace("Show pause blocker");
    if (layerRef && pauseBlocker) {
        // The dimming goes above whatever the layer holds at this moment and takes its taps. A
        // pop-up must therefore be opened after it to stand in front; the toast and the bottle are
        // lifted again below.
        layerRef->addChild(pauseBlocker);
        // Placed again on each show, as the layer's matrix may have changed since the HUD was
        // built.
        placePauseBlocker();
    }
    ++pauseBlockerRefCount;
    // A toast and an open bottle stay readable above the dimming.
    if (layerRef && achievementPopUp) {
        layerRef->addChild(achievementPopUp);
    }
    if (layerRef && messageBottlePopUp) {
        layerRef->addChild(messageBottlePopUp);
    }
}

void HUDManager::hidePauseBlocker() {
    // A hide without a matching show is ignored, so the count does not drop below 0 and spoil the
    // next pair.
    if (pauseBlockerRefCount <= 0) {
        return;
    }
    --pauseBlockerRefCount;
    // After two shows the first hide leaves the dimming up and the second takes it off.
    if (pauseBlockerRefCount == 0 && layerRef && pauseBlocker && layerRef->contains(pauseBlocker)) {
        layerRef->removeChild(pauseBlocker);
    }
}

bool HUDManager::isPauseBlockerShown() const {
    return pauseBlocker && pauseBlocker->parent() != nullptr;
}

// --- achievement toasts ------------------------------------------------------------------------

void HUDManager::showAchievementPopUp(std::int32_t id) {
    const DataRecord* record =
        Main::achievements != nullptr ? Main::achievements->getParamsById(id) : nullptr;
    if (record == nullptr) {
        // Nothing to show: a toast without its record would be an empty frame.
        platform::trace("Achievement without a record, no toast:", id);
        return;
    }
    // Only ids with a record get this far, so the queue holds none that would show an empty toast.
    if (isShowingAchievement) {
        achievementQueue.push_back(id);
        return;
    }
    auto toast = platform::assets().createAs<platform::MovieClip>("HUD_Achievement_PopUp");
    if (!toast) {
        platform::trace("Toast clip missing, achievement not shown:", id);
        return;
    }
    auto holder = toast->getChildByNameAs<platform::DisplayObjectContainer>("Holder");
    // Takes out whatever the art has in the holder; the panel is added to it further down.
    while (holder && holder->numChildren() > 0) {
        holder->removeChildAt(0);
    }
    toast->addEventListener(
        ANIM_DONE, [this](platform::Event&) { onToastDone(); }, toastScope);
    // 390 / 678 is about 0.575, and both axes use it, so the art keeps its proportions.
    toast->setScaleX(ACHIEVEMENT_WIDTH / ACHIEVEMENT_ART_WIDTH);
    toast->setScaleY(ACHIEVEMENT_WIDTH / ACHIEVEMENT_ART_WIDTH);
    achievementPopUp = toast;
    // placeToast works on achievementPopUp, so that member is set first. It moves the toast
    // sideways only; the height is set next.
    placeToast();
    toast->setY(ACHIEVEMENT_POP_UP_Y * Main::vPosScaler);

    auto panel = PopUpArt::make(record != nullptr ? record->text("panelAsset") : std::string());
    if (record != nullptr) {
        auto labels = part(panel, {"LabelHolder"});
        setFittedLabel(part(labels, {"AchievementName"}), record->text("name"));
        setLabel(part(labels, {"Description"}), record->text("description"));
        setLabel(part(labels, {"Reward"}), record->text("appleGameCenterPoints") + "pts");
        // Taken once the three labels are filled, since the snapshot shows the text as it is at
        // that moment.
        if (labels) {
            auto snapshot = platform::make<utils::FilterDisplayObject>(labels);
            if (auto* c = container(panel)) {
                c->addChild(snapshot);
            }
        }
        if (auto progress = part(panel, {"Progress"})) {
            progress->setVisible(false);
        }
        if (auto* icons = container(part(panel, {"IconHolder"}))) {
            PopUpArt::removePlaceholder(icons);
            icons->addChild(PopUpArt::make(record->text("icon")));
        }
    }
    if (holder) {
        holder->addChild(panel);
    }
    if (layerRef) {
        layerRef->addChild(toast);
    }
    isShowingAchievement = true;
}

void HUDManager::placeToast() {
    if (!achievementPopUp) {
        return;
    }
    const double half = ACHIEVEMENT_WIDTH / 2;
    // With the tray collapsed or absent the toast is centred on the whole screen. Between edges 0
    // and 960, x is 480 - 195 = 285, the toast's left side.
    if (!hudTools || hudTools->isCollapsed()) {
        achievementPopUp->setX((screenLeft() + screenRight()) / 2 - half);
        return;
    }
    const double e = hudTools->getLeftEdgePos(layerRef.get());
    const double r = screenRight();
    // With the tray open, the middle lies halfway between the tray's edge e and the right of the
    // screen. For e = 200 and r = 960 that is 580, so x is 385.
    achievementPopUp->setX((r - e) / 2 + e - half);
}

void HUDManager::onToastDone() {
    toastScope.reset();
    if (layerRef && achievementPopUp && layerRef->contains(achievementPopUp)) {
        layerRef->removeChild(achievementPopUp);
    }
    achievementPopUp.reset();
    // Cleared before the next toast is asked for; showAchievementPopUp would otherwise put its id
    // back in the queue.
    isShowingAchievement = false;
    if (!achievementQueue.empty()) {
        const std::int32_t next = achievementQueue.front();
        achievementQueue.pop_front();
        showAchievementPopUp(next);
    }
}

void HUDManager::onTrayAnimStart() {
    // Drops a listener left from a slide that had not ended, so one at most moves the toast.
    traySlideScope.reset();
    if (layerRef) {
        // While the tray slides, its edge moves each frame and the toast keeps to the middle of
        // the room that is left.
        layerRef->addEventListener(
            platform::Event::ENTER_FRAME, [this](platform::Event&) { placeToast(); },
            traySlideScope);
    }
}

void HUDManager::onTrayAnimEnd() {
    traySlideScope.reset();
    // Once the tray counts as collapsed, placeToast centres on the screen instead of beside the
    // tray, so it runs one last time after the frame listener has gone.
    if (achievementPopUp && hudTools && hudTools->isCollapsed()) {
        placeToast();
    }
}

} // namespace game
