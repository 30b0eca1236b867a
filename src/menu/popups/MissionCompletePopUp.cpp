// The mission complete pop-up: its timeline lives in AnimHolder, whose signals drive each step.
#include "menu/popups/MissionCompletePopUp.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/RanksData.h"
#include "menu/screens/MissionLozenge.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/events/Event.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/MissionManager.h"
#include "vorn/utils/AudioManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;

namespace {
// Runs completed missions one after another through a shared timeline. setMissionList takes up the
// first one and showMission starts the timeline, whose signals then call the handlers: onAddXp
// credits the reward and onFrame animates it, a new rank may refill the bar with what is left, the
// slot gets its next mission, and the next completed entry follows after a wait. state_ tells
// onFrame what to do, while totalMissionXP holds the XP not yet credited. OK cuts this short, and
// settle finishes the unpaid rest at once.
const std::string ANIM_HOLDER = "AnimHolder";
const std::string MAX_RANK = "MaxRank";
// Thirty equal steps may fall a rounding short of the end they add up to.
constexpr double EPSILON = 1e-9;

std::string upper(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char matters: std::toupper is undefined for negative values, which
        // a plain char may hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}
} // namespace

MissionCompletePopUp::MissionCompletePopUp() : MenuPopUp(DESIGN, OUT_NAME) {
    auto anim = animHolder();
    if (!anim) {
        return;
    }
    // Holds the timeline until showMission sends it to a label.
    anim->stop();
    labels().show(inAnim("BkPanel.Header"));

    anim->addEventListener(
        "Trigger tick anim",
        [this](Event&) {
            // Empty until showMission has found the CompletedMission holder and built a lozenge.
            if (lozenge_) {
                lozenge_->playTickAnim();
            }
        },
        signalScope);
    anim->addEventListener(
        "Add XP", [this](Event&) { onAddXp(); }, signalScope);
    anim->addEventListener(
        "New rank triggered", [this](Event&) { onNewRankTriggered(); }, signalScope);
    anim->addEventListener(
        "New rank done", [this](Event&) { onNewRankDone(); }, signalScope);
    anim->addEventListener(
        "Load new mission", [this](Event&) { onLoadNewMission(); }, signalScope);
    anim->addEventListener(
        "New mission done", [this](Event&) { onNewMissionDone(); }, signalScope);
    relayOutFrom(*anim, POP_OUT_DONE);
    // Objects the timeline places later are caught here, since OkButton need not exist when the
    // constructor runs.
    anim->addEventListener(
        Event::ADDED, [this](Event& e) { onPlaced(e); }, signalScope);
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, signalScope);
}

MissionCompletePopUp::~MissionCompletePopUp() = default;

std::shared_ptr<MovieClip> MissionCompletePopUp::animHolder() const {
    return screenAsset ? screenAsset->getChildByNameAs<MovieClip>(ANIM_HOLDER) : nullptr;
}

// A child of AnimHolder by its dotted path ("BkPanel.CurrRank.Label").
std::shared_ptr<DisplayObject> MissionCompletePopUp::inAnim(const std::string& path) const {
    std::shared_ptr<DisplayObject> at = animHolder();
    std::size_t from = 0;
    // Each pass resolves one name. For "BkPanel.CurrRank.Label" the dots are at 7 and 16, so from
    // goes 0, 8, 17; the last find fails and is clamped to the length 22, from becomes 23 and the
    // loop ends. A missing name or a non-container on the way gives null.
    while (at && from <= path.size()) {
        const std::size_t dot = std::min(path.find('.', from), path.size());
        auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(at);
        at = container ? container->getChildByName(path.substr(from, dot - from)) : nullptr;
        from = dot + 1;
    }
    return at;
}

void MissionCompletePopUp::setMissionList(const MissionList& list) {
    missionList = list;
    current = 0;
    if (takeUpMission()) {
        showMission();
    } else {
        platform::trace("MissionCompletePopUp: no completed mission in the list");
    }
}

// Finds the next set entry from current on and makes it the current mission. With entries 0 and 2
// set, the first call takes 0 (slot 1), the second takes 2 (slot 3), the third returns false.
// Indexes count from 0, slots from 1.
bool MissionCompletePopUp::takeUpMission() {
    for (int i = current; i < static_cast<int>(missionList.size()); ++i) {
        if (missionList[i]) {
            current = i;
            // The reward of the mission completed, read before the slot draws its next one.
            totalMissionXP = Main::missionMan ? Main::missionMan->getMissionXPReward(i + 1) : 0;
            // Clearing the entry is what moves the scan on and keeps moreWaiting from counting the
            // mission in progress.
            missionList[i].reset();
            slotRenewed = false;
            return true;
        }
    }
    return false;
}

