// The turn engine: the start of a turn, the order in which actions start, the end of a turn and
// the chaining of the next. Reports of "complete" may come inside the call that started the
// action, so every start goes through its "status queried" test and every pass notices when its
// own turn has ended under it.
#include "game/dive/TurnManager.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorManager.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileNode.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/PlayerStats.h"

#include <algorithm>
#include <cstdio>

namespace game {

using Intention = TurnManagerIntention;

namespace {

// Listens for the next "complete" of `source` only.
void listenOnce(platform::EventDispatcher& source, const platform::ListenerScope& scope,
                std::function<void()> handler) {
    // The handler must know its own listener id, but the id exists only once addEventListener has
    // returned, so both share this box, which is filled in afterwards.
    auto id = std::make_shared<platform::ListenerId>(0);
    platform::EventDispatcher* from = &source;
    *id = source.addEventListener(
        Actor::COMPLETE,
        [from, id, handler = std::move(handler)](platform::Event&) {
            // Removal comes before the handler because the handler can end the turn and start the
            // next, which listens on the same source again; the old listener must not hear that
            // turn's report as well.
            from->removeEventListener(*id);
            handler();
        },
        scope);
}

// Running digest: each byte is xored in and the value is then multiplied, so the order of the adds
// matters as much as their contents.
struct Hash {
    std::uint64_t value = 1469598103934665603ULL;
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            // Bytes are taken by shifting, lowest first, so the digest does not depend on the
            // machine's byte order.
            value ^= (v >> (8 * i)) & 0xFF;
            value *= 1099511628211ULL;
        }
    }
    void add(const std::string& s) {
        for (unsigned char c : s) {
            value ^= c;
            value *= 1099511628211ULL;
        }
        // The length closes the string, so that "ab" followed by "c" does not feed the same bytes
        // as "a" followed by "bc".
        add(s.size());
    }
    void add(const TileNode* tile) {
        // A tile goes in by its contents and not by its address, which would differ from run to
        // run. Null still adds a word of its own, so a missing tile changes the digest.
        if (tile == nullptr) {
            add(std::uint64_t(0xFFFFFFFFFFFFFFFFULL));
            return;
        }
        add(std::uint64_t(std::int64_t(tile->pos.x)));
        add(std::uint64_t(std::int64_t(tile->pos.y)));
        add(std::uint64_t(std::int64_t(tile->id)));
        add(std::uint64_t(std::int64_t(tile->hitPoints)));
    }
};

} // namespace

TurnManager::TurnManager(Game* gameRef, Player* playerRef)
    : gameRef(gameRef), playerRef(playerRef) {}

void TurnManager::dispose() {
    // Both pointers are borrowed and are only dropped here. With playerRef null, later taps and
    // turn starts return at once, and the cleared isProcessingTurn_ stops a pass that is still
    // running further up the stack.
    listenScope.reset();
    gameRef = nullptr;
    playerRef = nullptr;
    registeredActors_.clear();
    actorIntentionList_.clear();
    playerIntention_.reset();
    waitingAttackResponse_ = nullptr;
    isProcessingTurn_ = false;
}

// --- handing in a user action --------------------------------------------------------------

void TurnManager::reportUserAction(const std::string& tapResponse, TileNode* dragNode) {
    if (playerRef == nullptr) {
        return;
    }
    std::shared_ptr<Intention> intention;
    if (tapResponse == TAP_NONE) {
        if (dragNode == nullptr) {
            platform::trace(TILE_NOT_FOUND);
            return;
        }
        // The whole path is handed over as one intention; the diver swaps it for its first step,
        // and the later steps come as chained turns.
        intention = std::make_shared<Intention>(Intention::PATH, nullptr, dragNode,
                                                std::weak_ptr<Actor>(), true);
    } else if (tapResponse == TAP_ATTACKED) {
        std::weak_ptr<Actor> target;
        TileNode* targetNode = nullptr;
        if (Game::actorMan != nullptr) {
            target = Game::actorMan->targetActor;
            targetNode = Game::actorMan->targetActorNode;
        }
        intention = std::make_shared<Intention>(Intention::ATTACK, nullptr, dragNode, target, true,
                                                targetNode);
    } else if (tapResponse == TAP_TAPPED) {
        std::weak_ptr<Actor> target;
        if (Game::actorMan != nullptr) {
            target = Game::actorMan->targetActor;
        }
        intention =
            std::make_shared<Intention>(Intention::ACTOR_TAP, nullptr, nullptr, target, true);
    } else {
        // Any other response costs no turn.
        return;
    }
    // A refused intention starts nothing, so the actors do not get a free turn out of an
    // impossible tap.
    if (playerRef->setUserIntention(intention)) {
        processTurn();
    }
}

