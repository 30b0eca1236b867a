// Stage frames laid over several bands at once: the band pool's runs, the recorded writes laid in
// their order, and whole frames of every kind of drawing the same as one thread draws them.
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/filters/GlowFilter.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/BandPool.h"
#include "platform/render/FrameWrites.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace platform;
using platform::render::BackBuffer;
using platform::render::BandPool;
using platform::render::BlitClip;
using platform::render::FrameWrites;
using platform::render::PixelView;
using platform::render::TreeRenderer;

TEST(BandPool, RunsEveryTaskOnceARunSharedByTheCallerAndTheWorkers) {
    // Runs of few and of many tasks, back to back, as a frame's runs come: every task once a
    // run (a task claimed twice, or by a worker late from the run before, counts twice), all
    // done by the time run() returns, the caller among the threads that ran them.
    for (int bands : {1, 2, 5}) {
        BandPool pool(bands);
        std::mutex lock;
        std::set<std::thread::id> threads;
        for (int n = 0; n < 400; ++n) {
            const int tasks = n % 3 == 0 ? 1 : (n % 3 == 1 ? 3 : 67);
            std::vector<std::atomic<int>> runs(static_cast<size_t>(tasks));
            pool.run(tasks, [&](int task) {
                runs[static_cast<size_t>(task)].fetch_add(1);
                if (task % 16 == 0) {
                    std::lock_guard<std::mutex> guard(lock);
                    threads.insert(std::this_thread::get_id());
                }
            });
            for (int t = 0; t < tasks; ++t) {
                ASSERT_EQ(runs[static_cast<size_t>(t)].load(), 1)
                    << bands << " bands, run " << n << ", task " << t;
            }
        }
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u) << bands;
        EXPECT_LE(threads.size(), static_cast<size_t>(bands));
        pool.run(0, [](int) { FAIL() << "a run of no tasks runs none"; });
    } // each pool stops and joins its workers here; a hang fails the test by its time-out
    BandPool unused(4); // never run: no workers to stop
    EXPECT_EQ(unused.bands(), 4);
}

TEST(BandPool, WorkersSleepWhenThereIsNoWork) {
    // Each run starts with every worker asleep. A worker looks for work once as it wakes to a
    // run and once before it sleeps again, so a few looks a run; one that waited by spinning
    // would look thousands of times.
    constexpr int RUNS = 40;
    for (int bands : {2, 5}) {
        BandPool pool(bands);
        const int workers = bands - 1;
        pool.run(bands, [](int) {}); // starts the workers
        pool.waitUntilIdle();
        const BandPool::Waits start = pool.waits();
        for (int n = 0; n < RUNS; ++n) {
            pool.waitUntilIdle();
            std::atomic<int> ran{0};
            pool.run(67, [&](int) {
                // Long enough that the woken workers take some of the tasks.
                volatile double sink = 0;
                for (int i = 0; i < 2000; ++i) {
                    sink = sink + i;
                }
                ran.fetch_add(1);
            });
            ASSERT_EQ(ran.load(), 67);
        }
        pool.waitUntilIdle();
        const long wakeups = pool.waits().wakeups - start.wakeups;
        const long looks = pool.waits().looks - start.looks;
        EXPECT_EQ(wakeups, static_cast<long>(RUNS) * workers) << bands << " bands";
        EXPECT_GE(looks, 2L * RUNS * workers) << bands << " bands";
        EXPECT_LE(looks, 3L * RUNS * workers) << bands << " bands";
    }
}

TEST(BandPool, ARunWakesOnlyTheWorkersItCalls) {
    // A run capped at k threads calls k - 1 workers, and one of few tasks no more than the
    // caller leaves; the rest sleep through it.
    BandPool pool(6);
    pool.run(6, [](int) {}); // starts the workers
    struct Case {
        int tasks, threads;
        long woken;
    };
    const Case cases[] = {{67, 0, 5}, {67, 6, 5}, {67, 9, 5}, {67, 3, 2},
                          {67, 1, 0}, {2, 0, 1},  {3, 2, 1},  {1, 0, 0}};
    for (const Case& c : cases) {
        pool.waitUntilIdle();
        const long before = pool.waits().wakeups;
        std::atomic<int> ran{0};
        pool.run(
            c.tasks, [&](int) { ran.fetch_add(1); }, c.threads);
        EXPECT_EQ(ran.load(), c.tasks);
        pool.waitUntilIdle();
        EXPECT_EQ(pool.waits().wakeups - before, c.woken)
            << c.tasks << " tasks over " << c.threads << " threads";
    }
}

