// The screen machinery frame by frame: immediate and delayed moves, the stack, the outgoing
// slot, the pop-up slot, what is relayed when, and screens disposed from their own handlers.
#include "ScreenWorld.h"

using namespace screentest;
using vorn::framework::ScreenEvent;

namespace {
using Lines = std::vector<std::string>;
}

// Each forward move pushes the name being left, even when there is none. The first move therefore
// leaves an entry without a name, which `stackText` prints as "-".
TEST_F(ScreenWorld, TheFirstScreenLeavesOneEmptyEntryOnTheStack) {
    EXPECT_EQ(app->screen(), nullptr);
    EXPECT_EQ(app->currScreenName(), std::nullopt);
    app->gotoScreen("menu.Alpha");
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->phrase, "Alpha");
    EXPECT_EQ(app->currScreenName(), "menu.Alpha");
    EXPECT_EQ(stackText(), "-");
    EXPECT_EQ(app->prevScreenName(), std::nullopt);

    app->gotoScreen("menu.Beta");
    // Now the entry on top is the screen just left, and that is what `prevScreenName` reports.
    EXPECT_EQ(stackText(), "- menu.Alpha");
    EXPECT_EQ(app->prevScreenName(), "menu.Alpha");
    // A move with nesting off pops one entry; popping an empty stack leaves it empty.
    app->gotoScreen("menu.Alpha", false);
    // Going back removes "menu.Alpha" and does not push "menu.Beta", the screen being left. The
    // two moves after it remove the "-" and then find the stack empty.
    EXPECT_EQ(stackText(), "-");
    app->gotoScreen("menu.Gamma", false);
    EXPECT_EQ(stackText(), "");
    app->gotoScreen("menu.Beta", false);
    EXPECT_EQ(stackText(), "");
    // No name comes back for an empty stack, just as for an unnamed entry, so callers cannot tell
    // the two apart by this value.
    EXPECT_EQ(app->prevScreenName(), std::nullopt);
    // The old screen goes before the new one is made.
    EXPECT_EQ(lives(), (Lines{"new Alpha nesting", "dispose Alpha", "new Beta nesting",
                              "dispose Beta", "new Alpha back", "dispose Alpha", "new Gamma back",
                              "dispose Gamma", "new Beta back"}));
    // gotoScreen never plays an out animation and never raises "Screen out".
    for (const auto& line : heard) {
        EXPECT_EQ(line.find("Screen out"), std::string::npos) << line;
    }
    // Screens are added on top of everything the application holds.
    EXPECT_EQ(app->getChildAt(app->numChildren() - 1), app->screen());
}

TEST_F(ScreenWorld, AConstructorsEventIsLostAndOneRaisedWhileAddedComesBeforeScreenInit) {
    app->gotoScreen("menu.Alpha");
    // The full comparison is what proves the loss: an event raised in the constructor would be a
    // further line in front. The application starts listening between making the screen and adding
    // it, so the one raised while it is added is heard.
    EXPECT_EQ(heard, (Lines{"0 Button clicked Alpha added", "0 Screen init menu.Alpha"}));
    ticks(3);
    // The number in front is the tick at which the line was heard. The entrance animation
    // announces its end on the third.
    EXPECT_EQ(heard.back(), "3 Screen in Alpha");
}

TEST_F(ScreenWorld, ScreenInitFindsTheNewScreenInPlace) {
    std::string seen;
    // `hub` runs inside the move itself, so what it sees is noted in a string and checked after
    // `gotoScreen` returns.
    hub = [&](ScreenEvent& e) {
        if (e.type() == ScreenEvent::SCREEN_INIT) {
            auto* s = current();
            // A handler of "Screen init" may use the screen, its name and its place on the display
            // straight away, so all three must be set before the event is raised.
            seen = (s ? s->phrase : "none") + " " + app->currScreenName().value_or("none") + " " +
                   (s && s->parent() == app.get() ? "shown" : "not shown");
        }
    };
    app->gotoScreen("menu.Beta");
    EXPECT_EQ(seen, "Beta menu.Beta shown");
}

