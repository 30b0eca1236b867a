// The sound table and the effects: repeated ids, groups with a scripted random source, the
// effects mute, completion, the frame-script sound hook, and every way a play gives nothing.
#include "AudioWorld.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/clips/ClipEventRegistry.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "vorn/utils/AudioEvent.h"

using namespace audiotest;
using Ids = std::vector<std::string>;

TEST_F(AudioWorld, EntriesKnowTheirSourceAndARepeatedIdActsOnTheFirstEntry) {
    EXPECT_EQ(audio->entry("short")->assetSource, AudioManager::AUDIO_SOURCE_LIBRARY);
    EXPECT_EQ(audio->entry("music a")->assetSource, AudioManager::AUDIO_SOURCE_EXTERNAL);
    EXPECT_EQ(audio->entry("music a")->fadeLevel, 1.0);
    EXPECT_EQ(audio->entry("short")->volume, 1.0);
    EXPECT_EQ(audio->entry("long")->volume, 2.0);
    EXPECT_EQ(audio->entry("nothing"), nullptr);

    // The two entries differ in asset and volume, so the checks below can tell which one a play
    // used.
    audio->addAudioItem("dup", AudioManager::AUDIO_EFFECT, "SfxShort", 4);
    audio->addAudioItem("dup", AudioManager::AUDIO_EFFECT, "SfxLong", 3);
    auto first = audio->play("dup", 0, -0.5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->audioEntryRef->asset, "SfxShort");
    EXPECT_EQ(volumeOf(first), 4.0) << "volumes above 1 amplify";
    EXPECT_EQ(first->channelRef->soundTransform().pan, -0.5);
    // One call removes just the first entry with the id, which brings the second one within reach.
    audio->removeAudioItem("dup");
    auto second = audio->play("dup");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->audioEntryRef->asset, "SfxLong");
    EXPECT_TRUE(first->channelRef->isPlaying()) << "removing an entry does not stop its channels";
    audio->removeAudioItem("dup");
    EXPECT_EQ(audio->play("dup"), nullptr);
    audio->removeAudioItem("dup"); // nothing left: harmless
    // Both duplicates are gone, and the failed lookups and the extra removal have left the other
    // five entries alone.
    EXPECT_EQ(audio->audioItems().size(), 5u);
}

// The members share the range from 0 to 1 equally, in the order they were added. With two of them,
// 0.4999 * 2 is still below 1 and picks the first, while 0.5 * 2 reaches the second. A draw of
// exactly 1.0 would point past the end and must give the last member.
TEST_F(AudioWorld, GroupPicksComeFromTheInjectedRandomSource) {
    audio->addAudioItem("pop 1", AudioManager::AUDIO_EFFECT, "SfxShort");
    audio->addAudioItem("pop 2", AudioManager::AUDIO_EFFECT, "SfxLong");
    audio->createGroup("poke");
    audio->addItemToGroup("poke", "pop 1");
    audio->addItemToGroup("poke", "pop 2");
    struct Case {
        double draw;
        const char* picked;
    };
    for (Case c : {Case{0.0, "pop 1"}, Case{0.4999, "pop 1"}, Case{0.5, "pop 2"},
                   Case{0.9999, "pop 2"}, Case{1.0, "pop 2"}}) {
        draws = {c.draw};
        audio->triggerGroup("poke", 0.25);
        // A new channel goes to the back of the list, which is how the pick is found here. The
        // ASSERT keeps back() off an empty list.
        ASSERT_FALSE(audio->activeChannels().empty());
        EXPECT_EQ(idOf(audio->activeChannels().back()), c.picked) << c.draw;
        EXPECT_EQ(audio->activeChannels().back()->channelRef->soundTransform().pan, 0.25);
    }
    // A member listed twice fills two thirds of the range.
    audio->createGroup("splash");
    for (const char* id : {"pop 2", "pop 2", "pop 1"}) {
        audio->addItemToGroup("splash", id);
    }
    Ids picks;
    // With three members, 0.6 * 3 = 1.8 still falls on the second "pop 2", and 0.7 * 3 = 2.1 falls
    // on "pop 1".
    for (double d : {0.1, 0.4, 0.6, 0.7}) {
        draws = {d};
        audio->triggerGroup("splash");
        picks.push_back(idOf(audio->activeChannels().back()));
    }
    EXPECT_EQ(picks, (Ids{"pop 2", "pop 2", "pop 2", "pop 1"}));
    // A one-member group always plays that member.
    audio->createGroup("one");
    audio->addItemToGroup("one", "pop 1");
    draws = {0.99};
    audio->triggerGroup("one");
    EXPECT_EQ(idOf(audio->activeChannels().back()), "pop 1");
}