// --- starting a turn -----------------------------------------------------------------------

bool TurnManager::processTurn() {
    // Returns true when a turn was started, even if that turn, and others chained to it, have
    // already ended by the time of the return.
    if (playerRef == nullptr) {
        return false;
    }
    if (isProcessingTurn_) {
        // The diver has already taken the new action as its current one; a tap is carried out
        // now, once, and anything else waits for the turns chained after this one.
        std::shared_ptr<Intention> current = playerRef->queryIntention();
        if (current && current->type == Intention::ACTOR_TAP && !current->isCarriedOut) {
            // Marked before tapped() runs, so that a call coming back here from inside it, or a
            // later tap during the same turn, does not carry out the same intention twice. Air is
            // used only if the target still exists.
            current->isCarriedOut = true;
            if (auto target = current->targetActor.lock()) {
                target->tapped();
                if (gameRef != nullptr) {
                    gameRef->useAir(1);
                }
            } else {
                platform::trace("The tapped object is gone");
            }
        }
        platform::trace(TURN_IN_PROGRESS);
        for (const auto& intention : actorIntentionList_) {
            platform::trace("  " + intention->toString());
        }
        return false;
    }

    // The serial lets callers further up the stack see that their turn is over. isProcessingTurn_
    // alone cannot tell them: if turn 7 ends inside a call and chains turn 8, the flag is true
    // again, but turnSerial is 8.
    const std::uint64_t serial = ++turnSerial;
    // The claims are cleared here and not at the end of the turn, because stateHash() reads them
    // after the turn has completed.
    occupiedList.clear();
    isProcessingTurn_ = true;
    // While this is set, reports and departures cannot end the turn; the list of intentions is
    // still incomplete and could look finished.
    isGathering = true;
    playerIntention_ = playerRef->queryIntention();
    for (TileNode* tile : playerRef->queryNextMove()) {
        occupiedList.push_back(tile);
    }
    // Each actor chooses seeing the claims of the diver and of every actor asked before it.
    const std::vector<Actor*> order = registeredActors_;
    for (Actor* actor : order) {
        // Asking one actor may unregister another. The pointer is only compared until it is found
        // in the live list, so a departed actor is not called.
        if (std::find(registeredActors_.begin(), registeredActors_.end(), actor) ==
            registeredActors_.end()) {
            continue;
        }
        std::shared_ptr<Intention> intention = actor->queryIntention();
        if (!intention) {
            // An actor without a wish still gets an entry; it is started like the others and has
            // to report before the turn can end.
            intention = std::make_shared<Intention>(Intention::NONE, actor);
        }
        // onActorComplete() matches reports to intentions by this field, so it is set here
        // whatever the actor filled in.
        intention->sourceActor = actor;
        intention->status = Intention::STATUS_QUERIED;
        actorIntentionList_.push_back(intention);
        for (TileNode* tile : actor->queryNextMove()) {
            occupiedList.push_back(tile);
        }
    }
    isGathering = false;

    // The diver's attack goes first and alone, and two reports are awaited: the diver's own and
    // the target's answer. Both listeners are in place before performIntention(), since either
    // report may come inside that call. If the target is gone, only the diver's is awaited.
    if (playerIntention_->type == Intention::ATTACK) {
        if (auto target = playerIntention_->targetActor.lock()) {
            waitingAttackResponse_ = target.get();
            listenOnce(*target, listenScope, [this] { onAttackResponse(); });
        }
        listenOnce(*playerRef, listenScope, [this] { onPlayerComplete(); });
        playerIntention_->status = Intention::STATUS_PENDING;
        // onPlayerComplete() resets playerIntention_, possibly during this call, so the callee is
        // given a reference to a separate copy that stays alive.
        auto keep = playerIntention_;
        playerRef->performIntention(keep);
        return true;
    }
    for (const auto& intention : actorIntentionList_) {
        if (intention->type == Intention::ATTACK) {
            startActorIntention(intention);
            // Only the first attack starts here; its report brings on the rest through
            // processRemainingIntentions(). The loop must not go on in any case, as the report may
            // already have cleared the list.
            return true;
        }
    }
    startPlayerIntention();
    if (serial == turnSerial && isProcessingTurn_) {
        // With no attack in the turn, the actors start without waiting for the diver to finish, so
        // all of them move together.
        startWaitingActorIntentions(serial);
    }
    return true;
}