TEST_F(ScreenWorld, EightFrameTransitionShowsNoScreenForSevenTicksAndTheNewOneOnTheEighth) {
    // Starts from a current Alpha with empty logs and the tick count at 0, so every line and
    // number compared later belongs to this test.
    startOnAlpha();
    // Keeps the old screen reachable once the application has let go of it, for the checks on its
    // disposal.
    auto alpha = app->screen();
    app->transitionToScreen("menu.Beta", true, 8);
    // The out animation starts with the call, but Beta is not made yet. Making it is what the
    // delay holds back.
    EXPECT_EQ(lives(), (Lines{"out Alpha nesting"}));
    EXPECT_EQ(app->screen(), nullptr);
    EXPECT_EQ(app->outMenuScreen(), alpha);
    EXPECT_TRUE(app->transitionWaiting());
    // While the move waits, the name and the stack still describe Alpha although there is no
    // current screen. A name from `currScreenName` is therefore no proof that `screen()` is set.
    for (int t = 1; t <= 7; ++t) {
        ticks(1);
        EXPECT_EQ(app->screen(), nullptr) << "tick " << t;
        EXPECT_EQ(app->currScreenName(), "menu.Alpha") << "tick " << t;
        EXPECT_EQ(stackText(), "-") << "tick " << t;
    }
    ticks(1);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->phrase, "Beta");
    EXPECT_EQ(app->currScreenName(), "menu.Beta");
    EXPECT_EQ(stackText(), "- menu.Alpha");
    EXPECT_FALSE(app->transitionWaiting());
    // Both screens are shown while the old one finishes leaving, the new one on top.
    EXPECT_EQ(alpha->parent(), app.get());
    EXPECT_EQ(app->getChildAt(app->numChildren() - 1), app->screen());

    ticks(2);
    // Alpha's exit takes 10 ticks from the call, and Beta was made on the eighth, so the two
    // overlap for 2 ticks. The exit is what empties the outgoing slot and disposes Alpha.
    EXPECT_EQ(heard, (Lines{"8 Button clicked Beta added", "8 Screen init menu.Beta",
                            "10 Screen out Alpha"}));
    EXPECT_EQ(app->outMenuScreen(), nullptr);
    EXPECT_TRUE(alpha->isDisposed());
    EXPECT_EQ(alpha->parent(), nullptr);
    EXPECT_EQ(lives(), (Lines{"out Alpha nesting", "new Beta nesting", "dispose Alpha"}));
}

TEST_F(ScreenWorld, DelaysOfZeroOrLessAndMovesWithoutACurrentScreenGoAtOnce) {
    // No screen yet: the delay is ignored.
    app->transitionToScreen("menu.Alpha", true, 8);
    ASSERT_NE(current(), nullptr);
    EXPECT_FALSE(app->transitionWaiting());
    // A delay of 0 goes from Alpha to Beta and -3 from Beta to Gamma, both within the call. The
    // old screen still moves to the outgoing slot and plays its exit, which sets this apart from
    // `gotoScreen`, where it is disposed at once.
    for (int delay : {0, -3}) {
        auto before = app->screen();
        app->transitionToScreen(delay == 0 ? "menu.Beta" : "menu.Gamma", true, delay);
        ASSERT_NE(app->screen(), nullptr) << delay;
        EXPECT_NE(app->screen(), before) << delay;
        EXPECT_EQ(app->outMenuScreen(), before) << delay;
    }
    // After unloadMenu there is no current screen either.
    app->unloadMenu();
    // `unloadMenu` has emptied the stack, and going back with nothing to remove keeps it empty.
    app->transitionToScreen("menu.Alpha", false, 8);
    EXPECT_NE(app->screen(), nullptr);
    EXPECT_EQ(stackText(), "");
}

