// The mixer's pinned behaviour, checked by rendering offline: offsets and loops, volume and pan,
// completion notices, channel limits and the global volume; and the mixer that keeps its own
// time where no device pulls from it.
#include "platform/audio/SoundMixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using namespace platform;

namespace {

// Each frame holds its own index, so rendered output tells which source frame it came from.
std::shared_ptr<Sound> indexSound(std::size_t frames) {
    // Counts from 1 so that frame 0 differs from silence. Sounds must stay within 100,000 frames,
    // or the values pass full scale and are clipped.
    PcmSamples s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        s[2 * i] = static_cast<float>(i + 1) / 100000.0f;
        s[2 * i + 1] = -static_cast<float>(i + 1) / 100000.0f;
    }
    return Sound::fromSamples(std::move(s), "index");
}

// With a flat wave, any change within the output comes from the mixer's gain and not from the
// sound.
std::shared_ptr<Sound> constantSound(std::size_t frames, float left, float right) {
    PcmSamples s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        s[2 * i] = left;
        s[2 * i + 1] = right;
    }
    return Sound::fromSamples(std::move(s), "constant");
}

std::vector<float> render(SoundMixer& mixer, std::size_t frames) {
    // The filler is far outside the range of samples, so a part of the buffer that the mixer left
    // unwritten would show.
    std::vector<float> out(frames * 2, 99.0f);
    mixer.render(out.data(), frames);
    return out;
}

// The inverse of indexSound for the left side: 0.02206 gives 2206, less one is frame 2205. Silence
// gives -1. It holds only for samples played alone at full volume.
long sourceIndex(float left) {
    return std::lround(left * 100000.0f) - 1;
}

// Counts notices from as many channels as listen() is given. The listeners point at this object,
// so it must stay where it is while they are attached; its own scope ties them to its lifetime.
struct CompletionCounter {
    int count = 0;
    ListenerScope scope;
    void listen(SoundChannel& channel) {
        channel.addEventListener(
            SoundChannel::SOUND_COMPLETE, [this](Event&) { ++count; }, scope);
    }
};

} // namespace

TEST(SoundMixer, EveryLoopRestartsAtTheStartOffset) {
    SoundMixer mixer;
    auto sound = indexSound(4410); // 100 ms
    auto channel = mixer.play(sound, 50, 3);
    ASSERT_NE(channel, nullptr);
    // 50 ms is 2,205 frames, which leaves 2,205 for each pass, source frames 2205 to 4409.
    const std::size_t loopFrames = 4410 - 2205;
    auto out = render(mixer, loopFrames * 3 + 500);
    for (std::size_t loop = 0; loop < 3; ++loop) {
        std::size_t at = loop * loopFrames;
        EXPECT_EQ(sourceIndex(out[2 * at]), 2205) << "loop " << loop;
        EXPECT_EQ(sourceIndex(out[2 * (at + loopFrames - 1)]), 4409) << "loop " << loop;
        EXPECT_FLOAT_EQ(out[2 * at + 1], -out[2 * at]);
    }
    // Nothing may follow the third pass, neither a fourth loop nor a leftover tail.
    for (std::size_t f = loopFrames * 3; f < loopFrames * 3 + 500; ++f) {
        ASSERT_EQ(out[2 * f], 0.0f) << "frame " << f;
        ASSERT_EQ(out[2 * f + 1], 0.0f);
    }
}

TEST(SoundMixer, LoopCountsZeroAndOneBothPlayOnce) {
    // Negative counts belong to the same rule: anything below one plays once. Frame 999 is then
    // the last to sound and frame 1000 is silent.
    for (int loops : {0, 1, -5}) {
        SoundMixer mixer;
        auto channel = mixer.play(indexSound(1000), 0, loops);
        auto out = render(mixer, 2000);
        EXPECT_EQ(sourceIndex(out[2 * 999]), 999) << loops;
        EXPECT_EQ(out[2 * 1000], 0.0f) << loops;
    }
}