TEST(BandPool, DefaultBandsFollowTheCoresOrTheEnvironment) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int byCores = static_cast<int>(std::min(cores, 8u));
    struct Case {
        const char* value; // nullptr: unset
        int expected;
        int asked; // what requestedBands() reads: 0 for nothing valid
    };
    const Case cases[] = {
        {nullptr, byCores, 0}, {"3", 3, 3},        {"1", 1, 1},
        {"64", 64, 64},        {"0", byCores, 0},  {"65", byCores, 0},
        {"two", byCores, 0},   {"4x", byCores, 0}, {"", byCores, 0},
    };
    const char* before = std::getenv("SALTVANE_RENDER_BANDS");
    const std::string saved = before ? before : "";
    for (const Case& c : cases) {
        if (c.value) {
            setenv("SALTVANE_RENDER_BANDS", c.value, 1);
        } else {
            unsetenv("SALTVANE_RENDER_BANDS");
        }
        EXPECT_EQ(BandPool::defaultBands(8), c.expected) << (c.value ? c.value : "unset");
        EXPECT_EQ(BandPool::requestedBands(), c.asked) << (c.value ? c.value : "unset");
    }
    if (before) {
        setenv("SALTVANE_RENDER_BANDS", saved.c_str(), 1);
    } else {
        unsetenv("SALTVANE_RENDER_BANDS");
    }
}

TEST(FrameWrites, AreLaidInTheirOrderEachCutToItsPartsAndTheFrame) {
    // A fill, then an "add one" over parts that overlap it and run off the frame: the order
    // shows wherever both land (a swapped pair would leave the fill's value). A small frame is
    // laid on the calling thread alone, a large one by the workers.
    for (auto [W, H] : {std::pair{9, 11}, {320, 241}}) {
        const int k = W / 9; // the parts grow with the frame
        for (int bands : {1, 2, 3, 4, 11, 16}) {
            std::vector<std::uint32_t> pixels(static_cast<size_t>(W * H), 0);
            const PixelView frame{pixels.data(), W, H, W};
            FrameWrites writes;
            writes.begin(frame);
            const auto fill = [](std::uint32_t v) {
                return [v](const PixelView& to, const BlitClip& c) {
                    for (int y = c.y0; y < c.y1; ++y) {
                        for (int x = c.x0; x < c.x1; ++x) {
                            to.row(y)[x] = v;
                        }
                    }
                };
            };
            writes.add(fill(10), {{1 * k, 1 * k, 6 * k, 8 * k}});
            writes.add(
                [W, H](const PixelView& to, const BlitClip& c) {
                    for (int y = c.y0; y < c.y1; ++y) {
                        for (int x = c.x0; x < c.x1; ++x) {
                            ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << x << "," << y;
                            to.row(y)[x] += 1;
                        }
                    }
                },
                {{4 * k, 5 * k, 20 * k, 30 * k}, {-5, -5, 2 * k, 2 * k}});
            writes.add(fill(7), {{30 * k, 30 * k, 40 * k, 40 * k}}); // off the frame: not kept
            EXPECT_EQ(writes.size(), 2u);
            BandPool pool(bands);
            writes.lay(pool);
            EXPECT_TRUE(writes.empty());
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const bool filled = x >= k && x < 6 * k && y >= k && y < 8 * k;
                    const bool added = (x >= 4 * k && y >= 5 * k) || (x < 2 * k && y < 2 * k);
                    const std::uint32_t expected = (filled ? 10u : 0u) + (added ? 1u : 0u);
                    ASSERT_EQ(pixels[static_cast<size_t>(y * W + x)], expected)
                        << W << "x" << H << ", " << bands << " bands at " << x << "," << y;
                }
            }
        }
    }
}

namespace {

// A stage with every kind of drawing the renderer lays into the frame, changing every frame:
// a solid water fill, a repeating picture at a fractional shift (soft edges through cairo), a
// large picture half under an opaque one (laid only where it shows), faded particles, turned
// smoothed pictures whose turn changes (drawn directly), a mirrored picture, translucent and
// faded vector art, tinted art whose look changes (a temporary copy), text that changes, a
// masked sprite and a glowing one.
struct BusyStage {
    std::shared_ptr<Stage> stage;
    std::vector<std::shared_ptr<Bitmap>> turning, particles;
    std::shared_ptr<Shape> strip, tinted, faded;
    std::shared_ptr<Bitmap> under, mirrored;
    std::shared_ptr<TextField> label;
    std::shared_ptr<Sprite> masked, glowing;
    std::shared_ptr<BitmapData> tile;