TEST_F(ScreenWorld, LeavingScreensButtonsGoDeadButItsNoticesStillArrive) {
    startOnAlpha();
    // Taken before the move, as `current()` finds nothing during the delay and Alpha must still be
    // told to raise events.
    auto alpha = std::dynamic_pointer_cast<TestScreen>(app->screen());
    app->transitionToScreen("menu.Beta", true, 8);
    // The click and the mouse-over leave no line. If a leaving screen's buttons still worked, a
    // late click could ask for another move while this one waits. The three notices carry on and
    // keep their param, as in "Alpha window / 3".
    alpha->click("Alpha help");
    alpha->raise(ScreenEvent::BUTTON_OVER, "Alpha over");
    alpha->raise(ScreenEvent::SCREEN_IN, "Alpha late in");
    alpha->raise(ScreenEvent::SCREEN_REVEAL, "Alpha reveal");
    alpha->raise(ScreenEvent::SCREEN_TRIGGER_WINDOW, "Alpha window", "3");
    EXPECT_EQ(heard, (Lines{"0 Screen in Alpha late in", "0 Screen reveal Alpha reveal",
                            "0 Screen trigger window Alpha window / 3"}));
}

TEST_F(ScreenWorld, RelayedEventsAreFreshCopiesWithTypeNameAndParam) {
    startOnAlpha();
    // Only addresses are kept. They are compared, never followed, as the copies may be gone once
    // the raise has returned.
    std::vector<const platform::Event*> seen;
    hub = [&](ScreenEvent& e) {
        seen.push_back(&e);
        // Listeners hear the copy on the application and not on the screen, so one listener there
        // serves every screen that comes and goes.
        EXPECT_EQ(e.currentTarget(), app.get());
        EXPECT_FALSE(e.bubbles());
    };
    ScreenEvent original(ScreenEvent::BUTTON_CLICKED, "Suit screen buy now", "Not enough coins");
    current()->dispatchEvent(original);
    EXPECT_EQ(heard, (Lines{"0 Button clicked Suit screen buy now / Not enough coins"}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0], &original);
    // Events of other types, and plain events of relayed types, are heard as screen events too.
    current()->dispatchEvent(ScreenEvent::BUTTON_CLICKED);
    current()->dispatchEvent("Anim done");
    // A plain event of a relayed type arrives as a screen event with an empty name, hence the
    // space at the end. "Anim done" is not a relayed type and adds nothing, so the count stops at
    // 2.
    EXPECT_EQ(heard.back(), "0 Button clicked ");
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ScreenWorld, ASecondTransitionDuringTheDelayGoesAtOnceAndTheWaitingOneStillFollows) {
    startOnAlpha();
    app->transitionToScreen("menu.Beta", true, 8);
    ticks(3);
    // The second move neither cancels nor restarts the first. With the current screen already
    // gone, this one has nothing to wait for.
    app->transitionToScreen("menu.Gamma", true, 8);
    // No current screen: Gamma is made at once, and the stack is pushed for it.
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->phrase, "Gamma");
    EXPECT_EQ(stackText(), "- menu.Alpha");
    EXPECT_TRUE(app->transitionWaiting());
    // 3 and 5 make the 8 ticks of the first move. When it falls due it replaces whatever is
    // current then, so Gamma is pushed on the stack although it was Alpha that the move set out
    // from.
    ticks(5);
    // The waiting move makes Beta and disposes Gamma without an out animation.
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->phrase, "Beta");
    EXPECT_EQ(stackText(), "- menu.Alpha menu.Gamma");
    // There is no "out Gamma": a waiting move that falls due ends the current screen at once.
    // Alpha keeps the outgoing slot and finishes its own exit at tick 10.
    EXPECT_EQ(lives(), (Lines{"out Alpha nesting", "new Gamma nesting", "dispose Gamma",
                              "new Beta nesting"}));
    ticks(2);
    EXPECT_EQ(heard, (Lines{"3 Button clicked Gamma added", "3 Screen init menu.Gamma",
                            "6 Screen in Gamma", "8 Button clicked Beta added",
                            "8 Screen init menu.Beta", "10 Screen out Alpha"}));
}

