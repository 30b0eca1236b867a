// playthrough-search: finds tap scripts for the playthrough. It runs the real program headless
// exactly as `saltvane --headless` does (the same start-up, the same virtual clock, the same
// input queue), follows a given input script, and once the dive is under way lets a pilot tap
// as a player would: loot and chests on the screen, creatures in reach, otherwise a path
// towards unexplored rock. Every tap it makes is written, with the given script, as one input
// script, so the binary replays the same run from it; the store it leaves is the binary's.
//
//   playthrough-search --data-home DIR --out SCRIPT [--seed S] [--input FILE] [--then FILE]
//       [--from FRAME] [--frames N] [--goals chest,loot,creature] [--explore DIRS]
//       [--end pause|air] [--screenshot PNG] [--no-game-service] [--verbose]
//       [--size WxH] [--dive BOOST]
//
// --then holds steps for after the dive, its frames counted from the frame the dive handed
// over. --explore gives the directions tried in turn (L, R, D, U) while nothing is in sight.
// --size and --dive are the binary's own (the stage's size; a dive started at once).
#include "Main.h"
#include "app/GameStart.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorManager.h"
#include "game/actors/Chest.h"
#include "game/creatures/Creature.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "menu/popups/MissionCompletePopUp.h"
#include "platform/backend/headless/InputScript.h"
#include "platform/backend/launch/LaunchOptions.h"
#include "platform/backend/launch/StageInput.h"
#include "platform/device/Device.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/random/Random.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Clock.h"
#include "platform/time/FrameRate.h"
#include "platform/trace/Trace.h"
#include "utils/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using game::TileNode;
using platform::InputStep;

// The command line as given. dataHome and out are required; an empty size or dive is not passed
// on, so the program's own default holds.
struct Options {
    std::string seed = "1";
    std::string dataHome;
    std::string input;
    std::string then;
    std::string out;
    std::string screenshot;
    int from = 1;
    int frames = 6000;
    // With no goals the pilot never counts itself done and plays until the dive ends or the frames
    // run out.
    std::set<std::string> goals;
    std::string explore = "D";
    // Only "pause" makes the pilot end the dive once its goals are met; with any other value it
    // plays on.
    std::string end = "pause";
    std::string size;
    std::string dive;
    bool noService = false;
    bool verbose = false;
};

int usage() {
    std::cerr << "usage: playthrough-search --data-home DIR --out SCRIPT [--seed S] [--input FILE]"
                 " [--then FILE] [--from FRAME] [--frames N] [--goals chest,loot,creature]"
                 " [--explore DIRS] [--end pause|air] [--screenshot PNG] [--no-game-service]"
                 " [--verbose] [--size WxH] [--dive BOOST]\n";
    return 2;
}

// Frames the pilot leaves after its own tap before it looks again, so that the tap has been
// taken up; after a pop-up's button, long enough for the pop-up to go.
constexpr int AFTER_TAP = 6;
constexpr int AFTER_POP_UP = 30;
// The pause button and the pause screen's end button, in stage pixels at 960x640.
constexpr double PAUSE_X = 903, PAUSE_Y = 39;
constexpr double END_X = 268, END_Y = 527;
// The mission pop-up's OK, and the frames its entrance takes.
constexpr double MISSION_OK_X = 480, MISSION_OK_Y = 483;
constexpr int MISSION_IN_FRAMES = 45;

// Plays the dive by looking at the game's state once per frame and answering with at most one tap.
// It reads the state through the statics of Main and Game, and the caller delivers the steps
// before the stage's tick. After a tap it holds still for a number of frames. Each tap is also
// kept as a line of text, from which main builds the replay script.
class Pilot {
public:
    Pilot(const Options& options, platform::Stage& stage) : options(options), stage(stage) {}