TEST_F(AudioWorld, MissingAndEmptyGroupsPlayNothing) {
    const auto before = audio->activeChannels().size();
    audio->triggerGroup("nobody");
    audio->addItemToGroup("nobody", "short"); // no such group: ignored
    // Triggered again to show that adding an item did not create the group.
    audio->triggerGroup("nobody");
    audio->createGroup("empty");
    audio->triggerGroup("empty");
    audio->createGroup("gone");
    audio->addItemToGroup("gone", "short");
    audio->removeGroup("gone");
    audio->triggerGroup("gone");
    // createGroup replaces a group with an empty one.
    audio->createGroup("again");
    audio->addItemToGroup("again", "short");
    audio->createGroup("again");
    audio->triggerGroup("again");
    EXPECT_EQ(audio->activeChannels().size(), before);
    EXPECT_TRUE(audio->groups().at("again").empty());
    EXPECT_TRUE(draws.empty());
}

TEST_F(AudioWorld, EffectsStoppedByTheMuteAreForgottenAndStayStopped) {
    auto one = audio->play("long", 5);
    auto two = audio->play("short", 5);
    auto music = audio->playMusic("music a");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(activeIds(), (Ids{"long", "short", "music a"}));

    // The mute stops the running effects and takes them off the list at once. It cannot leave that
    // to completion, because a stopped channel does not report any.
    audio->setMuteEffects(true);
    EXPECT_FALSE(one->channelRef->isPlaying());
    EXPECT_FALSE(two->channelRef->isPlaying());
    EXPECT_TRUE(music->channelRef->isPlaying()) << "the music has its own mute";
    EXPECT_EQ(activeIds(), (Ids{"music a"})) << "stopped effects never complete: not tracked";
    EXPECT_EQ(audio->play("short"), nullptr);
    EXPECT_EQ(audio->entry("long")->instance != nullptr, true) << "library sounds stay decoded";

    audio->setMuteEffects(false);
    // Two seconds of output give a stopped effect the chance to resume, which lifting the mute
    // must not cause. New plays work again.
    render(44100 * 2);
    EXPECT_FALSE(one->channelRef->isPlaying());
    EXPECT_FALSE(two->channelRef->isPlaying());
    auto three = audio->play("short");
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(three->channelRef->isPlaying());
}

TEST_F(AudioWorld, CompletedChannelsLeaveTheListAndFilesAreDroppedButEffectsKept) {
    auto effect = audio->play("short");
    auto music = audio->play("music b", 2);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    // Long enough for "short" to end, but not for the two rounds of "music b".
    render(441 + 10);
    EXPECT_EQ(activeIds(), (Ids{"music b"}));
    EXPECT_NE(audio->entry("short")->instance, nullptr);
    // The file's sound is held while its channel plays and is dropped on completion. The library
    // effect above keeps its decoded sound after it has ended.
    EXPECT_NE(audio->entry("music b")->instance, nullptr);
    render(2 * 22050);
    EXPECT_TRUE(audio->activeChannels().empty());
    EXPECT_EQ(audio->entry("music b")->instance, nullptr);
}

TEST_F(AudioWorld, StopMusicWorksOnAnyChannelAndLeavesTheMusicSlotsToItsCallers) {
    auto a = audio->playMusic("music a");
    // Lowered by hand so that the reset shows: stopMusic puts the entry's fade level back to 1.0,
    // and the level belongs to the entry, not to the channel.
    a->audioEntryRef->fadeLevel = 0.3;
    audio->stopMusic(a);
    EXPECT_FALSE(a->channelRef->isPlaying());
    EXPECT_EQ(a->audioEntryRef->fadeLevel, 1.0);
    EXPECT_EQ(audio->entry("music a")->instance, nullptr);
    // The slot still holds the stopped channel, so a caller of stopMusic has to replace or clear
    // it. A non-null currMusic() does not mean that music is playing.
    EXPECT_EQ(audio->currMusic(), a);
    EXPECT_TRUE(audio->activeChannels().empty());
    audio->stopMusic(nullptr);
    audio->stopMusic(a); // twice: harmless

    auto effect = audio->play("long");
    audio->stopMusic(effect);
    EXPECT_FALSE(effect->channelRef->isPlaying());
    // stopMusic drops the sound of a file, as for "music a" above, but keeps that of a library
    // entry.
    EXPECT_NE(audio->entry("long")->instance, nullptr);
    // A stopped channel never reports its completion.
    render(44100 + 10);
    EXPECT_TRUE(audio->activeChannels().empty());
}