TEST_F(ScreenWorld, AnEarlierLeavingScreenIsDisposedOnceWhenANewOneTakesTheOutgoingSlot) {
    startOnAlpha();
    auto alpha = app->screen();
    // Without further arguments the move has no delay: Beta is made at tick 0 while Alpha plays
    // its exit.
    app->transitionToScreen("menu.Beta");
    ticks(2);
    auto beta = app->screen();
    app->transitionToScreen("menu.Gamma");
    // There is one outgoing slot, so Beta can take it only after Alpha has been disposed, 8 ticks
    // before its exit would have ended.
    EXPECT_EQ(app->outMenuScreen(), beta);
    EXPECT_TRUE(alpha->isDisposed());
    // Runs to tick 22, past tick 10 where Alpha would have signalled and tick 12 where Beta does,
    // 10 after its own start. Beta has no "Screen in" either, as it left on tick 2 and would have
    // raised it on 3.
    ticks(20);
    // Alpha never signals after its disposal; Beta's exit ends Beta.
    EXPECT_EQ(heard, (Lines{"0 Button clicked Beta added", "0 Screen init menu.Beta",
                            "2 Button clicked Gamma added", "2 Screen init menu.Gamma",
                            "5 Screen in Gamma", "12 Screen out Beta"}));
    EXPECT_EQ(lives(), (Lines{"out Alpha nesting", "new Beta nesting", "dispose Alpha",
                              "out Beta nesting", "new Gamma nesting", "dispose Beta"}));
}

TEST_F(ScreenWorld, APopUpsScreenOutEndsALeavingScreenBeforeItIsRelayed) {
    startOnAlpha();
    auto alpha = app->screen();
    app->transitionToScreen("menu.Beta");
    app->showPopUp("menu.AlertPopUp");
    EXPECT_EQ(app->getChildAt(app->numChildren() - 1), app->popUp());
    std::string atExit;
    // The state is read while the event is being heard, since afterwards it could not be told
    // whether the clean-up came before or after the relay.
    hub = [&](ScreenEvent& e) {
        if (e.type() == ScreenEvent::SCREEN_OUT) {
            atExit = std::string(alpha->isDisposed() ? "disposed" : "alive") + " " +
                     (app->outMenuScreen() ? "slot full" : "slot empty") + " " +
                     (alpha->parent() ? "shown" : "gone");
        }
    };
    // Any "Screen out" ends the leaving screen, whoever raised it. The pop-up closes in 2 ticks,
    // so Alpha is cut short well before its own 10.
    popUp()->close();
    ticks(2);
    EXPECT_EQ(atExit, "disposed slot empty gone");
    // Long enough for tick 10 to pass, which shows that Alpha's exit never comes as a second
    // "Screen out".
    ticks(15);
    EXPECT_EQ(heard, (Lines{"0 Button clicked Beta added", "0 Screen init menu.Beta",
                            "2 Screen out Alert popup / Ok", "3 Screen in Beta"}));
    // The pop-up stays in its slot until the hub clears it.
    ASSERT_NE(popUp(), nullptr);
    app->clearPopUps();
    EXPECT_EQ(app->popUp(), nullptr);
    EXPECT_EQ(lives(), (Lines{"out Alpha nesting", "new Beta nesting", "new Alert", "dispose Alpha",
                              "dispose Alert"}));
}

TEST_F(ScreenWorld, AScreenOutWithNothingLeavingIsOnlyRelayed) {
    startOnAlpha();
    // With the outgoing slot empty the event has nothing to end. The current screen that raised it
    // must not be taken for a leaving one.
    current()->raise(ScreenEvent::SCREEN_OUT, "Alpha", "Ok");
    EXPECT_EQ(heard, (Lines{"0 Screen out Alpha / Ok"}));
    EXPECT_FALSE(app->screen()->isDisposed());
}