bool MissionCompletePopUp::moreWaiting() const {
    return std::any_of(missionList.begin() + std::min<int>(current, 3), missionList.end(),
                       [](const auto& entry) { return entry.has_value(); });
}

// Reads the rank span and the bar's start and end from the inventory and the uncredited reward, so
// it must run after takeUpMission and again after each credit that may change the rank.
void MissionCompletePopUp::takeRankFigures() {
    const int rank = Main::inventory ? Main::inventory->rank() : 1;
    thisRankId = rank;
    nextRankId = std::min(rank + 1, TOP_RANK);
    const auto* thisRank = Main::ranks ? Main::ranks->getParamsById(thisRankId) : nullptr;
    const auto* nextRank = Main::ranks ? Main::ranks->getParamsById(nextRankId) : nullptr;
    rankStartXP = thisRank ? thisRank->integer("xpRequired") : 0;
    thisRankName = thisRank ? thisRank->text("name") : "";
    rankEndXP = nextRank ? nextRank->integer("xpRequired") : rankStartXP;
    nextRankName = nextRank ? nextRank->text("name") : "";
    // Keeps the division away from a zero span; at the top rank progress and maxFillProgress stay
    // as they were. With a rank from 1000 to 2000, 1400 XP and a reward of 300, the bar runs from
    // 0.4 to 0.7; a reward of 900 would give 1.3 and is capped at 1.
    if (thisRankId < TOP_RANK && rankEndXP > rankStartXP) {
        const double xp = Main::inventory ? Main::inventory->xpTotal() : 0;
        const double span = rankEndXP - rankStartXP;
        progress = (xp - rankStartXP) / span;
        maxFillProgress = std::min(1.0, (xp + totalMissionXP - rankStartXP) / span);
    }
}

void MissionCompletePopUp::showMission() {
    state_ = STATE_MISSION_COMPLETE_ANIM;
    takeRankFigures();
    if (thisRankId >= TOP_RANK) {
        showMaxRank();
    } else {
        if (auto badge = std::dynamic_pointer_cast<MovieClip>(inAnim("RankBadge"))) {
            badge->gotoAndStop(thisRankId);
        }
        showRankLabels();
        setBar(progress);
    }

    if (auto holder =
            std::dynamic_pointer_cast<DisplayObjectContainer>(inAnim("CompletedMission"))) {
        // Child 0 is the lozenge's place: what is there goes out and the new one goes in at the
        // same depth, behind the other children.
        if (holder->numChildren() > 0) {
            holder->removeChildAt(0);
        }
        lozenge_ = platform::make<MissionLozenge>(current + 1, MissionLozenge::MISSION_TYPE_TICK);
        holder->addChildAt(lozenge_, 0);
    }
    if (auto anim = animHolder()) {
        // The first mission plays the timeline from "in"; later ones start at "Mission Complete",
        // as the pop-up is already on screen.
        anim->gotoAndPlay(isFirstMission ? "in" : "Mission Complete");
    }
}

void MissionCompletePopUp::showMaxRank() {
    if (auto indicator = std::dynamic_pointer_cast<MovieClip>(inAnim("RankIndicator"))) {
        indicator->gotoAndStop(MAX_RANK);
        labels().show(indicator->getChildByName(MAX_RANK));
    }
    if (auto panel = std::dynamic_pointer_cast<MovieClip>(inAnim("BkPanel"))) {
        panel->gotoAndStop(MAX_RANK);
    }
    // These labels are seen through their snapshots, so it is the snapshots that are hidden.
    for (const char* path : {"BkPanel.CurrRank.Label", "BkPanel.NextRank.Label",
                             "RankIndicator.CurrRank.Label", "RankIndicator.NextRank.Label"}) {
        if (auto label = inAnim(path)) {
            if (auto snapshot = labels().snapshotOf(label.get())) {
                snapshot->setVisible(false);
            }
        }
    }
    setXpTotal(Main::inventory ? Main::inventory->xpTotal() : 0);
    if (auto badge = std::dynamic_pointer_cast<MovieClip>(inAnim("RankBadge"))) {
        badge->gotoAndStop(TOP_RANK);
    }
    // From here on onAddXp and onFrame count up the XP total instead of filling a bar.
    maxRank = true;
}