void TurnManager::startPlayerIntention() {
    listenOnce(*playerRef, listenScope, [this] { onPlayerComplete(); });
    playerIntention_->status = Intention::STATUS_PENDING;
    auto keep = playerIntention_;
    playerRef->performIntention(keep);
}

void TurnManager::startActorIntention(const std::shared_ptr<Intention>& intention) {
    Actor* actor = intention->sourceActor;
    if (actor == nullptr) {
        // Counted as done at once, since no report could ever come for it.
        intention->status = Intention::STATUS_COMPLETE;
        return;
    }
    listenOnce(*actor, listenScope, [this, actor] { onActorComplete(actor); });
    // Pending is set before the action starts; a report arriving inside performIntention() would
    // otherwise find the intention still queried and start it again.
    intention->status = Intention::STATUS_PENDING;
    auto keep = intention;
    actor->performIntention(keep);
}

bool TurnManager::isInTurn(const Intention* intention) const {
    return std::any_of(actorIntentionList_.begin(), actorIntentionList_.end(),
                       [intention](const auto& each) { return each.get() == intention; });
}

void TurnManager::startWaitingActorIntentions(std::uint64_t serial) {
    // A report that comes inside a start leaves the rest to the pass already running.
    if (passSerial == serial) {
        return;
    }
    // Passes can nest. If the last start of turn 4 ends it and chains turn 5, the inner pass sets
    // passSerial to 5 and puts 4 back on leaving; the outer loop then stops because turnSerial is
    // 5.
    const std::uint64_t outer = passSerial;
    passSerial = serial;
    // Starts may clear or shorten the real list, so the loop walks a copy. The copy can still hold
    // the intention of an actor unregistered meanwhile, which is why isInTurn() is asked before
    // each start.
    const auto snapshot = actorIntentionList_;
    for (const auto& intention : snapshot) {
        if (serial != turnSerial || !isProcessingTurn_) {
            break;
        }
        if (intention->status == Intention::STATUS_QUERIED && isInTurn(intention.get())) {
            startActorIntention(intention);
        }
    }
    passSerial = outer;
}

// --- reports and the end of a turn ---------------------------------------------------------

void TurnManager::onPlayerComplete() {
    const std::uint64_t serial = turnSerial;
    // A null intention is the sign that the diver has reported.
    playerIntention_.reset();
    afterReport(serial);
}

void TurnManager::onActorComplete(Actor* actor) {
    const std::uint64_t serial = turnSerial;
    for (const auto& intention : actorIntentionList_) {
        if (intention->sourceActor == actor) {
            intention->status = Intention::STATUS_COMPLETE;
            break;
        }
    }
    afterReport(serial);
}

void TurnManager::onAttackResponse() {
    const std::uint64_t serial = turnSerial;
    waitingAttackResponse_ = nullptr;
    afterReport(serial);
}

void TurnManager::afterReport(std::uint64_t serial) {
    if (isGathering) {
        return;
    }
    // Two signs are needed: a chained turn moves turnSerial, while a turn that ended without a
    // successor shows only in turnCount_.
    const std::int64_t turnsBefore = turnCount_;
    processRemainingIntentions(serial);
    // A report that came inside the pass may have ended the turn already; only a report with no
    // turn to belong to is worth the line about it.
    if (serial == turnSerial && turnCount_ == turnsBefore) {
        checkForTurnComplete();
    }
}

void TurnManager::processRemainingIntentions(std::uint64_t serial) {
    // Example: A and B attack, the diver swims and C swims. A's report starts B, B's report starts
    // the diver, and C starts right after the diver without waiting for its report.
    if (!isProcessingTurn_ || serial != turnSerial) {
        return;
    }
    // Nothing else starts while the diver acts or its target answers.
    if (playerIntention_ && playerIntention_->status == Intention::STATUS_PENDING) {
        return;
    }
    // The target's own action is held back until it has answered, so its two reports cannot be
    // mistaken for each other.
    if (waitingAttackResponse_ != nullptr) {
        return;
    }
    // Actors' attacks run one at a time, in turn order.
    for (const auto& intention : actorIntentionList_) {
        if (intention->type == Intention::ATTACK) {
            if (intention->status == Intention::STATUS_QUERIED) {
                startActorIntention(intention);
                // If the attack has already reported inside the start, that report has run its own
                // pass, and the list under this loop may have changed.
                return;
            }
            if (intention->status == Intention::STATUS_PENDING) {
                return;
            }
        }
    }
    if (playerIntention_ && playerIntention_->status == Intention::STATUS_QUERIED) {
        startPlayerIntention();
        if (serial != turnSerial || !isProcessingTurn_) {
            return;
        }
    }
    startWaitingActorIntentions(serial);
}

