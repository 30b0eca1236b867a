// Frame scripts from the library: targets up the tree, event classes, sounds, and the timing of
// a screen clip's exit signal.
#include "ClipWorld.h"

#include "platform/clips/ClipEventRegistry.h"
#include "platform/display/Sprite.h"
#include "platform/files/AppFiles.h"

#include <fstream>
#include <sstream>

using namespace platform;
using cliptest::ClipWorld;

namespace {

// Stands in for the framework's screen event: a name and a param.
class TestScreenEvent : public Event {
public:
    // In the initialiser of param the outer name is the member and the inner one the argument.
    // Both texts are taken by value and moved, so callers may pass temporaries.
    TestScreenEvent(std::string type, std::string param)
        : Event(std::move(type), false), param(std::move(param)) {}
    // Copies the whole derived object, so the copy keeps its param and a cast back to
    // TestScreenEvent still succeeds.
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<TestScreenEvent>(*this);
    }
    std::string param;
};

// The registry is shared by the whole program, so it is reset both on entry and on exit. Tests
// create this before their ClipWorld; locals are destroyed in reverse order, so the event class
// stays registered for as long as the clips exist.
struct Registered {
    Registered() {
        ClipEventRegistry::reset();
        ClipEventRegistry::registerEventClass(
            "screenEvent", [](const std::vector<std::string>& fields) -> std::shared_ptr<Event> {
                // The text after the class name arrives split at its colons: "Screen in:Inner"
                // gives two fields and "only one field" gives one. Returning null refuses the
                // fields, and the refusal shows up as a trace line.
                if (fields.size() != 2) {
                    return nullptr;
                }
                return std::make_shared<TestScreenEvent>(fields[0], fields[1]);
            });
    }
    ~Registered() { ClipEventRegistry::reset(); }
};

// Reads the whole file in one go. A file that cannot be opened gives an empty text here, not an
// error.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(SALTVANE_FIXTURES_DIR) + "/clips/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each ^ climbs one parent, and ancestorEvent takes the number of levels instead. From Inner, one
// level is Middle, two are Outer and three are the stage, so six climb past the top and find no
// target.
const char* TARGETS = R"({"symbols": {
  "Inner": {"kind": "clip", "frames": 2, "scripts": {"2": [
     "stop", "event:self", "parentEvent:parent", "ancestorEvent:2:grand", "^^event:grand too",
     "^screenEvent:Screen in:Inner", "sound:menu forward", "^^^^^^event:nobody"]}},
  "Middle": {"kind": "clip", "frames": 1, "children": [{"name": "Inner", "symbol": "Inner"}]}
}})";

} // namespace

TEST(FrameScripts, EventsReachTheirTargetsUpTheTree) {
    Registered registered;
    ClipWorld world(TARGETS);
    // A plain Sprite without a timeline serves as the grandparent, which shows that an event's
    // target need not be a clip.
    auto outer = make<Sprite>();
    outer->setName("Outer");
    world.stage->addChild(outer);
    auto middle = world.library.createAs<MovieClip>("Middle");
    outer->addChild(middle);
    // The nested clip exists as soon as its parent is created, so listeners can be attached before
    // the first tick.
    auto inner = middle->getChildByNameAs<MovieClip>("Inner");
    ASSERT_NE(inner, nullptr);

    std::vector<std::string> heard;
    auto listen = [&](EventDispatcher& who, const std::string& name, const std::string& type) {
        who.addEventListener(
            type,
            [&heard, name, type](Event& e) {
                std::string line = name + " " + type;
                // Just the screen event carries a param; for plain events the cast gives null and
                // the line stays at name and type.
                if (auto* s = dynamic_cast<TestScreenEvent*>(&e)) {
                    line += " " + s->param;
                }
                heard.push_back(line);
            },
            ListenerOwner::strong());
    };
    listen(*inner, "inner", "self");
    listen(*middle, "middle", "parent");
    listen(*middle, "middle", "Screen in");
    listen(*outer, "outer", "grand");
    listen(*outer, "outer", "grand too");
    // Plain script events do not bubble: the outer sprite must not hear "parent".
    listen(*outer, "outer", "parent");

    TraceCapture capture;
    // The first tick shows frame 1 and the second enters frame 2. Its script begins with "stop",
    // yet the rest of the list still runs.
    world.ticks(2);
    // The order is that of the script list, not of the levels: "grand too" is sent before "Screen
    // in", although its target is higher up.
    EXPECT_EQ(heard, (std::vector<std::string>{"inner self", "middle parent", "outer grand",
                                               "outer grand too", "middle Screen in Inner"}));
    EXPECT_TRUE(capture.contains("Frame sound: menu forward")) << "no audio yet: a trace line";
    EXPECT_TRUE(capture.contains("Frame action has no target: ^^^^^^event:nobody in Inner"));

    // With a sound handler the id goes there instead.
    std::vector<std::string> sounds;
    ClipEventRegistry::setSoundHandler([&](const std::string& id) { sounds.push_back(id); });
    // The clip already stands on frame 2; going there again runs the frame's scripts once more.
    inner->gotoAndStop(2);
    EXPECT_EQ(sounds, std::vector<std::string>{"menu forward"});
}