void MissionCompletePopUp::showRankLabels() {
    const std::pair<const char*, std::string> texts[] = {
        {"BkPanel.CurrRank.Label", std::to_string(thisRankId)},
        {"BkPanel.NextRank.Label", std::to_string(nextRankId)},
        {"RankIndicator.CurrRank.Label", "YOUR RANK:" + upper(thisRankName)},
        {"RankIndicator.NextRank.Label", "NEXT RANK:" + upper(nextRankName)},
    };
    for (const auto& [path, text] : texts) {
        auto label = inAnim(path);
        labels().setText(label, text);
        labels().show(label);
    }
}

void MissionCompletePopUp::setBar(double scale) {
    if (auto bar = inAnim("BkPanel.BarFill")) {
        bar->setScaleX(scale);
    }
}

void MissionCompletePopUp::setXpTotal(std::int32_t xp) {
    labels().setText(inAnim("BkPanel.XPTotal"), Main::formatCoinCount(xp) + "xp");
}

void MissionCompletePopUp::onAddXp() {
    // The timeline waits here while onFrame animates the XP; onFrame starts it again at a label
    // when the count is reached.
    if (auto anim = animHolder()) {
        anim->stop();
    }
    const std::int32_t xpBefore = Main::inventory ? Main::inventory->xpTotal() : 0;
    std::int32_t amount = totalMissionXP;
    if (!maxRank) {
        // One step fills the bar at most: what lies beyond waits for the next rank's bar.
        amount = std::min(amount, std::max(0, rankEndXP - xpBefore));
    }
    // With 1900 XP, a rank ending at 2000 and a reward of 300, 100 is credited now and 200 stays
    // for onNewRankDone to bring back.
    totalMissionXP -= amount;
    // Credited before the animation starts: onFrame compares against the new total, and closing
    // midway loses nothing.
    creditXp(amount);
    if (maxRank) {
        // progress changes meaning at the top rank: it is an XP count, not a fraction of the bar.
        // Dividing by a double keeps the fractions of a point that integer division would drop.
        animFillRate = amount / double(FILL_TIME);
        progress = xpBefore;
    } else {
        animFillRate = (maxFillProgress - progress) / FILL_TIME;
    }
    // The XP sounds belong to the dive's sound set.
    if (Main::audio != nullptr && Main::gameModule != nullptr) {
        // The fuller the bar at the start, the higher the sound: 0.4 plays "add xp 2".
        Main::audio->play(progress > 0.6 ? "add xp 3" : progress > 0.3 ? "add xp 2" : "add xp 1");
    }
    state_ = STATE_ADDING_XP;
}

void MissionCompletePopUp::creditXp(std::int32_t amount) {
    if (Main::inventory != nullptr && Main::inventory->addXp(amount)) {
        rankUp = true;
    }
}

void MissionCompletePopUp::onFrame() {
    if (state_ == STATE_ADDING_XP) {
        progress += animFillRate;
        auto anim = animHolder();
        const std::int32_t xp = Main::inventory ? Main::inventory->xpTotal() : 0;
        if (!maxRank) {
            setBar(progress);
            if (progress >= maxFillProgress - EPSILON) {
                // The XP is already in the inventory, so reaching the rank's end shows in the
                // total: 1900 plus 100 meets 2000 and plays "New Rank".
                const bool rankedUp = xp >= rankEndXP;
                state_ = rankedUp ? STATE_NEW_RANK_ANIM : STATE_NEW_MISSION_ANIM;
                if (anim) {
                    anim->gotoAndPlay(rankedUp ? "New Rank" : "MissionOff");
                }
            }
        } else {
            // Capped at the real total, because rounding can cost one extra step that carries
            // progress past it.
            setXpTotal(static_cast<std::int32_t>(std::min<double>(std::round(progress), xp)));
            if (progress >= xp) {
                state_ = STATE_NEW_MISSION_ANIM;
                if (anim) {
                    anim->gotoAndPlay("MissionOff");
                }
            }
        }
    } else if (state_ == STATE_WAITING_FOR_NEXT_COMPLETE) {
        // Counts frames down from NEXT_MISSION_WAIT; showMission then changes the state, which
        // ends the countdown.
        if (--waitTimer <= 0) {
            showMission();
        }
    }
}

void MissionCompletePopUp::onNewRankTriggered() {
    // Read again after the credit, so the figures are those of the new rank, and maxFillProgress
    // covers what is left of the reward.
    takeRankFigures();
    if (thisRankId >= TOP_RANK) {
        if (auto bar = inAnim("BkPanel.BarFill")) {
            bar->setVisible(false);
        }
        showMaxRank();
        return;
    }
    if (auto badge = std::dynamic_pointer_cast<MovieClip>(inAnim("RankBadge"))) {
        badge->gotoAndStop(thisRankId);
    }
    // The new rank's bar starts empty; the next onAddXp works out its step from this 0.
    progress = 0;
    setBar(0);
    showRankLabels();
}