TEST_F(ScreenWorld, ShowPopUpReplacesThePopUpSilently) {
    startOnAlpha();
    app->showPopUp("menu.AlertPopUp");
    auto first = app->popUp();
    first->dispatchEvent(ScreenEvent(ScreenEvent::BUTTON_CLICKED, "Alert ok").clone());
    // The closing has begun but no tick has passed, so the pop-up is replaced in the middle of its
    // animation.
    std::dynamic_pointer_cast<TestPopUp>(first)->close();
    app->showPopUp("menu.OtherPopUp");
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(popUp()->phrase, "Other");
    ticks(10);
    // The first pop-up's closing animation ended with it: its exit is never heard.
    EXPECT_EQ(heard, (Lines{"0 Button clicked Alert ok"}));
    EXPECT_EQ(lives(), (Lines{"new Alert", "dispose Alert", "new Other"}));
    // No "Screen init" for pop-ups, and the screen stays current.
    EXPECT_EQ(current()->phrase, "Alpha");
}

TEST_F(ScreenWorld, AChangeOfScreenDisposesThePopUpButTheDelayKeepsIt) {
    startOnAlpha();
    app->showPopUp("menu.AlertPopUp");
    app->transitionToScreen("menu.Beta", true, 8);
    // One tick short of the move, where the pop-up must still be shown and its buttons still
    // heard.
    ticks(7);
    ASSERT_NE(popUp(), nullptr) << "a pop-up stays while the move waits";
    popUp()->dispatchEvent(ScreenEvent(ScreenEvent::BUTTON_CLICKED, "Alert ok").clone());
    // The eighth tick carries out the move, and the pop-up goes with the screen it was shown over.
    ticks(1);
    EXPECT_EQ(app->popUp(), nullptr);
    EXPECT_EQ(heard, (Lines{"7 Button clicked Alert ok", "8 Button clicked Beta added",
                            "8 Screen init menu.Beta"}));
    app->showPopUp("menu.OtherPopUp");
    // Clears the pop-up, the screen, its name and the whole stack in one call, and leaves no name
    // to go back to.
    app->unloadMenu();
    EXPECT_EQ(app->popUp(), nullptr);
    EXPECT_EQ(app->screen(), nullptr);
    EXPECT_EQ(app->currScreenName(), std::nullopt);
    EXPECT_EQ(stackText(), "");
}

TEST_F(ScreenWorld, UnloadMenuDuringATransitionLeavesTheOutgoingScreenToTheNextScreenOut) {
    startOnAlpha();
    auto alpha = app->screen();
    app->transitionToScreen("menu.Beta");
    auto beta = app->screen();
    app->unloadMenu();
    EXPECT_TRUE(beta->isDisposed());
    // `unloadMenu` ends the current screen but leaves the outgoing slot alone, so Alpha stays on
    // the display until its exit ends on tick 10. Only then does the application hold no children.
    EXPECT_EQ(app->outMenuScreen(), alpha);
    EXPECT_EQ(alpha->parent(), app.get());
    ticks(10);
    EXPECT_TRUE(alpha->isDisposed());
    EXPECT_EQ(heard.back(), "10 Screen out Alpha");
    EXPECT_EQ(app->outMenuScreen(), nullptr);
    EXPECT_EQ(app->numChildren(), 0);
}