    // The taps of this frame, queued before it runs.
    std::vector<InputStep> decide(int tick) {
        // The order of the checks below matters: no dive, the waiting time, pop-ups, the dive's
        // end, the pilot's own ending, a pause, a running turn, the goals, and only then a move.
        // Each check relies on the ones before it having returned.
        std::vector<InputStep> steps;
        now = tick;
        game::Game* dive = Main::gameModule;
        if (dive == nullptr) {
            // gameModule is null before the dive as well as after it; diveSeen tells the two
            // apart. The frame is noted once, and the steps of --then are counted from it.
            if (diveSeen && diveEnded == 0) {
                diveEnded = tick;
                report("dive handed over");
            }
            return steps;
        }
        diveSeen = true;
        if (options.verbose) {
            Main* shownHub = findHub();
            std::ostringstream state;
            state << "paused " << dive->isPaused() << ", HUD pop-up "
                  << (Main::hudMan != nullptr && Main::hudMan->isPopUpShowing()) << ", blocker "
                  << (Main::hudMan != nullptr && Main::hudMan->isPauseBlockerShown())
                  << ", hub pop-up "
                  << (shownHub != nullptr && shownHub->popUp() ? shownHub->popUp()->name() : "-");
            // decide runs every frame, so the state is printed only when it differs from the last
            // one printed.
            if (state.str() != lastState) {
                lastState = state.str();
                report(lastState);
            }
        }
        // A tap at frame 100 that leaves a wait of 6 uses up frames 101 to 106, and the pilot
        // looks again at 107. The wait does not run down while there is no dive, because that case
        // has returned above.
        if (tick < options.from || wait > 0) {
            wait = std::max(0, wait - 1);
            return steps;
        }
        // A mission completed by the dive's last turn shows its pop-up over the dive's end.
        Main* hub = findHub();
        // Tested ahead of isDiveComplete(), whose branch taps nothing unless the dive is paused
        // and so could leave this pop-up standing. The cast gives null when there is no pop-up or
        // another kind is shown.
        const bool missionShown = hub != nullptr && dynamic_cast<menu::MissionCompletePopUp*>(
                                                        hub->popUp().get()) != nullptr;
        if (missionShown) {
            report(std::string("mission pop-up, the dive ") +
                   (dive->isDiveComplete() ? "complete" : "running") +
                   (dive->isPaused() ? ", paused" : ""));
            return unblock(steps);
        }
        if (dive->isDiveComplete()) {
            // A record found by the last breath shows its pop-up over the dive's end too.
            return dive->isPaused() ? unblock(steps) : steps;
        }
        // Has to come before the isPaused() test, which would hand the pause screen to unblock()
        // and never reach the end button. The wait set by the pause tap has already run out here.
        if (ending == 1) {
            ending = 2;
            return tap(steps, END_X, END_Y, AFTER_POP_UP, "end the dive");
        }
        // Both taps are made. From here on the pilot only answers pop-ups, which are handled
        // above, and waits for the dive to go away.
        if (ending == 2) {
            return steps;
        }
        if (dive->isPaused()) {
            return unblock(steps);
        }
        // A tap counts as a move only when the diver can take it up, so the pilot holds still
        // until all of these are clear. The mapNode() test also protects act(), which uses the
        // diver's tile without a null test.
        if (game::Game::turnMan->isProcessingTurn() || !dive->player()->isAtRest() ||
            dive->isControlFrozen() || dive->isFadingIn() || dive->player()->mapNode() == nullptr) {
            // Reports after 300, 600, 900 blocked frames in a row, so that a turn that never ends
            // shows its cause in the verbose output. The count starts again at the first free
            // frame.
            if (++busyFrames % 300 == 0) {
                std::ostringstream why;
                why << "waiting " << busyFrames
                    << " frames:" << (game::Game::turnMan->isProcessingTurn() ? " a turn runs" : "")
                    << (dive->player()->isAtRest() ? "" : " the diver moves")
                    << (dive->isControlFrozen() ? " the controls are frozen" : "")
                    << (dive->isFadingIn() ? " fading in" : "") << "; the diver "
                    << dive->player()->behaviourState();
                // Names the intentions that are not complete yet, which are what a running turn is
                // still waiting for.
                for (const auto& intention : game::Game::turnMan->actorIntentionList()) {
                    if (intention->status != game::TurnManagerIntention::STATUS_COMPLETE) {
                        why << "; waits on " << intention->toString();
                    }
                }
                report(why.str());
            }
            return steps;
        }
        busyFrames = 0;
        // Reached only between turns, so a goal met in the middle of a turn does not cut that turn
        // short.
        if (goalsMet() && options.end == "pause") {
            ending = 1;
            return tap(steps, PAUSE_X, PAUSE_Y, 45, "pause");
        }
        return act(steps);
    }

    // The frame at which the dive was found gone. Frames start at 1, so 0 means that it has not
    // happened yet.
    int diveEnded = 0;
    // The pilot's taps as script lines, "107 tap 480 320 # why". main reads the frame back from
    // the start of the line, so the number must stay first.
    std::vector<std::string> lines;

private:
    // Held by reference, so the options and the stage must outlive the pilot.
    const Options& options;
    platform::Stage& stage;
    int now = 0;
    // Frames still to let pass before the pilot looks again.
    int wait = 0;
    bool diveSeen = false;
    // 0 while playing, 1 once the pause button has been tapped, 2 once the end button has been
    // tapped.
    int ending = 0;
    // Looks at a mission pop-up that offered no usable button, not frames as such: nothing is
    // counted while the pilot waits after a tap.
    int missionFrames = 0;
    int busyFrames = 0;
    std::string lastState;
    // Index into the --explore letters of the direction whose turn it is.
    std::size_t exploreStep = 0;
    // Taps spent on each target, keyed by the text of describe(). That text holds the tile, so an
    // actor that moves on to another tile starts a fresh count. Chases have a key of their own
    // with "chase " in front.
    std::map<std::string, int> tries;