void MissionCompletePopUp::onNewRankDone() {
    // What did not fit the old bar goes round again from "Add XP", once per rank gained, until
    // nothing is left.
    if (totalMissionXP > 0) {
        if (auto anim = animHolder()) {
            anim->gotoAndPlay("Add XP");
        }
    } else {
        state_ = STATE_NEW_MISSION_ANIM;
    }
}

void MissionCompletePopUp::onLoadNewMission() {
    if (Main::missionMan != nullptr) {
        // The slot's mission is changed before the lozenge for that slot is built below.
        Main::missionMan->newMissionForSlot(current + 1);
    }
    // Tells settle that this mission is finished, so OK does not draw a second one for the slot.
    slotRenewed = true;
    if (auto holder =
            std::dynamic_pointer_cast<DisplayObjectContainer>(inAnim("CompletedMission"))) {
        if (holder->numChildren() > 0) {
            holder->removeChildAt(0);
        }
        lozenge_ = platform::make<MissionLozenge>(current + 1, MissionLozenge::MISSION_TYPE_TICK);
        holder->addChildAt(lozenge_, 0);
    }
}

void MissionCompletePopUp::onNewMissionDone() {
    // The current slot's entry was cleared when it was taken up, so any set one is later.
    if (takeUpMission()) {
        // Makes the next showMission skip the entrance. With no entry left the state is untouched
        // and the pop-up waits for OK.
        isFirstMission = false;
        waitTimer = NEXT_MISSION_WAIT;
        state_ = STATE_WAITING_FOR_NEXT_COMPLETE;
    }
}

void MissionCompletePopUp::onPlaced(Event& event) {
    // The target is the object that was placed, not AnimHolder, so other children are filtered out
    // by name.
    auto* object = dynamic_cast<DisplayObject*>(event.target());
    if (object == nullptr || object->name() != "OkButton") {
        return;
    }
    // The OK button comes in with every mission's run; it only counts with the last.
    if (moreWaiting()) {
        object->setVisible(false);
        return;
    }
    object->addEventListener(
        MouseEvent::CLICK, [this](Event&) { onOk(); }, okScope);
}

void MissionCompletePopUp::onOk() {
    // Dropped first, so a second click cannot run the payout again.
    okScope.reset();
    // The timeline stops answering here: whatever it still had to do is done at once.
    signalScope.reset();
    // Runs after the signals are cut, so no timeline step or frame can credit the same XP
    // alongside it.
    settle();
    if (Main::audio != nullptr) {
        Main::audio->play(SOUND_OFF);
    }
    if (auto anim = animHolder()) {
        anim->gotoAndPlay(OUT);
    }
}

void MissionCompletePopUp::settle() {
    // OK answers from the first frame of the last mission's run, long before its XP step; a
    // mission closed early is still paid once and its slot still gets its next mission.
    do {
        // In a do-while, continue jumps to the condition, so takeUpMission still runs and moves on
        // to the next mission.
        if (slotRenewed) {
            continue;
        }
        // Step by step, as the bar fills: the inventory climbs one rank per credit.
        while (totalMissionXP > 0) {
            // Each credit can change the rank, so the limits are read anew on every pass.
            takeRankFigures();
            const std::int32_t xp = Main::inventory ? Main::inventory->xpTotal() : 0;
            std::int32_t amount = totalMissionXP;
            // Limits a credit to the end of the current rank: at 1900 XP with ranks ending at 2000
            // and 3000, a reward of 300 is paid as 100, then 200. At the top rank, or with the end
            // already reached, the whole rest goes at once, so each pass pays something and the
            // loop ends.
            if (thisRankId < TOP_RANK && rankEndXP > xp) {
                amount = std::min(amount, rankEndXP - xp);
            }
            totalMissionXP -= amount;
            creditXp(amount);
        }
        if (Main::missionMan != nullptr) {
            Main::missionMan->newMissionForSlot(current + 1);
        }
        // takeUpMission clears this again if it finds another entry.
        slotRenewed = true;
    } while (takeUpMission());
}

void MissionCompletePopUp::dispose() {
    if (isDisposed()) {
        return;
    }
    // Both scopes go before the base class cleans up, so no signal, frame or click reaches a
    // half-disposed pop-up.
    signalScope.reset();
    okScope.reset();
    MenuPopUp::dispose();
}

} // namespace menu