TEST(SoundMixer, EndlessLoopNeverCompletesAndPositionWraps) {
    SoundMixer mixer;
    CompletionCounter done;
    auto channel = mixer.play(indexSound(441), 5, SoundMixer::ENDLESS); // 10 ms, offset 5 ms
    done.listen(*channel);
    // Goes through 204,800 frames with a pump after each block, so a wrongly raised completion
    // would have many chances to be delivered.
    for (int block = 0; block < 200; ++block) {
        render(mixer, 1024);
        mixer.pump();
    }
    EXPECT_EQ(done.count, 0);
    EXPECT_TRUE(channel->isPlaying());
    // 5 ms is 220.5 frames, rounded to 221, so each loop plays frames 221..440.
    double expected = (221 + (200 * 1024) % 220) * 1000.0 / 44100.0;
    // 204,800 modulo 220 is 200, so the channel stands at frame 421, about 9.546 ms. The position
    // is a place in the sound, not the time played.
    EXPECT_NEAR(channel->position(), expected, 1e-6);
}

TEST(SoundMixer, VolumeAndPanScaleEachSide) {
    // The expected value is the sample times the volume times the pan's gain for that side, then
    // clipped. Pan takes away from the far side and never adds to the near one: at -0.5 the left
    // stays 0.3 and the right is halved to -0.35.
    struct Case {
        SoundTransform transform;
        float left, right;
    };
    const Case cases[] = {
        {{1.0, 0.0}, 0.3f, -0.7f},   {{2.0, 0.0}, 0.6f, -1.0f}, // doubled, right clipped
        {{0.5, 0.0}, 0.15f, -0.35f}, {{1.0, -1.0}, 0.3f, 0.0f}, // pan left silences right
        {{1.0, 1.0}, 0.0f, -0.7f},   {{1.0, -0.5}, 0.3f, -0.35f},
        {{4.0, 1.0}, 0.0f, -1.0f},   {{0.0, 0.0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // A new mixer for each case, or the sounds of earlier cases would be added in.
        SoundMixer mixer;
        mixer.play(constantSound(1000, 0.3f, -0.7f), 0, 1, c.transform);
        auto out = render(mixer, 1000);
        // Frame 0 is checked too: a transform given at the start applies at once, without the
        // glide that a later change gets.
        for (std::size_t f = 0; f < 1000; f += 97) {
            EXPECT_FLOAT_EQ(out[2 * f], c.left) << c.transform.volume << " " << c.transform.pan;
            EXPECT_FLOAT_EQ(out[2 * f + 1], c.right)
                << c.transform.volume << " " << c.transform.pan;
        }
    }
}

TEST(SoundMixer, SumsChannelsAndClipsTheSumAtFullScale) {
    SoundMixer mixer;
    mixer.play(constantSound(100, 0.6f, -0.6f));
    mixer.play(constantSound(100, 0.6f, 0.2f));
    auto out = render(mixer, 100);
    // The left sum of 1.2 is held at 1.0; the right sum, -0.6 + 0.2, needs no clipping. Clipping
    // limits the sum and not the single channels.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -0.4f);
}

TEST(SoundMixer, TransformChangeOnAPlayingChannelGlidesWithoutAStep) {
    SoundMixer mixer;
    auto channel = mixer.play(constantSound(10000, 0.5f, 0.5f));
    render(mixer, 100);
    channel->setSoundTransform({0.0, 0.0});
    // Reading the transform gives the new setting at once, while the gain heard is still on its
    // way there.
    EXPECT_DOUBLE_EQ(channel->soundTransform().volume, 0.0);
    auto out = render(mixer, 1000);
    float largestStep = 0;
    for (std::size_t f = 1; f < 1000; ++f) {
        // Compares the left side of neighbouring frames. An abrupt change would be a step of 0.5;
        // staying under 0.01 spreads it over more than 50 frames.
        largestStep = std::max(largestStep, std::fabs(out[2 * f] - out[2 * f - 2]));
    }
    EXPECT_LT(largestStep, 0.01f);
    EXPECT_GT(out[0], 0.4f);
    // The glide has to arrive at exact zero, not just close to it, within these 1,000 frames.
    EXPECT_EQ(out[2 * 999], 0.0f);
}

TEST(SoundMixer, CompletionComesOnceAfterTheLastLoop) {
    SoundMixer mixer;
    CompletionCounter done;
    auto channel = mixer.play(indexSound(1000), 0, 3);
    done.listen(*channel);
    double positionAtEvent = -1;
    // Reads the position inside the notice, since listeners may ask for it there. The handler
    // refers to the local channel, which outlives the pumps below.
    channel->addEventListener(
        SoundChannel::SOUND_COMPLETE, [&](Event&) { positionAtEvent = channel->position(); },
        done.scope);
    std::size_t rendered = 0;
    // Pumps after each block up to frame 2,900, so the ends of the first and second loops, at
    // 1,000 and 2,000, are shown to raise nothing.
    while (rendered < 2900) {
        render(mixer, 100);
        rendered += 100;
        mixer.pump();
        ASSERT_EQ(done.count, 0) << "completed early after " << rendered;
    }
    render(mixer, 100); // the third loop ends at 3000
    EXPECT_EQ(done.count, 0) << "never from render, only from pump";
    mixer.pump();
    EXPECT_EQ(done.count, 1);
    // At the end the position is the sound's length, about 22.68 ms, and not the three loops added
    // up.
    EXPECT_NEAR(positionAtEvent, 1000 * 1000.0 / 44100.0, 1e-9);
    EXPECT_FALSE(channel->isPlaying());
    // Further rendering and pumping must not repeat the notice, and the channel's slot has to be
    // free again.
    render(mixer, 5000);
    mixer.pump();
    mixer.pump();
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(mixer.busyChannels(), 0);
}

TEST(SoundMixer, CompletionReachesListenersOfAChannelTheGameLetGo) {
    SoundMixer mixer;
    int count = 0;
    ListenerScope scope;
    {
        // The only reference held here goes at the end of this block, so the mixer itself must
        // keep the channel and its listeners until the notice is out.
        auto channel = mixer.play(indexSound(100));
        channel->addEventListener(
            SoundChannel::SOUND_COMPLETE, [&](Event&) { ++count; }, scope);
    }
    render(mixer, 200);
    mixer.pump();
    EXPECT_EQ(count, 1);
}

TEST(SoundMixer, StoppingRaisesNoCompletion) {
    SoundMixer mixer;
    CompletionCounter done;
    auto playing = mixer.play(indexSound(1000));
    auto ended = mixer.play(indexSound(100));
    done.listen(*playing);
    done.listen(*ended);
    render(mixer, 500); // `ended` has played out, but pump has not reported it yet
    double at = playing->position();
    EXPECT_NEAR(at, 500 * 1000.0 / 44100.0, 1e-9);
    playing->stop();
    // Stopping between the end of the sound and the next pump withdraws a notice that was already
    // due.
    ended->stop();
    // A second stop has to change nothing, least of all the position, which stays where the first
    // one caught it.
    playing->stop();
    EXPECT_DOUBLE_EQ(playing->position(), at);
    EXPECT_FALSE(playing->isPlaying());
    auto out = render(mixer, 2000);
    mixer.pump();
    EXPECT_EQ(done.count, 0);
    // The stop fades over 5 ms instead of cutting the wave.
    EXPECT_NE(out[0], 0.0f);
    // 5 ms is about 220 frames, so frame 300 is well past the fade.
    EXPECT_EQ(out[2 * 300], 0.0f);
    EXPECT_EQ(mixer.busyChannels(), 0);
}

TEST(SoundMixer, ThirtyTwoChannelsThenNoneUntilOneFrees) {
    SoundMixer mixer;
    auto sound = constantSound(44100, 0.01f, 0.01f);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < SoundMixer::MAX_CHANNELS; ++i) {
        channels.push_back(mixer.play(sound));
        ASSERT_NE(channels.back(), nullptr) << i;
    }
    TraceCapture traces;
    EXPECT_EQ(mixer.play(sound), nullptr);
    EXPECT_TRUE(traces.contains("Sound channels all busy"));
    // A stopped channel holds its slot until its fade has been rendered, so stop() followed at
    // once by play() can still find the mixer full.
    channels[7]->stop();
    EXPECT_EQ(mixer.play(sound), nullptr) << "still fading out";
    // 256 frames cover the fade of about 220. Rendering alone gives the slot back here, with no
    // call to pump().
    render(mixer, 256);
    EXPECT_NE(mixer.play(sound), nullptr);
}

TEST(SoundMixer, StartOffsetPastTheEndPlaysNothingAndCompletes) {
    SoundMixer mixer;
    CompletionCounter done;
    // The sound lasts 10 ms and the offset is 500 ms, so there is nothing to repeat. The channel
    // must end even with an endless loop count, or it would hold its slot for good.
    auto channel = mixer.play(indexSound(441), 500, SoundMixer::ENDLESS);
    ASSERT_NE(channel, nullptr);
    done.listen(*channel);
    auto out = render(mixer, 100);
    EXPECT_EQ(out[0], 0.0f);
    mixer.pump();
    EXPECT_EQ(done.count, 1);
}

TEST(SoundMixer, GlobalVolumeScalesTheOutputAndMutes) {
    SoundMixer mixer;
    mixer.play(constantSound(20000, 0.4f, -0.4f));
    // A change of the global volume glides as a channel's does: frame 1 is still between 0.39 and
    // 0.4, and frame 999 has settled at 0.4 * 0.5 = 0.2.
    mixer.setVolume(0.5);
    EXPECT_DOUBLE_EQ(mixer.volume(), 0.5);
    auto out = render(mixer, 1000);
    EXPECT_FLOAT_EQ(out[2 * 999], 0.2f);
    EXPECT_FLOAT_EQ(out[2 * 999 + 1], -0.2f);
    EXPECT_LT(out[2], 0.4f);
    EXPECT_GT(out[2], 0.39f);
    mixer.setVolume(0);
    out = render(mixer, 1000);
    EXPECT_EQ(out[2 * 999], 0.0f);
}

TEST(SoundMixer, HostileTransformsGiveSilenceNotNoise) {
    SoundMixer mixer;
    // Values that are not numbers, for the offset as well as the transform, must not reach the
    // output: one of them in the sum would spoil the whole mix.
    mixer.play(constantSound(100, 0.5f, 0.5f), std::nan(""), 1, {std::nan(""), std::nan("")});
    // The negative volume has to count as silence; applied as it stands it would play the wave
    // inverted and louder.
    mixer.play(constantSound(100, 0.5f, 0.5f), -20, 1, {-3.0, 7.0});
    auto out = render(mixer, 100);
    for (float s : out) {
        ASSERT_TRUE(std::isfinite(s));
        ASSERT_EQ(s, 0.0f);
    }
}

TEST(SoundMixer, ChannelOutlivingItsMixerAnswersSafely) {
    // Declared outside the block so that it is still held after the mixer is destroyed. Calls on
    // it must then get by without the mixer.
    std::shared_ptr<SoundChannel> channel;
    {
        SoundMixer mixer;
        channel = mixer.play(indexSound(1000));
        render(mixer, 10);
    }
    channel->stop();
    channel->setSoundTransform({2.0, 0.0});
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_GE(channel->position(), 0.0);
}

TEST(SoundMixer, AudioThreadRendersWhileTheGameThreadPlaysAndStops) {
    SoundMixer mixer;
    std::atomic<bool> running{true};
    std::atomic<long> blocks{0};
    // Stands in for the device: it renders without pause while the loop below plays, stops,
    // changes and pumps from this thread.
    std::thread audio([&] {
        std::vector<float> out(2048);
        while (running) {
            mixer.render(out.data(), 1024);
            for (float s : out) {
                // Written as a negation so that a sample that is not a number fails as well; plain
                // tests for too high or too low would let it pass.
                if (!(s >= -1.0f && s <= 1.0f)) {
                    ADD_FAILURE() << "sample out of range";
                    return;
                }
            }
            ++blocks;
        }
    });
    // A plain int is enough, because completions are delivered by pump() on this same thread.
    int completed = 0;
    ListenerScope scope;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 64 to 363 frames, loops from one to three and pans from -1 to 1 in
        // halves. 0.9 at volume 1.5 is 1.35, so the clipping is at work too.
        auto channel = mixer.play(constantSound(64 + i % 300, 0.9f, -0.9f), 0, 1 + i % 3,
                                  {1.5, (i % 5) / 2.0 - 1.0});
        // With 32 channels at most, play() may well find none free here; that is an expected
        // outcome and not a failure.
        if (channel) {
            channel->addEventListener(
                SoundChannel::SOUND_COMPLETE, [&](Event&) { ++completed; }, scope);
            // One in four is stopped and one in four has its transform changed; the rest play out,
            // and they supply the completions asked for at the end.
            if (i % 4 == 0) {
                channel->stop();
            } else if (i % 4 == 1) {
                channel->setSoundTransform({0.3, 0.2});
            }
            // The value is not used: the call is there to read the position while the audio thread
            // moves it.
            channel->position();
        }
        mixer.pump();
    }
    // Blocks rendered before the first play do not count: on a loaded machine the audio thread
    // can render its first fifty before the game thread starts and then sleep through every
    // play. Two whole blocks begun after the last play end every sound of it (at most 1,092
    // frames each).
    const long afterLastPlay = blocks + 3;
    while (blocks < std::max(50L, afterLastPlay)) {
        std::this_thread::yield();
    }
    running = false;
    audio.join();
    // Collects the sounds that ended after the last pump in the loop. The audio thread has been
    // joined by then.
    mixer.pump();
    EXPECT_GT(completed, 0);
}