    void report(const std::string& what) const {
        if (options.verbose) {
            std::cerr << "frame " << now << ": " << what << "\n";
        }
    }

    std::vector<InputStep>& tap(std::vector<InputStep>& steps, double x, double y, int after,
                                const std::string& why) {
        // Rounded once and used for both the live steps and the written line, so the replay taps
        // the very point this run tapped: 479.6 is 480 in both.
        const double rx = std::round(x);
        const double ry = std::round(y);
        // Press and release fall in the same frame and in this order, which makes them one tap.
        steps.push_back({now, InputStep::Kind::Press, rx, ry, 0});
        steps.push_back({now, InputStep::Kind::Release, rx, ry, 0});
        std::ostringstream line;
        line << now << " tap " << rx << " " << ry << " # " << why;
        lines.push_back(line.str());
        report(line.str());
        wait = after;
        // Hands the caller's own list back, so that a branch can end with `return tap(...)`.
        return steps;
    }

    // This dive's value of a counter, or 0 while there are no statistics.
    static std::int32_t count(utils::PlayerStats::Counter c) {
        return Main::playerStats ? Main::playerStats->thisDive(c) : 0;
    }

    // Hits and misses alike, so the creature goal is met by the first shot fired and needs no
    // defeated creature.
    static std::int32_t shots() {
        using Stats = utils::PlayerStats;
        return count(Stats::PLAYER_NORMAL_HITS) + count(Stats::PLAYER_CRITICAL_HITS) +
               count(Stats::PLAYER_MISSES);
    }

    bool goalsMet() const {
        using Stats = utils::PlayerStats;
        // Every named goal has to be met. A word other than these three is passed over, and an
        // empty list never counts as met.
        for (const std::string& goal : options.goals) {
            if (goal == "chest" &&
                count(Stats::NORMAL_CHESTS_OPENED) + count(Stats::LOCKED_CHESTS_OPENED) == 0) {
                return false;
            }
            if (goal == "loot" && count(Stats::LOOT_ITEMS_COLLECTED) == 0) {
                return false;
            }
            if (goal == "creature" && shots() == 0) {
                return false;
            }
        }
        return !options.goals.empty();
    }

    // Looks for the button that closes whatever holds the dive up: the mission pop-up first, then
    // a pop-up of the HUD. When neither offers a button, no tap is made and the pilot looks again
    // at the next frame.
    std::vector<InputStep>& unblock(std::vector<InputStep>& steps) {
        Main* hub = findHub();
        if (hub != nullptr) {
            if (auto* shown = dynamic_cast<menu::MissionCompletePopUp*>(hub->popUp().get())) {
                // The button is looked up by name anywhere inside the pop-up. It must be visible
                // and on the stage, as its bounds are taken in the stage's space.
                auto ok = findNamed(*shown, "OkButton");
                if (ok && ok->visible() && ok->stage() != nullptr) {
                    return tapObject(steps, *ok, AFTER_POP_UP, "mission OK");
                }
                // Where the art puts its OK at 960x640, once the pop-up has come in.
                if (++missionFrames > MISSION_IN_FRAMES) {
                    // Reached on the 46th look without a usable button. The count starts again, so
                    // a pop-up that survives the tap gets another one later.
                    missionFrames = 0;
                    return tap(steps, MISSION_OK_X, MISSION_OK_Y, AFTER_POP_UP, "mission OK");
                }
                // Returns here while the pop-up is still coming in, so the HUD's buttons are not
                // tried behind it.
                return steps;
            }
        }
        game::HUDManager* hud = Main::hudMan;
        if (hud != nullptr && hud->isPopUpShowing()) {
            // Next is tried before OK, so a pop-up that shows both is taken through its Next
            // button first.
            for (const auto& button : {hud->popUpNextButton(), hud->popUpOkButton()}) {
                if (button && button->visible() && button->stage() != nullptr) {
                    return tapObject(steps, *button, AFTER_POP_UP, "pop-up button");
                }
            }
        }
        return steps;
    }