// The two lines fail at different points: audioEvent has no registered class, while screenEvent
// has one whose function returns null for a single field.
TEST(FrameScripts, UnknownEventClassOrRefusedFieldsWriteATraceLine) {
    Registered registered;
    ClipWorld world(R"({"symbols": {"C": {"kind": "clip", "frames": 3, "scripts": {
        "2": ["audioEvent:play:boost 1b"], "3": ["screenEvent:only one field"]}}}})");
    auto clip = world.clip("C");
    TraceCapture capture;
    // A goto runs the target frame's scripts before it returns, so the trace is there without a
    // tick.
    clip->gotoAndStop(2);
    EXPECT_TRUE(capture.contains("Unknown frame event class: audioEvent"));
    clip->gotoAndStop(3);
    EXPECT_TRUE(capture.contains("Frame event refused: screenEvent"));
}

// Pins the delay between sending the clip to "topOut" and its signal. The same clip is sent out
// once between two ticks and once from a listener during a tick, because the two are counted
// differently.
TEST(FrameScripts, ScreenExitSignalComesOnTheTenthTickAfterGoingOut) {
    struct Case {
        const char* how;
        bool fromEnterFrame;
    };
    for (const Case& k : {Case{"between ticks", false}, Case{"inside ENTER_FRAME", true}}) {
        Registered registered;
        ClipWorld world(fixture("PauseFixture.json"));
        auto screen = make<Sprite>();
        world.stage->addChild(screen);
        auto design = world.library.createAs<MovieClip>("PauseFixture");
        ASSERT_NE(design, nullptr);
        screen->addChild(design);
        std::vector<int> heardOn;
        screen->addEventListener(
            "Screen out",
            [&](Event& e) {
                auto* s = dynamic_cast<TestScreenEvent*>(&e);
                // A failed ASSERT leaves this listener only, so nothing is recorded and the size
                // checks below fail as well.
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->param, "Pause screen exit");
                heardOn.push_back(world.tickCount);
            },
            ListenerOwner::strong());

        world.ticks(3);
        EXPECT_EQ(design->currentFrame(), 1) << "frame 1 stops the clip";
        design->gotoAndPlay("topIn");
        // Fifteen ticks are more than the way in needs, so the clip is at rest on frame 12 before
        // it is sent out.
        world.ticks(15);
        EXPECT_EQ(design->currentFrame(), 12);
        EXPECT_FALSE(design->isPlaying());

        int goneOutOn = 0;
        if (k.fromEnterFrame) {
            // ENTER_FRAME comes again with every tick. Without this flag the clip would be sent
            // back to "topOut" each time and would never get as far as its signal.
            bool done = false;
            design->addEventListener(
                Event::ENTER_FRAME,
                [&](Event&) {
                    if (!done) {
                        done = true;
                        goneOutOn = world.tickCount;
                        design->gotoAndPlay("topOut");
                    }
                },
                ListenerOwner::strong());
            world.ticks(40);
            // The tick of the goto counts as the first: it already moves the clip on.
            ASSERT_EQ(heardOn.size(), 1u) << k.how;
            // The tick with the goto counts as number 1. If that is tick 4, the signal is due on
            // tick 13, and 13 - 4 + 1 = 10.
            EXPECT_EQ(heardOn[0] - goneOutOn + 1, 10) << k.how;
        } else {
            design->gotoAndPlay("topOut");
            // No tick is running here, so the count holds the last finished one and the next is
            // number 1. If that is tick 18, the signal is due on 28, and no 1 is added.
            goneOutOn = world.tickCount;
            // Nine silent ticks, then one with the signal, fix the moment from both sides.
            for (int i = 1; i <= 9; ++i) {
                world.ticks(1);
                EXPECT_TRUE(heardOn.empty()) << k.how << ": too early, tick " << i;
            }
            world.ticks(1);
            ASSERT_EQ(heardOn.size(), 1u) << k.how;
            EXPECT_EQ(heardOn[0] - goneOutOn, 10) << k.how;
            // The clip rests on its last frame reached, and a hundred more ticks must not run that
            // frame's script again.
            world.ticks(100);
            EXPECT_EQ(heardOn.size(), 1u) << k.how << ": sent once";
        }
        EXPECT_EQ(design->currentFrame(), 23) << k.how;
        auto holder = design->getChildByName("Holder");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->y(), -300) << k.how << ": the tween ends on its keyframe";
    }
}