    static std::shared_ptr<BitmapData> pattern(int w, int h, std::uint32_t seed, bool opaque) {
        auto data = std::make_shared<BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = (x * 37u + y * 91u + seed * 13u) * 2654435761u;
                const std::uint32_t a = opaque ? 0xFFu : (v >> 24) | 0x20u;
                // Premultiplied by way of the setter, which takes straight colour.
                data->setPixel32(x, y, (a << 24) | (v & 0xFFFFFF));
            }
        }
        return data;
    }

    BusyStage(int w, int h) : stage(make<Stage>(w, h)) {
        stage->setColor(0x102030);
        auto water = make<Shape>();
        water->graphics().beginFill(0x1E6FA0);
        water->graphics().drawRect(0, 0, w, h * 0.75);
        water->graphics().endFill();
        stage->addChild(water);

        tile = pattern(7, 5, 1, false);
        strip = make<Shape>();
        stage->addChild(strip);

        under = make<Bitmap>(pattern(w, h / 2, 2, true));
        stage->addChild(under);
        auto cover = make<Bitmap>(pattern(w / 2, h, 3, true));
        cover->setX(w / 3.0);
        stage->addChild(cover);

        for (int i = 0; i < 5; ++i) {
            auto b = make<Bitmap>(pattern(30 + i * 7, 20 + i * 5, 4 + i, i % 2 == 0));
            b->setSmoothing(true);
            stage->addChild(b);
            turning.push_back(b);
        }
        for (int i = 0; i < 12; ++i) {
            auto p = make<Bitmap>(pattern(6, 6, 20 + i, false));
            stage->addChild(p);
            particles.push_back(p);
        }
        mirrored = make<Bitmap>(pattern(80, 70, 40, false));
        mirrored->setScaleX(-1);
        stage->addChild(mirrored);

        faded = make<Shape>();
        faded->graphics().beginFill(0xFFCC00, 0.6);
        faded->graphics().drawRoundRect(0, 0, 90, 60, 20, 20);
        faded->graphics().endFill();
        faded->setAlpha(0.5);
        stage->addChild(faded);
        tinted = make<Shape>();
        stage->addChild(tinted);

        label = make<TextField>();
        label->setDefaultTextFormat(TextFormat("_sans", 18, 0xFFFFFF, true));
        label->setFieldSize(120, 30);
        stage->addChild(label);

        masked = make<Sprite>();
        masked->graphics().beginFill(0xFF3366);
        masked->graphics().drawCircle(40, 40, 40);
        masked->graphics().endFill();
        auto mask = make<Shape>();
        mask->graphics().beginFill(0);
        mask->graphics().drawRect(0, 0, 50, 50);
        mask->graphics().endFill();
        stage->addChild(mask);
        masked->setMask(mask);
        stage->addChild(masked);

        glowing = make<Sprite>();
        glowing->graphics().beginFill(0x33FF66);
        glowing->graphics().drawCircle(20, 20, 15);
        glowing->graphics().endFill();
        glowing->setFilters({std::make_shared<GlowFilter>(0xFFFFFF, 1.0, 6, 6, 2, 1)});
        stage->addChild(glowing);
    }

    void step(int frame) {
        const double w = stage->stageWidth(), h = stage->stageHeight();
        strip->graphics().clear();
        Matrix shift(1, 0, 0, 1, frame * 2.5, frame * 0.5);
        strip->graphics().beginBitmapFill(tile, &shift, true, false);
        strip->graphics().drawRect(3.5, h * 0.3, w - 7, 23.25);
        strip->graphics().endFill();
        for (size_t i = 0; i < turning.size(); ++i) {
            turning[i]->setRotation(frame * 11.0 + i * 40);
            turning[i]->setX(std::fmod(20 + i * 37.3 + frame * 3.1, w));
            turning[i]->setY(std::fmod(10 + i * 23.7 + frame * 1.7, h));
        }
        for (size_t i = 0; i < particles.size(); ++i) {
            particles[i]->setX(std::fmod(i * 13.0 + frame * 5.0, w));
            particles[i]->setY(std::fmod(i * 11.0 + frame * 7.0, h));
            particles[i]->setAlpha(0.2 + 0.06 * ((i + frame) % 12));
        }
        mirrored->setX(100 + frame * 3);
        mirrored->setY(20 + frame);
        faded->setX(w - 100 - frame * 2);
        faded->setY(h - 70);
        tinted->graphics().clear();
        tinted->graphics().beginFill(0x8844CC, 0.8);
        tinted->graphics().drawEllipse(0, 0, 40 + frame, 30);
        tinted->graphics().endFill();
        ColorTransform tint;
        tint.redMultiplier = 0.5;
        tint.blueOffset = 40;
        tinted->setColorTransform(tint);
        tinted->setX(15);
        tinted->setY(h * 0.5);
        label->setText("Air " + std::to_string(97 - frame));
        label->setX(w * 0.4);
        label->setY(4 + frame);
        masked->setX(5 + frame);
        masked->setY(h - 60);
        masked->mask()->setX(10 + frame * 2);
        masked->mask()->setY(h - 55);
        glowing->setX(w * 0.6 + frame);
        glowing->setY(h * 0.6);
    }
};

} // namespace