    // Depth first: a child is compared before its own children, and these before its next sibling,
    // so the first match in that order wins. Null when no descendant has the name.
    static std::shared_ptr<platform::DisplayObject>
    findNamed(const platform::DisplayObjectContainer& in, const std::string& name) {
        for (const auto& child : in.children()) {
            if (child->name() == name) {
                return child;
            }
            if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(child.get())) {
                if (auto found = findNamed(*c, name)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    // Looks among the stage's direct children only, anew on each call. Null when Main is not on
    // the stage, which the callers test for.
    Main* findHub() const {
        for (const auto& child : stage.children()) {
            if (auto* hub = dynamic_cast<Main*>(child.get())) {
                return hub;
            }
        }
        return nullptr;
    }

    std::vector<InputStep>& tapObject(std::vector<InputStep>& steps,
                                      const platform::DisplayObject& object, int after,
                                      const std::string& why) {
        // The bounds are asked for in the stage's coordinates, the space taps are given in: left
        // 440 and width 80 give x = 480.
        const auto b = object.getBounds(&stage);
        return tap(steps, b.left() + b.width / 2, b.top() + b.height / 2, after, why);
    }

    // True only for a tile wholly inside the camera's rectangle; a tile cut by an edge does not
    // count. Null gives false, so an actor's originTile can be passed without a test.
    static bool inView(const TileNode* t) {
        const game::Viewport& v = *game::Game::viewPort;
        return t != nullptr && t->pos.x >= v.x && t->pos.y >= v.y &&
               t->pos.x + Main::tileWidth <= v.x + v.width &&
               t->pos.y + Main::tileHeight <= v.y + v.height;
    }

    // A point the HUD does not cover: the top bar, the supply tray at the bottom left. The HUD
    // is laid out in the 960x640 design's units from the screen's edges.
    static bool clearOfHud(double x, double y) {
        // Turns stage pixels into design units, and falls back to 1 so that an unset scale cannot
        // divide by zero. At a scale of 2, y = 180 is 90 units from the top and still counts as
        // under the bar.
        const double s = Main::menuScaler > 0 ? Main::menuScaler : 1.0;
        const double left = x / s, top = y / s;
        const double right = (Main::screenWidth - x) / s, bottom = (Main::screenHeight - y) / s;
        // The tray takes up only the corner, so a point is refused there when it is both near the
        // left and near the bottom. The 10 units keep taps off the very edges.
        return top > 95 && !(left < 150 && bottom < 170) && left > 10 && right > 10 && bottom > 10;
    }

    // Every tile on the screen, found through the links from the diver's tile (the layer's
    // own list holds only some of them once it has grown).
    static std::vector<std::reference_wrapper<const TileNode>> tilesInView(TileNode* from) {
        std::vector<std::reference_wrapper<const TileNode>> out;
        // The links run both ways between neighbours, so without this set the walk would go round
        // for ever. The starting tile is in the result whether or not it is in view, which is why
        // callers leave it out themselves.
        std::set<const TileNode*> seen{from};
        std::vector<const TileNode*> pending{from};
        while (!pending.empty()) {
            const TileNode* t = pending.back();
            pending.pop_back();
            out.emplace_back(*t);
            for (const TileNode* next : t->leaves) {
                // Tiles out of view are not followed, so a visible tile that links up only through
                // hidden ones is not found.
                if (next != nullptr && inView(next) && seen.insert(next).second) {
                    pending.push_back(next);
                }
            }
        }
        return out;
    }

    static int column(const TileNode* t) {
        // Rounded rather than cut off, so a position a hair short of a multiple stays in its
        // column: 191.99 at a tile width of 64 gives 3, not 2.
        return static_cast<int>(std::lround(t->pos.x / Main::tileWidth));
    }
    static int row(const TileNode* t) {
        return static_cast<int>(std::lround(t->pos.y / Main::tileHeight));
    }

    std::string describe(const game::Actor& a) const {
        // The text is more than a message: it is the key of `tries`, so a change of its parts
        // changes when the pilot gives a target up. An actor without a tile is described without a
        // place.
        std::ostringstream out;
        out << a.type().value_or("?") << " " << a.name.value_or("?");
        if (a.originTile) {
            out << " at " << column(a.originTile) << "," << row(a.originTile);
        }
        return out.str();
    }

    // Makes one move: tap a target on the screen, else swim to a spot with a clear shot, else
    // explore. decide() has already made sure that the diver is at rest on a tile.
    std::vector<InputStep>& act(std::vector<InputStep>& steps) {
        game::Player& diver = *Main::gameModule->player();
        TileNode* here = diver.mapNode();
        if (options.verbose) {
            std::ostringstream seen;
            seen << "diver at " << column(here) << "," << row(here) << "; actors:";
            for (const auto& a : game::Game::actorMan->actors()) {
                if (!a->isRemove) {
                    seen << " [" << describe(*a) << "]";
                }
            }
            report(seen.str());
        }
        // Loot first (it drifts away), then a closed chest, then a creature in reach.
        game::Actor* best = nullptr;
        std::string why;
        auto consider = [&](game::Actor* a, const std::string& what) {
            // The first actor to pass is kept and later calls return at once, so the order of the
            // loops below is the order of preference. The null tests stand before the uses of the
            // pointers they guard.
            if (best != nullptr || a == nullptr || a->isRemove || !a->renderObject ||
                a->renderObject->stage() == nullptr || !inView(a->originTile)) {
                return;
            }
            const auto b = a->renderObject->getBounds(&stage);
            if (!clearOfHud(b.left() + b.width / 2, b.top() + b.height / 2)) {
                return;
            }
            const std::string key = describe(*a);
            // After six taps on the same actor at the same tile the pilot leaves it alone;
            // otherwise a target that does not react would hold it for the rest of the run.
            if (tries[key] >= 6) {
                return;
            }
            best = a;
            why = what + " " + key;
        };
        for (game::Actor* a : game::Game::actorMan->tapList) {
            const auto type = a->type().value_or("");
            // Chests are left to the next loop, which also checks that they are still closed.
            if (type != "Chest" && a->isTapResponse()) {
                consider(a, "loot");
            }
        }
        for (game::Actor* a : game::Game::actorMan->tapList) {
            if (auto* chest = dynamic_cast<game::Chest*>(a); chest && !chest->isOpen) {
                consider(a, "chest");
            }
        }
        for (game::Actor* a : game::Game::actorMan->fightList) {
            // A shot needs a clear line from the diver's tile.
            if (a->isAttackResponse() && game::Game::actorMan->isLineOfSight(here, a->originTile)) {
                consider(a, "creature");
            }
        }
        if (best != nullptr) {
            // Counted before the test below: loot gets two taps on its picture, and from the third
            // to the sixth the tap goes to its tile.
            ++tries[describe(*best)];
            // Loot is collected by touch: the diver swims onto its tile.
            if (why.rfind("loot", 0) == 0 && best->originTile != nullptr &&
                tries[describe(*best)] > 2) {
                return tapTile(steps, best->originTile, why + " (walk)");
            }
            // best has a render object on the stage, since consider() refuses an actor without
            // one.
            return tapObject(steps, *best->renderObject, AFTER_TAP, why);
        }
        if (TileNode* spot = firingSpot(diver, here)) {
            return tapTile(steps, spot, "towards a creature");
        }
        return explore(steps, diver, here);
    }

    // An open tile the diver can reach with a clear line to a creature on the screen, the
    // nearest by path; null when there is none or the creature was chased long enough.
    TileNode* firingSpot(game::Player& diver, TileNode* here) {
        // Takes the first creature of the list that has a usable spot, and then the cheapest spot
        // for that creature; spots of different creatures are not compared.
        for (game::Actor* a : game::Game::actorMan->fightList) {
            if (a == nullptr || a->isRemove || !a->isAttackResponse() || !inView(a->originTile)) {
                continue;
            }
            const std::string key = "chase " + describe(*a);
            // Three moves towards the same creature at the same tile, then the next one is looked
            // at.
            if (tries[key] >= 3) {
                continue;
            }
            TileNode* chosen = nullptr;
            double bestCost = 1e9;
            for (const TileNode& t : tilesInView(here)) {
                // tilesInView hands out const references while the path search takes a plain
                // pointer; this code writes nothing to the tile.
                auto* tile = const_cast<TileNode*>(&t);
                if (t.isSolid || !inView(tile) || tile == here ||
                    !game::Game::actorMan->isLineOfSight(tile, a->originTile)) {
                    continue;
                }
                // The tile's centre on the stage, the same sum as in tapTile(), so the point
                // checked against the HUD is the one that will be tapped.
                const double x = t.pos.x + Main::tileWidth / 2.0 - game::Game::viewPort->x;
                const double y = t.pos.y + Main::tileHeight / 2.0 - game::Game::viewPort->y;
                if (!clearOfHud(x, y)) {
                    continue;
                }
                const std::vector<TileNode*> path = diver.getPath(tile);
                // An empty path means that the diver cannot get there.
                if (path.empty()) {
                    continue;
                }
                int rock = 0;
                for (const TileNode* p : path) {
                    rock += p->isSolid ? 1 : 0;
                }
                // A rock tile costs three steps on top of its own: four tiles with one rock cost
                // 7, so an open way of six tiles is preferred.
                const double cost = static_cast<double>(path.size()) + rock * 3.0;
                if (cost < bestCost) {
                    bestCost = cost;
                    chosen = tile;
                }
            }
            if (chosen != nullptr) {
                // Charged only when a spot was found, so a creature that cannot be reached yet
                // keeps its tries.
                ++tries[key];
                return chosen;
            }
        }
        return nullptr;
    }

    std::vector<InputStep>& tapTile(std::vector<InputStep>& steps, const TileNode* t,
                                    const std::string& why) {
        // Taps the tile's centre. The camera's position is taken off, because tiles are placed in
        // the world and taps on the stage.
        return tap(steps, t->pos.x + Main::tileWidth / 2.0 - game::Game::viewPort->x,
                   t->pos.y + Main::tileHeight / 2.0 - game::Game::viewPort->y, AFTER_TAP, why);
    }

    // The farthest tile on the screen in the chosen direction that the diver can reach, rock
    // counted against it (every block costs strokes and air). The chosen directions take turns,
    // three moves each; when none of them leads anywhere, any other way on.
    std::vector<InputStep>& explore(std::vector<InputStep>& steps, game::Player& diver,
                                    TileNode* here) {
        const std::string dirs = options.explore.empty() ? "D" : options.explore;
        for (std::size_t attempt = 0; attempt < dirs.size(); ++attempt) {
            // Starts with the direction whose turn it is and goes round the letters once.
            const char dir = dirs[(exploreStep + attempt) % dirs.size()];
            if (const TileNode* chosen = farthest(diver, here, dir)) {
                exploreStep = (exploreStep + attempt) % dirs.size();
                // The count is not reset when a blocked direction gives way to the next. With
                // "LD", two moves left and then one down make three, and the turn goes back to
                // left.
                if (++movesThisWay >= 3) {
                    movesThisWay = 0;
                    exploreStep = (exploreStep + 1) % dirs.size();
                }
                return tapTile(steps, chosen, std::string("explore ") + dir);
            }
        }
        // Only the letters missing from --explore are tried here, in this fixed order. The turn
        // and its count stay as they are, so the chosen directions are tried first again at the
        // next move.
        for (const char dir : std::string("DLRU")) {
            if (dirs.find(dir) != std::string::npos) {
                continue;
            }
            if (const TileNode* chosen = farthest(diver, here, dir)) {
                return tapTile(steps, chosen, std::string("explore ") + dir + " (no other way)");
            }
        }
        // Kept to verbose runs, as it searches a path to every tile in view just for the message.
        if (options.verbose) {
            int open = 0, paths = 0;
            for (const TileNode& t : tilesInView(here)) {
                if (&t != here) {
                    ++open;
                    paths += diver.getPath(const_cast<TileNode*>(&t)).empty() ? 0 : 1;
                }
            }
            report("no way on: " + std::to_string(open) + " tiles in view, " +
                   std::to_string(paths) + " with a path; further actions " +
                   (diver.furtherActionsPending() ? "pending" : "none"));
        }
        // No tap and no wait, so the pilot looks again at the next frame, when the screen may have
        // changed.
        return steps;
    }

    const TileNode* farthest(game::Player& diver, TileNode* here, char dir) const {
        const TileNode* chosen = nullptr;
        double bestScore = -1e9;
        for (const TileNode& t : tilesInView(here)) {
            // The starting tile comes back from tilesInView without a view test, so both are
            // checked here.
            if (!inView(&t) || &t == here) {
                continue;
            }
            const double x = t.pos.x + Main::tileWidth / 2.0 - game::Game::viewPort->x;
            const double y = t.pos.y + Main::tileHeight / 2.0 - game::Game::viewPort->y;
            if (!clearOfHud(x, y)) {
                continue;
            }
            const int dc = column(&t) - column(here);
            const int dr = row(&t) - row(here);
            // Columns grow to the right and rows downwards, so up and left are the negated
            // differences. A letter other than D, U and L is taken as right.
            const int progress = dir == 'D' ? dr : dir == 'U' ? -dr : dir == 'L' ? -dc : dc;
            const int side = dir == 'D' || dir == 'U' ? std::abs(dc) : std::abs(dr);
            // At least one tile of progress is required, so a move never leads backwards or merely
            // sideways.
            if (progress < 1) {
                continue;
            }
            const std::vector<TileNode*> path = diver.getPath(const_cast<TileNode*>(&t));
            if (path.empty()) {
                continue;
            }
            int rock = 0;
            for (const TileNode* p : path) {
                rock += p->isSolid ? 1 : 0;
            }
            // Each tile of progress earns 4, each path tile costs 1, each rock 3 more and each
            // tile off the line a half. Five down through two rocks on a path of five gives 20 - 5
            // - 6 = 9, so four down in open water, 16 - 4 = 12, wins.
            const double score =
                progress * 4.0 - static_cast<double>(path.size()) - rock * 3.0 - side * 0.5;
            // Strictly greater, so of equal tiles the first one found stays. Null comes back when
            // no tile passed the tests.
            if (score > bestScore) {
                bestScore = score;
                chosen = &t;
            }
        }
        return chosen;
    }
    // Moves made since the turn last passed on to the next direction.
    int movesThisWay = 0;
};

} // namespace

int main(int argc, char** argv) {
    // With the signal ignored, a write beyond the file size limit fails with an error and does not
    // kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value. When there is none it returns false, the
        // branch's condition fails, and the option falls through the rest of the chain to usage().
        // It does its work inside the condition, which is why most branches are empty.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--seed" && value(options.seed)) {
        } else if (arg == "--data-home" && value(options.dataHome)) {
        } else if (arg == "--input" && value(options.input)) {
        } else if (arg == "--then" && value(options.then)) {
        } else if (arg == "--out" && value(options.out)) {
        } else if (arg == "--screenshot" && value(options.screenshot)) {
        } else if (arg == "--explore" && value(options.explore)) {
        } else if (arg == "--end" && value(options.end)) {
        } else if (arg == "--size" && value(options.size)) {
        } else if (arg == "--dive" && value(options.dive)) {
        } else if (arg == "--from" && value(text)) {
            options.from = std::atoi(text.c_str());
        } else if (arg == "--frames" && value(text)) {
            options.frames = std::atoi(text.c_str());
        } else if (arg == "--goals" && value(text)) {
            // Split at the commas: "chest,loot" gives two goals. The set drops a goal named twice.
            std::istringstream words(text);
            for (std::string goal; std::getline(words, goal, ',');) {
                options.goals.insert(goal);
            }
        } else if (arg == "--no-game-service") {
            options.noService = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            return usage();
        }
    }
    if (options.dataHome.empty() || options.out.empty()) {
        return usage();
    }