// Four ways to get null: an id with no entry, a file with unusable content, a file that was not
// written here, and an entry whose asset is not in the library. None may leave a channel on the
// list.
TEST_F(AudioWorld, PlaysThatGiveNothingTrackNothing) {
    writeFile("broken.mp3", std::vector<std::uint8_t>(3000, 0x5A));
    audio->addExternalAudioItem("broken", AudioManager::AUDIO_MUSIC, "broken.mp3");
    audio->addExternalAudioItem("missing", AudioManager::AUDIO_MUSIC, "missing.mp3");
    audio->addAudioItem("no asset", AudioManager::AUDIO_EFFECT, "SfxNothing");
    platform::TraceCapture traces;
    EXPECT_EQ(audio->play("unknown"), nullptr);
    EXPECT_EQ(audio->play("broken"), nullptr);
    EXPECT_EQ(audio->play("missing"), nullptr);
    EXPECT_EQ(audio->play("no asset"), nullptr);
    EXPECT_TRUE(audio->activeChannels().empty());

    // A play that works comes first, so that there is a current channel and a duration for the
    // failing calls to act on.
    audio->playMusic("music a", 1);
    const double length = audio->musicDuration();
    // The old music is given up even though the new one cannot start: the slot becomes null and
    // "music a" leaves the active list, but the duration keeps its last value.
    EXPECT_EQ(audio->playMusic("broken"), nullptr);
    EXPECT_EQ(audio->currMusic(), nullptr);
    EXPECT_EQ(audio->musicDuration(), length);
    // With nothing to fade to, the state must be idle, not stuck in a fade.
    audio->musicFadeTo("missing");
    EXPECT_EQ(audio->currMusic(), nullptr);
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IDLE);
    EXPECT_TRUE(audio->activeChannels().empty());
}

TEST_F(AudioWorld, WhenEveryChannelIsBusyPlayGivesNothing) {
    std::size_t started = 0;
    // Endless plays keep their channels busy, so the loop ends when the mixer has none left. The
    // bound of 100 ends it if that limit should fail.
    while (audio->play("long", AudioManager::ENDLESS) != nullptr && started < 100) {
        ++started;
    }
    EXPECT_EQ(started, static_cast<std::size_t>(platform::SoundMixer::MAX_CHANNELS));
    // Each successful play is tracked once, so the list is as long as the mixer is full.
    EXPECT_EQ(audio->activeChannels().size(), started);
    platform::TraceCapture traces;
    EXPECT_EQ(audio->playMusic("music c"), nullptr);
    // The play failed for lack of a channel, not of a file, so the sound must not stay behind in
    // the entry.
    EXPECT_EQ(audio->entry("music c")->instance, nullptr) << "a file is held only while it plays";
}

TEST_F(AudioWorld, FrameScriptSoundsPlayThroughTheManagerUntilItIsDisposed) {
    platform::ClipEventRegistry::playSound("short");
    EXPECT_EQ(activeIds(), (Ids{"short"}));
    // Disposing empties the channel list and also detaches the manager from the frame-script hook,
    // so the next frame sound is just traced.
    audio->dispose();
    EXPECT_TRUE(audio->activeChannels().empty());
    platform::TraceCapture traces;
    platform::ClipEventRegistry::playSound("short");
    EXPECT_TRUE(traces.contains("Frame sound: short"));
    EXPECT_EQ(audio->play("short"), nullptr);
    // The fade timer has stopped with it.
    EXPECT_EQ(platform::Timer::runningCount(), 0);
}

TEST_F(AudioWorld, AClipAsksForASoundWithAnAudioEventOnItsParent) {
    // Registers the class behind the "^audioEvent" scripts used by the clip below.
    vorn::utils::AudioEvent::registerClipClass();
    platform::AssetLibrary library;
    ASSERT_TRUE(library.loadText(R"({"symbols": {"BoostClip": {"kind": "clip", "frames": 2,
        "scripts": {"2": ["stop", "^audioEvent:play:long", "^audioEvent:trigger group:poke"]}}}})",
                                 "audio-event.json"));
    auto stage = platform::make<platform::Stage>(960, 640);
    auto holder = platform::make<platform::Sprite>();
    stage->addChild(holder);
    holder->addChild(library.create("BoostClip"));
    // As the hub listens on a cut-scene: "play" plays the id; nobody listens for groups.
    std::vector<std::string> heard;
    holder->addEventListener(
        vorn::utils::AudioEvent::PLAY,
        [&](platform::Event& e) {
            auto* a = dynamic_cast<vorn::utils::AudioEvent*>(&e);
            // A fatal assertion leaves just this lambda, not the test, so a wrong event type shows
            // up again as a missing id in `heard`.
            ASSERT_NE(a, nullptr);
            heard.push_back(a->id);
            audio->play(a->id);
        },
        platform::ListenerOwner::strong());
    // Two ticks are enough to reach frame 2 and run its scripts. Its "stop" holds the clip there,
    // so "long" is heard once. The group event finds no listener and plays nothing.
    stage->tick();
    stage->tick();
    EXPECT_EQ(heard, (Ids{"long"}));
    EXPECT_EQ(activeIds(), (Ids{"long"}));
    stage->dispose();
}