TEST(FrameBands, LayEveryKindOfDrawingAsOneThreadDoes) {
    render::install();
    // Odd sizes, so that the bands are of unequal heights; more bands than rows too.
    for (auto [w, h] : {std::pair{301, 197}, {64, 5}}) {
        for (int bands : {2, 3, 7, 16}) {
            BusyStage scene(w, h);
            TreeRenderer banded;
            banded.setBands(bands);
            banded.setPixelsABand(0); // small frames too
            EXPECT_EQ(banded.bands(), bands);
            BackBuffer frame(1, 1);
            TreeRenderer single;
            single.setBands(1);
            BackBuffer singleFrame(1, 1);
            BusyStage reference(w, h);
            for (int n = 0; n < 8; ++n) {
                scene.step(n);
                reference.step(n);
                banded.renderStage(*scene.stage, frame);
                single.renderStage(*reference.stage, singleFrame);
                const PixelView a = singleFrame.pixels(), b = frame.pixels();
                ASSERT_EQ(a.width, b.width);
                ASSERT_EQ(a.height, b.height);
                long differ = 0;
                for (int y = 0; y < a.height; ++y) {
                    differ +=
                        std::memcmp(a.row(y), b.row(y), static_cast<size_t>(a.width) * 4) != 0;
                }
                EXPECT_EQ(differ, 0) << w << "x" << h << ", " << bands << " bands, frame " << n
                                     << ": rows that differ";
            }
            EXPECT_GT(banded.stats().bandWrites, 0) << bands << " bands";
            // Cairo drawing into the frame (text, masks, soft edges) lays what came before it.
            EXPECT_GT(banded.stats().bandRuns, 8) << bands << " bands";
            EXPECT_EQ(single.stats().bandWrites, 0);
            EXPECT_EQ(single.stats().bandRuns, 0);
        }
    }
}