    // The program's own command line is rebuilt and goes through its own parsers, so the values
    // are read just as the binary reads them.
    std::vector<std::string> args = {"--headless", "--seed", options.seed, "--data-home",
                                     options.dataHome};
    if (options.noService) {
        args.push_back("--no-game-service");
    }
    if (!options.size.empty()) {
        args.insert(args.end(), {"--size", options.size});
    }
    if (!options.dive.empty()) {
        args.insert(args.end(), {"--dive", options.dive});
    }
    platform::LaunchOptions launch;
    app::GameOptions gameOptions;
    if (!app::takeGameOptions(args, gameOptions) || !platform::LaunchOptions::parse(args, launch)) {
        return usage();
    }
    // Seeded before the game starts, so that the start-up's draws come from the same sequence as
    // well.
    platform::random().seed(launch.seed);
    platform::render::install();

    platform::InputScript script;
    if (!options.input.empty()) {
        auto loaded = platform::InputScript::load(options.input);
        if (!loaded) {
            return 1;
        }
        script = std::move(*loaded);
    }
    platform::InputScript after;
    if (!options.then.empty()) {
        auto loaded = platform::InputScript::load(options.then);
        if (!loaded) {
            return 1;
        }
        after = std::move(*loaded);
    }

    // The program's own trace lines, kept for the report's counts.
    std::map<std::string, int> notable;
    // Declared outside the loop because the trace sink prints it; during the start-up it is 0.
    int tick = 0;
    // Set before the game starts, so that the start-up's lines are caught as well. The sink refers
    // to locals of main, which last as long as the process, since it leaves through _Exit.
    platform::setTraceSink([&notable, &options, &tick](const std::string& line) {
        // These two kinds of line are left out of the verbose output but still pass through the
        // search for fault words below.
        if (options.verbose && line.rfind("Turn state", 0) != 0 &&
            line.rfind("Sound channels", 0) != 0) {
            std::cerr << "frame " << tick << " trace: " << line << "\n";
        }
        for (const char* fault : {"FAILING SAFE", "not registered", "not recognised",
                                  "write failed", "Alert:", "missing"}) {
            if (line.find(fault) != std::string::npos) {
                // Keyed by the whole line, so a message that repeats is printed once at the end
                // with its count.
                ++notable[line];
            }
        }
    });