void TurnManager::checkForTurnComplete() {
    if (!isProcessingTurn_) {
        platform::trace(NOT_PROCESSING);
        return;
    }
    // The turn is over when the diver has reported, no answer is outstanding and no actor's
    // intention is unfinished. With no actors the diver's report is enough.
    if (playerIntention_ || waitingAttackResponse_ != nullptr) {
        return;
    }
    for (const auto& intention : actorIntentionList_) {
        if (intention->status != Intention::STATUS_COMPLETE) {
            return;
        }
    }
    completeTurn();
}

void TurnManager::completeTurn() {
    // The turn is closed before anyone is told, so an actor that unregisters during the updates
    // below does not set off another end of turn.
    actorIntentionList_.clear();
    isProcessingTurn_ = false;
    ++turnCount_;
    const std::vector<Actor*> order = registeredActors_;
    for (Actor* actor : order) {
        if (std::find(registeredActors_.begin(), registeredActors_.end(), actor) !=
            registeredActors_.end()) {
            actor->postTurnUpdate();
        }
    }
    if (gameRef != nullptr) {
        gameRef->turnCompleted();
    }
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportTurnComplete();
    }
    // The calls above may have led to dispose(), so the pointer is tested again.
    if (playerRef == nullptr) {
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%s %lld %016llx", STATE_LINE.c_str(),
                  static_cast<long long>(turnCount_), static_cast<unsigned long long>(stateHash()));
    platform::trace(line);
    // The line is traced before the next turn starts, so each digest shows the state between two
    // turns. The chained turn then runs inside this turn's last report.
    if (playerRef->furtherActionsPending()) {
        processTurn();
    }
}

// --- the turn order ------------------------------------------------------------------------

void TurnManager::registerActor(Actor* actor) {
    // The order of registration is the turn order. A second entry would give one actor two
    // intentions, of which a report completes only the first. An actor added during a turn is
    // first asked in the next.
    if (actor == nullptr || std::find(registeredActors_.begin(), registeredActors_.end(), actor) !=
                                registeredActors_.end()) {
        return;
    }
    registeredActors_.push_back(actor);
}

void TurnManager::unregisterActor(Actor* actor) {
    if (actor == nullptr) {
        return;
    }
    std::erase(registeredActors_, actor);
    // Intentions aimed at the departing actor go as well as its own, so none is later started
    // against it.
    std::erase_if(actorIntentionList_, [actor](const auto& intention) {
        return intention->sourceActor == actor || intention->targetActor.lock().get() == actor;
    });
    // Whatever it was still to report is no longer waited for, its answer to the diver's shot
    // included; the turn may be over now.
    actor->removeEventListener(Actor::COMPLETE, listenScope);
    if (waitingAttackResponse_ == actor) {
        waitingAttackResponse_ = nullptr;
    }
    // Outside a turn there is nothing to end, and during gathering processTurn() itself goes on to
    // start the actions.
    if (isProcessingTurn_ && !isGathering) {
        afterReport(turnSerial);
    }
}

// --- the replay digest ---------------------------------------------------------------------

std::uint64_t TurnManager::stateHash() const {
    Hash h;
    h.add(std::uint64_t(turnCount_));
    if (playerRef != nullptr) {
        h.add(std::uint64_t(std::int64_t(playerRef->worldX())));
        h.add(std::uint64_t(std::int64_t(playerRef->worldY())));
        h.add(playerRef->mapNode());
        h.add(playerRef->behaviourState());
        if (const auto& intention = playerRef->currentIntention()) {
            h.add(intention->type);
            h.add(intention->targetTile);
        }
        // Of the path only its length and the current step count, not its tiles.
        h.add(std::uint64_t(playerRef->currPath().size()));
        h.add(std::uint64_t(std::int64_t(playerRef->pathStep())));
        h.add(playerRef->miningTile());
    }
    // Without a HUD the air is left out, so digests compare only between runs set up alike.
    if (Main::hudMan != nullptr) {
        h.add(std::uint64_t(std::int64_t(Main::hudMan->currAir())));
    }
    h.add(std::uint64_t(registeredActors_.size()));
    // Actors enter only through their number and the tiles claimed in the last turn, in the order
    // of the claims.
    for (const TileNode* tile : occupiedList) {
        h.add(tile);
    }
    h.add(platform::random().gameplay().draws());
    return h.value;
}

} // namespace game