TEST(FrameWrites, LaidUnderAnAreaOnlyWhatMustComeFirst) {
    // Three writes recorded, then something drawn straight into `area` of the frame, then one
    // more write. Every write and the direct draw mix into the pixel (old * 3 + their value), so
    // any pair laid out of order shows. Each case names which writes must go before the draw: the
    // ones over the area, and an earlier one under any of those.
    struct Case {
        const char* name;
        BlitClip area;
        std::vector<int> laidFirst;
    };
    // Twice these sizes: some of the writes laid first are enough for the workers to share.
    const BlitClip a{20, 20, 300, 240}, b{400, 40, 600, 400}, c{200, 200, 520, 460};
    const std::vector<Case> cases = {
        {"over none", {0, 440, 120, 480}, {}},
        {"over the first only", {40, 40, 80, 80}, {0}},
        {"over the second, which lies on none before it", {560, 60, 600, 100}, {1}},
        {"over the third, which lies on both before it", {480, 440, 500, 460}, {0, 1, 2}},
        {"touching the first's edge, not in it", {300, 20, 320, 40}, {}},
        {"over everything", {0, 0, 640, 482}, {0, 1, 2}},
        {"empty", {0, 0, 0, 0}, {}},
    };
    const int W = 640, H = 482;
    for (const Case& t : cases) {
        for (int bands : {1, 7}) {
            const auto mix = [](std::uint32_t v) {
                return [v](const PixelView& to, const BlitClip& clip) {
                    for (int y = clip.y0; y < clip.y1; ++y) {
                        for (int x = clip.x0; x < clip.x1; ++x) {
                            to.row(y)[x] = to.row(y)[x] * 3 + v;
                        }
                    }
                };
            };
            std::vector<std::uint32_t> pixels(static_cast<size_t>(W * H), 1);
            std::vector<std::uint32_t> expected = pixels;
            const PixelView frame{pixels.data(), W, H, W};
            const PixelView reference{expected.data(), W, H, W};
            const BlitClip whole{0, 0, W, H};
            FrameWrites writes;
            writes.begin(frame);
            const BlitClip rects[] = {a, b, c};
            for (int i = 0; i < 3; ++i) {
                writes.add(mix(10 + i), {rects[i]});
                mix(10 + i)(reference, rects[i]);
            }
            BandPool pool(bands);
            EXPECT_EQ(writes.layUnder(pool, t.area), t.laidFirst.size()) << t.name;
            // What went down is exactly the writes named, nothing else.
            std::vector<std::uint32_t> only(static_cast<size_t>(W * H), 1);
            for (int i : t.laidFirst) {
                mix(10 + i)(PixelView{only.data(), W, H, W}, rects[i]);
            }
            EXPECT_TRUE(pixels == only) << t.name << ", " << bands << " bands";
            EXPECT_EQ(writes.size(), 3 - t.laidFirst.size()) << t.name;
            const BlitClip drawn{std::max(0, t.area.x0), std::max(0, t.area.y0),
                                 std::min(W, t.area.x1), std::min(H, t.area.y1)};
            if (drawn.x0 < drawn.x1 && drawn.y0 < drawn.y1) {
                mix(50)(frame, drawn);
                mix(50)(reference, drawn);
            }
            writes.add(mix(60), {whole});
            mix(60)(reference, whole);
            writes.lay(pool);
            EXPECT_TRUE(writes.empty());
            EXPECT_TRUE(pixels == expected) << t.name << ", " << bands << " bands";
        }
    }
}

namespace {

// Pictures laid as recorded writes among vector pieces that turn every frame, so that they are
// drawn by cairo straight into the frame: pieces over pictures, beside them, and under later
// ones; fills, strokes, curves, thin and wide lines.
struct ConfettiStage {
    std::shared_ptr<Stage> stage;
    std::vector<std::shared_ptr<Bitmap>> pictures;
    std::vector<std::shared_ptr<Shape>> pieces;

    ConfettiStage(int w, int h) : stage(make<Stage>(w, h)) {
        stage->setColor(0x203040);
        for (int i = 0; i < 24; ++i) {
            if (i % 3 == 0) {
                auto p = make<Bitmap>(BusyStage::pattern(40 + i, 30 + i, 60 + i, i % 2 == 0));
                stage->addChild(p);
                pictures.push_back(p);
            }
            auto s = make<Shape>();
            Graphics& g = s->graphics();
            switch (i % 4) {
            case 0:
                g.beginFill(0xFF0000u + i * 0x0A0B, 0.9);
                g.drawRect(-6, -3, 12, 6);
                g.endFill();
                break;
            case 1:
                g.lineStyle(1 + i % 5, 0x33CC99, 1);
                g.moveTo(-8, 0);
                g.curveTo(0, -10, 8, 0);
                break;
            case 2:
                g.beginFill(0xFFEE22, 0.7);
                g.drawCircle(0, 0, 4 + i % 3);
                g.endFill();
                break;
            default:
                g.lineStyle(0.5, 0xFFFFFF, 0.8);
                g.beginFill(0x8844FF);
                g.drawEllipse(-5, -2.5, 10, 5);
                g.endFill();
            }
            stage->addChild(s);
            pieces.push_back(s);
        }
    }

    void step(int frame) {
        const double w = stage->stageWidth(), h = stage->stageHeight();
        for (size_t i = 0; i < pictures.size(); ++i) {
            pictures[i]->setX(std::fmod(i * 41.0 + frame * 3.0, w));
            pictures[i]->setY(std::fmod(i * 29.0 + frame * 2.0, h));
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            pieces[i]->setRotation(frame * 17.0 + i * 23.0);
            pieces[i]->setX(std::fmod(i * 13.7 + frame * 4.3, w));
            pieces[i]->setY(std::fmod(i * 9.1 + frame * 6.7, h));
        }
    }
};

} // namespace