    // As main.cpp and the headless backend set the run up.
    launch.density = platform::LaunchOptions::HEADLESS_DENSITY;
    auto stage = platform::make<platform::Stage>(launch.width, launch.height);
    stage->setColor(0x4799E5);
    stage->setFrameRate(platform::DEFAULT_FRAME_RATE);
    stage->setStageSize(launch.width, launch.height);
    // Published once the density is filled in and before the game starts, so the start-up finds
    // the finished options.
    platform::LaunchOptions::setCurrent(launch);
    if (!app::startGame(*stage, launch, gameOptions)) {
        std::cerr << "playthrough-search: the game did not start\n";
        return app::exitStatus();
    }
    bool stopAsked = false;
    // The hook only sets a flag. The loop looks at it after the tick, so the frame that asked for
    // the end is finished first.
    platform::device().setQuitHook([&stopAsked] { stopAsked = true; });
    platform::ManualClock virtualClock;
    // From here on time moves only through advance() in the loop, one frame at a time, so the run
    // does not depend on how fast the machine is.
    platform::ClockScope useClock(virtualClock);
    platform::render::BackBuffer frame(1, 1);
    platform::render::TreeRenderer& renderer = platform::render::sharedRenderer();
    // Each rendering overwrites the same buffer, so after the loop it holds the last picture, the
    // one --screenshot writes.
    stage->renderHandler = [&](platform::Stage& s) { renderer.renderStage(s, frame); };