TEST(SoundMixer, FramesOfTheStageDeliverCompletions) {
    // Declared before the mixer so that it outlives it, which the last dispatch in this test
    // depends on.
    EventDispatcher stage;
    int count = 0;
    ListenerScope scope;
    {
        SoundMixer mixer;
        mixer.pumpOnFrames(stage);
        auto channel = mixer.play(indexSound(100));
        channel->addEventListener(
            SoundChannel::SOUND_COMPLETE, [&](Event&) { ++count; }, scope);
        render(mixer, 200);
        EXPECT_EQ(count, 0);
        // The frame event makes the mixer pump itself; rendering alone left the count at 0.
        stage.dispatchEvent(Event::ENTER_FRAME);
        EXPECT_EQ(count, 1);
    }
    stage.dispatchEvent(Event::ENTER_FRAME); // the mixer is gone: its listener with it
    EXPECT_EQ(count, 1);
}

// A run without a device moves the mixer on without rendering: every channel must stand where
// rendering the same frames would have left it, in any step size.
TEST(SoundMixer, AdvancingMovesEveryChannelAsRenderingDoes) {
    // One channel's script for the run, with its times in frames of the run. Zero in the last two
    // fields means "not at all", so neither event can be asked for at frame 0.
    struct Start {
        std::size_t at;     // frame of the run at which it starts
        std::size_t frames; // length of its sound
        double startMs;
        int loops;
        std::size_t stopAt = 0; // 0: never stopped
        std::size_t turnAt = 0; // 0: its volume never changes
    };
    const Start starts[] = {
        {0, 1000, 0, 0},
        {0, 1000, 10, 3},
        {0, 500, 0, SoundMixer::ENDLESS},
        {0, 441, 500, 0}, // its offset lies past the end
        {0, 2000, 0, 2, 1500},
        {0, 3000, 5, SoundMixer::ENDLESS, 5000, 700},
        {4000, 1200, 0, 4},
        {4000, 300, 0, 1000000},
        {9000, 800, 0, 0, 9100},
    };
    constexpr std::size_t RUN = 14000;
    // 220 frames: a stop's fade ends exactly at the end of a step.
    for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{220},
                                   std::size_t{441}, std::size_t{1024}, std::size_t{5000}, RUN}) {
        SCOPED_TRACE("steps of " + std::to_string(step));
        // Both mixers get the same calls in the same order; they differ only in that one renders
        // the frames and the other advances over them.
        SoundMixer rendered, advanced;
        struct Pair {
            std::shared_ptr<SoundChannel> r, a;
        };
        std::vector<Pair> channels(std::size(starts));
        CompletionCounter doneR, doneA;
        for (std::size_t at = 0; at < RUN; at += step) {
            for (std::size_t i = 0; i < std::size(starts); ++i) {
                const Start& s = starts[i];
                Pair& p = channels[i];
                // A sound starts at the first step that begins at or after its frame: with steps
                // of 5,000 the one due at 4,000 starts at 5,000. With one step of the whole run,
                // the sounds due later never start.
                if (!p.r && s.at <= at) {
                    auto sound = indexSound(s.frames);
                    p.r = rendered.play(sound, s.startMs, s.loops);
                    p.a = advanced.play(sound, s.startMs, s.loops);
                    ASSERT_TRUE(p.r && p.a);
                    doneR.listen(*p.r);
                    doneA.listen(*p.a);
                }
                // True for exactly one step, the first to begin at or after the given frame. With
                // steps of 1,024 the change due at 700 is made at 1,024, in both mixers alike.
                if (p.r && s.turnAt != 0 && s.turnAt <= at && s.turnAt + step > at) {
                    p.r->setSoundTransform({0.3, 0.5});
                    p.a->setSoundTransform({0.3, 0.5});
                }
                if (p.r && s.stopAt != 0 && s.stopAt <= at && s.stopAt + step > at) {
                    p.r->stop();
                    p.a->stop();
                }
            }
            // The last step is shortened so that each step size covers exactly the same 14,000
            // frames.
            const std::size_t n = std::min(step, RUN - at);
            render(rendered, n);
            advanced.advance(n);
            rendered.pump();
            advanced.pump();
            SCOPED_TRACE("after frame " + std::to_string(at + n));
            for (std::size_t i = 0; i < std::size(starts); ++i) {
                const Pair& p = channels[i];
                if (!p.r) {
                    continue;
                }
                EXPECT_EQ(p.a->isPlaying(), p.r->isPlaying()) << "channel " << i;
                // Compared exactly, with no tolerance: advancing must land on the very same frame,
                // and a small drift would add up over a long run.
                EXPECT_EQ(p.a->position(), p.r->position()) << "channel " << i;
            }
            // A stopped channel has to finish its fade here too, or slots would come back at other
            // times than they do with a device.
            ASSERT_EQ(advanced.busyChannels(), rendered.busyChannels());
            ASSERT_EQ(doneA.count, doneR.count);
        }
        // With small steps these are the first two sounds, the one whose offset lies past its end
        // and the one with four loops. In a single step the last of them never starts, but the one
        // due to stop at 1,500 plays out instead.
        EXPECT_GE(doneR.count, 4) << "at least the four sounds that play out before any stop";
    }
}