TEST(FrameBands, TurningVectorArtAmongPicturesAsOneThreadDrawsIt) {
    render::install();
    for (int bands : {2, 7}) {
        ConfettiStage scene(301, 197), reference(301, 197);
        TreeRenderer banded, single;
        banded.setBands(bands);
        banded.setPixelsABand(0); // small frames too
        single.setBands(1);
        BackBuffer frame(1, 1), singleFrame(1, 1);
        for (int n = 0; n < 24; ++n) {
            scene.step(n);
            reference.step(n);
            banded.renderStage(*scene.stage, frame);
            single.renderStage(*reference.stage, singleFrame);
            const PixelView a = singleFrame.pixels(), b = frame.pixels();
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.height, b.height);
            long differ = 0;
            for (int y = 0; y < a.height; ++y) {
                differ += std::memcmp(a.row(y), b.row(y), static_cast<size_t>(a.width) * 4) != 0;
            }
            EXPECT_EQ(differ, 0) << bands << " bands, frame " << n << ": rows that differ";
        }
        EXPECT_GT(banded.stats().bandWrites, 0) << bands << " bands";
    }
}

TEST(FrameBands, TheBandsGrowWithTheFrameSmallOnesDrawnByTheWalkAlone) {
    // The bands pay off only over enough pixels: a phone-sized frame is drawn by the walk's
    // own thread, larger ones take a band for every PIXELS_A_BAND pixels, as many as the
    // renderer has at most.
    render::install();
    const int limit = static_cast<int>(TreeRenderer::PIXELS_A_BAND);
    struct Case {
        int width, height;
        int bands; // of 8
    };
    const Case cases[] = {
        {960, 640, 1},   {1280, 720, 1},        {1600, 900, 2},
        {1920, 1080, 4}, {2560, 1440, 7},       {3840, 2160, 8},
        {0, 0, 1},       {-5, 100, 1},          {limit, 2, 2},
        {limit, 1, 1},   {2 * limit - 1, 1, 1}, {limit, 1 << 20, 8},
    };
    const char* before = std::getenv("SALTVANE_RENDER_BANDS");
    const std::string saved = before ? before : "";
    unsetenv("SALTVANE_RENDER_BANDS");
    TreeRenderer renderer;
    if (before) {
        setenv("SALTVANE_RENDER_BANDS", saved.c_str(), 1);
    }
    renderer.setBands(8);
    for (const Case& c : cases) {
        EXPECT_EQ(renderer.bandsFor(c.width, c.height), c.bands) << c.width << "x" << c.height;
    }
    renderer.setBands(3);
    EXPECT_EQ(renderer.bandsFor(3840, 2160), 3);
    renderer.setPixelsABand(0);
    EXPECT_EQ(renderer.bandsFor(960, 640), 3);
    renderer.setBands(1);
    EXPECT_EQ(renderer.bandsFor(3840, 2160), 1);

    // Real frames: the small one records and lays nothing, the large one is laid by the bands.
    renderer.setPixelsABand(TreeRenderer::PIXELS_A_BAND);
    renderer.setBands(6);
    for (auto [w, h, banded] : {std::tuple{960, 640, false}, {1920, 1080, true}}) {
        BusyStage scene(w, h);
        BackBuffer frame(1, 1);
        renderer.resetStats();
        scene.step(0);
        renderer.renderStage(*scene.stage, frame);
        EXPECT_EQ(renderer.stats().bandRuns > 0, banded) << w << "x" << h;
    }
}

TEST(FrameBands, BandsNamedInTheEnvironmentAreUsedAtEverySize) {
    // Frames are compared and measured with SALTVANE_RENDER_BANDS set: it overrides the sizing.
    const char* before = std::getenv("SALTVANE_RENDER_BANDS");
    const std::string saved = before ? before : "";
    setenv("SALTVANE_RENDER_BANDS", "3", 1);
    TreeRenderer named;
    EXPECT_EQ(named.bands(), 3);
    EXPECT_EQ(named.bandsFor(64, 5), 3);
    if (before) {
        setenv("SALTVANE_RENDER_BANDS", saved.c_str(), 1);
    } else {
        unsetenv("SALTVANE_RENDER_BANDS");
    }
}