    Pilot pilot(options, *stage);
    std::vector<std::string> thenLines;
    // Kept apart from tick, which stands one past the end when the loop runs out: after 6000
    // frames tick is 6001 and this is 6000.
    int last = 0;
    for (tick = 1; tick <= options.frames; ++tick) {
        last = tick;
        // The order within a frame is the given steps, the steps after the dive, the pilot's look,
        // the tick, and then the clock. The pilot therefore decides after the given steps of the
        // same frame have been delivered.
        for (const InputStep& step : script.stepsAt(tick)) {
            platform::StageInput::deliver(*stage, step);
        }
        // With the dive gone at frame 500, step 1 of --then is delivered at 501. The written
        // script adds the same offset, so both must change together.
        if (pilot.diveEnded > 0 && tick > pilot.diveEnded) {
            for (const InputStep& step : after.stepsAt(tick - pilot.diveEnded)) {
                platform::StageInput::deliver(*stage, step);
            }
        }
        for (const InputStep& step : pilot.decide(tick)) {
            platform::StageInput::deliver(*stage, step);
        }
        stage->tick();
        // Milliseconds of one frame, 40 at 25 frames a second. The default rate stands in for one
        // that is not positive and would break the division.
        virtualClock.advance(
            1000.0 / (stage->frameRate() > 0 ? stage->frameRate() : platform::DEFAULT_FRAME_RATE));
        if (stopAsked) {
            break;
        }
    }