// A part placed by the timeline is heard by an ancestor before the frame's scripts run, and the
// listener may start a clip nested inside that part at once; that clip's scripts then drive
// clips above it by name and level: its grandparent's playhead, an event three levels up. This
// is how a held weapon fires as soon as it appears.
TEST(FrameScripts, APartHeardOnPlacementDrivesItsAncestorsFromInside) {
    // Charge sits in Gun, Gun in Hold and Hold in Body. Seen from Charge, "^^" is therefore Hold,
    // while level 3 and "^^^" both mean Body. Charge ends by going back to frame 1, ready to be
    // fired again.
    ClipWorld world(R"({"symbols": {
      "Charge": {"kind": "clip", "frames": 5, "labels": {"Fire": 2},
        "scripts": {"1": ["stop"], "3": ["^^gotoAndPlay:kick"], "4": ["ancestorEvent:3:init"],
                    "5": ["^^^event:done", "gotoAndStop:1"]}},
      "Gun": {"kind": "clip", "frames": 1, "children": [{"name": "Charge", "symbol": "Charge"}]},
      "Hold": {"kind": "clip", "frames": 4, "labels": {"kick": 2},
        "scripts": {"1": ["stop"], "4": ["stop"]},
        "children": [{"name": "Gun", "symbol": "Gun", "x": 0,
                      "keys": [{"frame": 2, "x": 6, "tween": "linear"}, {"frame": 4, "x": 0}]}]},
      "Body": {"kind": "clip", "frames": 3,
        "scripts": {"2": ["stop", "event:entered"]},
        "children": [{"name": "Hold", "symbol": "Hold", "frames": [2, 3]}]}
    }})");
    auto body = world.clip("Body");
    ASSERT_NE(body, nullptr);
    std::vector<std::string> order;
    std::shared_ptr<MovieClip> hold;
    std::shared_ptr<DisplayObject> gun;
    body->addEventListener(
        Event::ADDED,
        [&](Event& e) {
            auto* added = e.targetAs<DisplayObject>();
            order.push_back("added " + added->name());
            // ADDED bubbles up from whatever was placed below Body, so the name picks out the part
            // this test is about.
            if (added->name() != "Hold") {
                return;
            }
            // The event gives a plain pointer; sharedSelf turns it into an owning one that stays
            // valid after the listener returns.
            hold = std::dynamic_pointer_cast<MovieClip>(added->sharedSelf());
            auto held = hold->getChildByNameAs<MovieClip>("Gun");
            ASSERT_NE(held, nullptr);
            gun = held;
            // This runs while Body is still placing its children, before the "entered" event of
            // its own frame.
            held->getChildByNameAs<MovieClip>("Charge")->gotoAndPlay("Fire");
        },
        ListenerOwner::strong());
    for (const char* type : {"entered", "init", "done"}) {
        body->addEventListener(
            type, [&order, type](Event&) { order.push_back(type); }, ListenerOwner::strong());
    }
    TraceCapture traces;
    world.ticks(1); // frame 1
    world.ticks(1); // into frame 2: Hold is placed, then the frame's script runs
    // Stops the test before the two elements are read if fewer were recorded.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "added Hold");
    EXPECT_EQ(order[1], "entered");
    ASSERT_NE(hold, nullptr);
    auto charge = std::static_pointer_cast<MovieClip>(gun)->getChildByNameAs<MovieClip>("Charge");
    // The charge's frame 3 kicks the grandparent; the kick then plays on its own.
    std::vector<std::string> frames;
    for (int i = 0; i < 6; ++i) {
        // Each pair is taken before its tick, so the first shows the end of the placing tick:
        // Charge went to 2 and stepped on to 3, whose script sent Hold from 1 to 2. The next ticks
        // give 4:3 and then the end of both.
        frames.push_back(std::to_string(charge->currentFrame()) + ":" +
                         std::to_string(hold->currentFrame()));
        world.ticks(1);
    }
    EXPECT_EQ(frames[0], "3:2") << "sent to Fire before its own step, it moved on in that tick";
    EXPECT_EQ(frames[1], "4:3");
    EXPECT_EQ(order, (std::vector<std::string>{"added Hold", "entered", "init", "done"}));
    EXPECT_EQ(charge->currentFrame(), 1) << "waits for the next shot";
    EXPECT_EQ(hold->currentFrame(), 4) << "the kick ran to its stop";
    EXPECT_FALSE(hold->isPlaying());
    EXPECT_EQ(hold->getChildByName("Gun"), gun) << "a tweened part stays one object";
    EXPECT_EQ(gun->x(), 0);
    // The message is built only when the check fails, and then the list has a first line to show.
    EXPECT_TRUE(traces.lines().empty()) << traces.lines().front();
}