TEST(SoundMixer, FollowingTheClockEndsSoundsAfterTheirLength) {
    // Starts away from zero, so a mixer that took the clock's reading for time played would be
    // found out.
    ManualClock clock(5000);
    ClockScope useClock(clock);
    SoundMixer mixer;
    mixer.followClock(true);
    EXPECT_TRUE(mixer.followsClock());
    CompletionCounter done;
    auto channel = mixer.play(indexSound(4410)); // 100 ms
    done.listen(*channel);
    clock.advance(99);
    mixer.pump();
    EXPECT_TRUE(channel->isPlaying());
    // One frame lasts about 0.023 ms, so the tolerance allows for rounding to a whole frame and
    // little more.
    EXPECT_NEAR(channel->position(), 99.0, 0.03);
    EXPECT_EQ(done.count, 0);
    clock.advance(1);
    mixer.pump();
    EXPECT_EQ(done.count, 1) << "complete once its length has passed on the clock";
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(mixer.busyChannels(), 0);

    // A sound started later counts from its own start, not from the clock's.
    clock.advance(1000);
    auto later = mixer.play(indexSound(4410));
    done.listen(*later);
    clock.advance(99);
    mixer.pump();
    EXPECT_TRUE(later->isPlaying());
    clock.advance(1);
    mixer.pump();
    EXPECT_EQ(done.count, 2);

    // Stopped channels free as the clock moves, so the slots come back.
    std::vector<std::shared_ptr<SoundChannel>> all;
    for (int i = 0; i < SoundMixer::MAX_CHANNELS; ++i) {
        all.push_back(mixer.play(indexSound(44100), 0, SoundMixer::ENDLESS));
    }
    for (auto& c : all) {
        c->stop();
    }
    EXPECT_EQ(mixer.play(indexSound(10)), nullptr) << "still fading out";
    clock.advance(33);
    // No pump comes between the clock's move and this call, so play() itself must take up the time
    // that has passed before it looks for a free slot. 33 ms is well beyond the 5 ms fade.
    EXPECT_NE(mixer.play(indexSound(10)), nullptr);

    // Another clock, as a run puts in its own, starts the count afresh rather than jumping.
    auto endless = mixer.play(indexSound(44100), 0, SoundMixer::ENDLESS);
    const double at = endless->position();
    {
        // The new clock reads 0 where the old one had passed 6,000 ms, so a plain difference would
        // be far below zero. The first pump must only note the new reading, and the 10 ms after it
        // then count as usual.
        ManualClock other(0);
        ClockScope useOther(other);
        mixer.pump();
        EXPECT_EQ(endless->position(), at);
        other.advance(10);
        mixer.pump();
        EXPECT_NEAR(endless->position(), at + 10, 0.03);
    }
    // Left alone, the mixer holds still: what tests that render by hand rely on.
    mixer.followClock(false);
    const double held = endless->position();
    // These 500 ms would have moved the channel while the mixer followed the clock; now neither
    // the time nor the pump may change its position.
    clock.advance(500);
    mixer.pump();
    EXPECT_EQ(endless->position(), held);
}