    using Stats = utils::PlayerStats;
    std::ostringstream summary;
    // Without statistics the summary stays empty and only the frame numbers are printed.
    if (Main::playerStats) {
        summary << "chests " << Main::playerStats->thisDive(Stats::NORMAL_CHESTS_OPENED)
                << ", locked chests " << Main::playerStats->thisDive(Stats::LOCKED_CHESTS_OPENED)
                << ", loot " << Main::playerStats->thisDive(Stats::LOOT_ITEMS_COLLECTED)
                << ", shots "
                << Main::playerStats->thisDive(Stats::PLAYER_NORMAL_HITS) +
                       Main::playerStats->thisDive(Stats::PLAYER_CRITICAL_HITS) +
                       Main::playerStats->thisDive(Stats::PLAYER_MISSES)
                << ", creatures defeated "
                << Main::playerStats->thisDive(Stats::CREATURES_DEFEATED).size() << ", blocks "
                << Main::playerStats->thisDive(Stats::BLOCKS_MINED);
    }
    std::cout << "frames " << last << ", dive handed over at " << pilot.diveEnded << "; "
              << summary.str() << "\n";
    for (const auto& [line, n] : notable) {
        std::cout << n << " x " << line << "\n";
    }

    // The script: the given steps, the pilot's taps, the steps after the dive moved to their
    // frames, in frame order.
    std::vector<std::pair<int, std::string>> all;
    // Copies a script as text with its frames moved: with an offset of 500, "12 tap 480 320"
    // becomes "512 tap 480 320". What follows the frame number is kept as it was written.
    auto addFile = [&all](const std::string& path, int offset) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            int f = 0;
            std::string rest;
            // A line that does not start with a number, such as an empty one, is left out of the
            // result.
            if (!(words >> f)) {
                continue;
            }
            std::getline(words, rest);
            all.emplace_back(f + offset, std::to_string(f + offset) + rest);
        }
    };
    if (!options.input.empty()) {
        addFile(options.input, 0);
    }
    for (const std::string& line : pilot.lines) {
        // atoi stops at the space after the frame number, so "107 tap 480 320" sorts at 107.
        all.emplace_back(std::atoi(line.c_str()), line);
    }
    // If the dive was never handed over, these steps were not played in this run and do not belong
    // in the script.
    if (!options.then.empty() && pilot.diveEnded > 0) {
        addFile(options.then, pilot.diveEnded);
    }
    // The sort must be stable: lines of the same frame keep their order, so a press stays ahead of
    // its release.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ofstream out(options.out);
    for (const auto& [f, line] : all) {
        out << line << "\n";
    }
    // Closed by hand, because _Exit runs no destructors and would lose what is still in the
    // stream's buffer.
    out.close();
    if (!options.screenshot.empty()) {
        frame.writePng(options.screenshot);
    }
    // The game is stopped before waiting for the store's writes, so what it saves while stopping
    // is waited for as well.
    app::stopGame(*stage);
    platform::LocalStore::waitForWrites();
    // _Exit flushes nothing, so the C streams, through which std::cout goes by default, are
    // emptied here.
    std::fflush(nullptr);
    // Leaves without running the destructors of locals or statics. The status is 0 whether or not
    // the goals were met; the summary line tells what was reached.
    std::_Exit(0);
}