TEST_F(ScreenWorld, ScreensDisposedInsideTheirOwnHandlersStayValidUntilTheRaiseReturns) {
    // As the hub does it: the splash's exit shows the next screen, which disposes the splash
    // from inside the splash's own frame script; a pop-up's exit clears the pop-up.
    hub = [&](ScreenEvent& e) {
        // Each branch disposes the very object whose event is being handled. The application has
        // to keep it alive until the raise returns, or the code going back up through it would run
        // on freed memory.
        if (e.type() == ScreenEvent::SCREEN_OUT && e.name == "Alpha") {
            app->gotoScreen("menu.Beta");
        } else if (e.type() == ScreenEvent::SCREEN_OUT && e.name == "Alert popup") {
            app->clearPopUps();
        } else if (e.type() == ScreenEvent::BUTTON_CLICKED && e.name == "Beta quit") {
            app->unloadMenu();
        }
    };
    startOnAlpha();
    // Weak pointers here and below: a strong one would keep the screen alive by itself and hide
    // whether the application had let go.
    auto alpha = std::weak_ptr<Screen>(app->screen());
    // The design clip raises the exit on its own frame 15, with its out animation cut short.
    app->screen()->screenAsset->gotoAndPlay(15);
    // No tick has passed. The jump runs the frame's script, the exit climbs from clip to screen to
    // hub, `gotoScreen` disposes Alpha, and the last hold on it ends as the call returns.
    EXPECT_TRUE(alpha.expired()) << "nothing holds the splash once its raise has returned";
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->phrase, "Beta");

    app->showPopUp("menu.AlertPopUp");
    std::weak_ptr<Screen> alert = app->popUp();
    popUp()->close();
    ticks(2);
    EXPECT_EQ(app->popUp(), nullptr);
    EXPECT_TRUE(alert.expired());

    std::weak_ptr<Screen> beta = app->screen();
    // The same for a button: the click's handler unloads the screen that raised it.
    current()->click("Beta quit");
    EXPECT_TRUE(beta.expired());
    // A few more ticks let anything left over show itself. Each disposal is still listed once.
    ticks(3);
    EXPECT_EQ(lives(), (Lines{"dispose Alpha", "new Beta nesting", "new Alert", "dispose Alert",
                              "dispose Beta"}));
}

TEST_F(ScreenWorld, ACaretScriptOnTheDesignReachesTheScreenDirectly) {
    startOnAlpha();
    app->showPopUp("menu.CaretPopUp");
    ticks(2);
    // Heard exactly once: the script calls the screen itself, so the event must not also arrive by
    // way of the design clip.
    EXPECT_EQ(heard, (Lines{"2 Screen out Caret popup"}));
}

TEST_F(ScreenWorld, UnregisteredNamesWriteATraceLineAndChangeNothing) {
    startOnAlpha();
    app->showPopUp("menu.AlertPopUp");
    auto screen = app->screen();
    auto popUp = app->popUp();
    // Opened after the valid screen and pop-up are up, so it holds only the lines of the refused
    // calls.
    platform::TraceCapture traces;
    app->gotoScreen("menu.NoSuchScreen");
    // The name is checked before the delay starts. A refused move must not send Alpha into its
    // exit, as nothing would then come to replace it.
    app->transitionToScreen("menu.NoSuchScreen", true, 8);
    app->showPopUp("menu.NoSuchPopUp");
    // A pop-up name is no screen name, and the other way round.
    app->gotoScreen("menu.AlertPopUp");
    app->showPopUp("menu.Beta");
    // Two, one from each kind of move. Both refuse an unknown name with the same line.
    EXPECT_EQ(traces.count("Screen class not registered: menu.NoSuchScreen"), 2u);
    EXPECT_EQ(traces.count("Screen class not registered: menu.NoSuchPopUp"), 1u);
    EXPECT_EQ(traces.count("Screen class not registered: menu.AlertPopUp"), 1u);
    EXPECT_EQ(traces.count("Screen class not registered: menu.Beta"), 1u);
    EXPECT_EQ(app->screen(), screen);
    EXPECT_EQ(app->popUp(), popUp);
    EXPECT_FALSE(app->transitionWaiting());
    EXPECT_EQ(app->outMenuScreen(), nullptr);
    EXPECT_EQ(stackText(), "-");
    EXPECT_EQ(app->currScreenName(), "menu.Alpha");
    // "new Alert" stems from the set-up. There is no "out Alpha" and no disposal, so the refused
    // calls touched neither the screen nor the pop-up.
    EXPECT_EQ(lives(), (Lines{"new Alert"}));
    EXPECT_TRUE(heard.empty());
}
