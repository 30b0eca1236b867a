// The installed art of the dive's chests, loot and scenery against what the code and the data
// expect of it: the chest clips' labels, frame events and parts as the chest drives them, a
// picture for every loot record and every scenery record, and the names on the list that
// asset-check reads (so a missing one fails the build).
#include "platform/assets/AssetLibrary.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/render/Install.h"
#include "platform/trace/Trace.h"
#include "utils/BitmapDataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(SALTVANE_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> listed(const std::string& list) {
    std::set<std::string> names;
    std::istringstream lines(sourceFile("assets/names/" + list));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') {
            names.insert(line);
        }
    }
    return names;
}

// The art names of the records of one data file whose behaviour is `behaviour`.
std::vector<std::string> assetsOf(const std::string& file, const std::string& behaviour) {
    const std::string text = sourceFile(file);
    std::vector<std::string> names;
    const std::regex record("<asset>([^<]+)</asset>\\s*<behaviour>" + behaviour + "</behaviour>");
    for (std::sregex_iterator it(text.begin(), text.end(), record), end; it != end; ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

struct ArtFixture : ::testing::Test {
    std::shared_ptr<platform::Stage> stage = platform::make<platform::Stage>(960, 640);

    void SetUp() override {
        platform::render::install();
        platform::assets().clear();
        ASSERT_TRUE(platform::assets().loadInstalled());
    }
    void TearDown() override { platform::assets().clear(); }
};

// What a chest hears from its clip, with the frame it came on.
struct ChestLog {
    std::vector<std::string> lines;
    void listen(platform::MovieClip& clip) {
        for (const char* type : {"Spawn loot", "Spawn bubbles", "Opened", "Bash anim done"}) {
            clip.addEventListener(
                type,
                [this, type, &clip](platform::Event&) {
                    lines.push_back(std::to_string(clip.currentFrame()) + " " + type);
                },
                platform::ListenerOwner::strong());
        }
    }
};

const std::vector<std::string> LOOKS = {"Alien",  "Future", "Greek1", "Greek2", "Greek3",
                                        "Mayan1", "Mayan2", "Mayan3", "Pirate"};

std::vector<std::string> chestClips() {
    std::vector<std::string> names = {"Chest_Clam"};
    for (const auto& look : LOOKS) {
        names.push_back("Chest_" + look);
        names.push_back("Chest_" + look + "_Locked");
    }
    return names;
}

TEST_F(ArtFixture, ChestClipsOpenSpillAndBashOnTheirFramesWithTheirParts) {
    for (const std::string& name : chestClips()) {
        SCOPED_TRACE(name);
        const bool clam = name == "Chest_Clam";
        platform::TraceCapture traces;
        auto clip = platform::assets().createAs<platform::MovieClip>(name);
        ASSERT_NE(clip, nullptr);
        stage->addChild(clip);
        const auto& timeline = *clip->timeline();
        const int popOpen = timeline.frameOfLabel("PopOpen");
        const int open = timeline.frameOfLabel("Open");
        const int bash = timeline.frameOfLabel("Bash");
        ASSERT_GT(timeline.frameOfLabel("Closed"), 0);
        // The opening runs through the spill to its stop; the open look lies past that stop and
        // before the one on 110; the bash runs from past 110 to its own stop.
        EXPECT_GT(popOpen, 0);
        EXPECT_LT(popOpen, 59);
        EXPECT_GT(open, 72);
        EXPECT_LE(open, 110);
        EXPECT_GT(bash, 110);
        EXPECT_LT(bash, 120);

        ChestLog log;
        log.listen(*clip);
        // The chest listens for its parts once it has its clip, then shows "Closed": the parts
        // it acts on must arrive then, not stand there from the clip's making.
        std::vector<std::string> arrived;
        clip->addEventListener(
            platform::Event::ADDED,
            [&arrived](platform::Event& e) {
                if (auto* part = e.targetAs<platform::DisplayObject>()) {
                    arrived.push_back(part->name());
                }
            },
            platform::ListenerOwner::strong());
        clip->gotoAndStop("Closed");
        EXPECT_EQ(std::count(arrived.begin(), arrived.end(), "PearlHolder"), clam ? 1 : 0);
        auto spawnPoint = clip->getChildByName("SpawnPoint");
        auto tapBounds = clip->getChildByName("TapBounds");
        ASSERT_NE(spawnPoint, nullptr);
        ASSERT_NE(tapBounds, nullptr);
        EXPECT_EQ(clip->getChildByName("OpenAnim"), nullptr) << "shown while closed";
        auto holder = clip->getChildByNameAs<platform::MovieClip>("PearlHolder");
        EXPECT_EQ(holder != nullptr, clam);
        if (holder) {
            EXPECT_TRUE(holder->hasLabel("Gold"));
        }
        // The chest hides its markers once; no frame of the clip may show them again.
        spawnPoint->setVisible(false);
        tapBounds->setVisible(false);

        clip->gotoAndPlay("PopOpen");
        for (int i = 0; i < 120 && clip->isPlaying(); ++i) {
            stage->tick();
        }
        EXPECT_FALSE(clip->isPlaying());
        EXPECT_EQ(clip->currentFrame(), 72);
        const std::vector<std::string> opening =
            clam ? std::vector<std::string>{"59 Spawn bubbles", "72 Opened", "72 Spawn loot"}
                 : std::vector<std::string>{"59 Spawn loot", "59 Spawn bubbles", "72 Opened"};
        EXPECT_EQ(log.lines, opening);
        EXPECT_EQ(clip->getChildByName("SpawnPoint"), spawnPoint);
        EXPECT_FALSE(spawnPoint->visible());
        EXPECT_FALSE(tapBounds->visible());
        if (clam) {
            EXPECT_EQ(clip->getChildByName("OpenAnim"), nullptr);
            // The pearl was given up: the holder no longer shows it.
            auto given = clip->getChildByName("PearlHolder");
            ASSERT_NE(given, nullptr);
            EXPECT_EQ(given->alpha(), 0.0);
        } else {
            EXPECT_NE(clip->getChildByNameAs<platform::MovieClip>("OpenAnim"), nullptr);
        }

        // Built open: the open look, still, with its part there for the chest to stop.
        log.lines.clear();
        clip->gotoAndStop("Open");
        EXPECT_EQ(clam, clip->getChildByName("OpenAnim") == nullptr);
        for (int i = 0; i < 10; ++i) {
            stage->tick();
        }
        EXPECT_EQ(clip->currentFrame(), open);
        EXPECT_TRUE(log.lines.empty());

        // A bash of the closed chest shakes it and tells the chest when it is done, closed.
        clip->gotoAndStop("Closed");
        clip->gotoAndPlay("Bash");
        for (int i = 0; i < 120 && clip->isPlaying(); ++i) {
            stage->tick();
        }
        EXPECT_EQ(clip->currentFrame(), 120);
        EXPECT_EQ(log.lines, std::vector<std::string>{"120 Bash anim done"});
        EXPECT_EQ(clip->getChildByName("OpenAnim"), nullptr);
        EXPECT_FALSE(clip->getChildByName("SpawnPoint")->visible());
        EXPECT_TRUE(traces.lines().empty()) << traces.lines().front();
        stage->removeChild(clip.get());
        clip->dispose();
    }
}

TEST_F(ArtFixture, TheClamsPearlHolderShowsAGoldPearlOnItsGoldFrame) {
    auto clip = platform::assets().createAs<platform::MovieClip>("Chest_Clam");
    ASSERT_NE(clip, nullptr);
    clip->gotoAndStop("Closed");
    auto holder = clip->getChildByNameAs<platform::MovieClip>("PearlHolder");
    ASSERT_NE(holder, nullptr);
    utils::BitmapDataManager cache;
    auto plain = cache.getBMD("Loot_PearlLoot");
    auto gold = cache.getBMD("Loot_GoldPearlLoot");
    ASSERT_TRUE(plain && gold);
    // The holder's pearl is centred on it, as the floating pearl is centred on the spawn point.
    const auto bounds = holder->getBounds(holder.get());
    EXPECT_NEAR(bounds.x + bounds.width / 2, 0, 3);
    holder->gotoAndStop("Gold");
    EXPECT_EQ(holder->currentFrame(), holder->timeline()->frameOfLabel("Gold"));
    EXPECT_NE(holder->currentFrame(), 1);
}

// A picture drawn the way the dive's bitmap cache draws loot: at scale 1, from its top-left.
void expectDrawn(utils::BitmapDataManager& cache, const std::string& name) {
    SCOPED_TRACE(name);
    platform::TraceCapture traces;
    auto sheet = cache.getBMD(name);
    ASSERT_TRUE(sheet);
    auto picture = sheet->picture();
    ASSERT_TRUE(picture);
    EXPECT_GE(picture->width(), 24);
    EXPECT_LE(picture->width(), 124);
    EXPECT_GE(picture->height(), 24);
    EXPECT_LE(picture->height(), 124);
    int opaque = 0;
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
            opaque += (picture->getPixel32(x, y) >> 24) > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(opaque, picture->width() * picture->height() / 8) << "mostly empty";
    EXPECT_TRUE(traces.lines().empty()) << traces.lines().front();
    cache.freeBMD(picture);
}

TEST_F(ArtFixture, EveryLootRecordHasAPictureDrawnForItsKind) {
    std::vector<std::string> names = assetsOf("data/loot.xml", "FloatingLoot");
    const auto fixed = assetsOf("data/loot.xml", "StaticLoot");
    names.insert(names.end(), fixed.begin(), fixed.end());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    names.push_back("Loot_Banana");
    const auto list = listed("loot.txt");
    utils::BitmapDataManager cache;
    for (const std::string& name : names) {
        EXPECT_TRUE(list.count(name)) << name << " is missing from assets/names/loot.txt";
        // Drawn for its kind (a shape), not the name card that new records get until then.
        const auto* art = platform::assets().symbol("LootArt_" + name.substr(5));
        ASSERT_NE(art, nullptr) << name;
        EXPECT_EQ(art->kind(), platform::Symbol::Kind::Shape) << name << " is only a card";
        expectDrawn(cache, name);
    }
}

TEST_F(ArtFixture, EveryChestAndSceneryRecordNamesArtOfItsKind) {
    const auto chests = assetsOf("data/actors.xml", "Chest");
    const auto clipNames = chestClips();
    EXPECT_EQ(std::set<std::string>(chests.begin(), chests.end()),
              std::set<std::string>(clipNames.begin(), clipNames.end()));
    const auto loot = listed("loot.txt");
    for (const std::string& name : chests) {
        EXPECT_TRUE(loot.count(name)) << name << " is missing from assets/names/loot.txt";
    }
    const auto scenery = listed("scenery.txt");
    const auto pictures = assetsOf("data/actors.xml", "StaticBitmap");
    EXPECT_FALSE(pictures.empty());
    for (const std::string& name : pictures) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(scenery.count(name)) << "missing from assets/names/scenery.txt";
        // Pixel art, enlarged by whole steps without smoothing: one bitmap per picture.
        const auto* symbol = platform::assets().symbol(name);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->kind(), platform::Symbol::Kind::Bitmap);
        auto art = platform::assets().bitmapData(name);
        ASSERT_TRUE(art);
        EXPECT_GE(art->width(), 16);
        EXPECT_GE(art->height(), 16);
    }
    const auto clips = assetsOf("data/actors.xml", "AnimatedScenery");
    EXPECT_FALSE(clips.empty());
    for (const std::string& name : clips) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(scenery.count(name)) << "missing from assets/names/scenery.txt";
        auto clip = platform::assets().createAs<platform::MovieClip>(name);
        ASSERT_NE(clip, nullptr);
        // It loops on its own once started: no frame stops it.
        stage->addChild(clip);
        for (int i = 0; i < clip->totalFrames() * 2 + 1; ++i) {
            stage->tick();
        }
        EXPECT_GT(clip->totalFrames(), 1);
        EXPECT_TRUE(clip->isPlaying());
        // Drawn at the clip scale: about a tile of 124 units, standing in its tile.
        const auto bounds = clip->getBounds(clip.get());
        EXPECT_GT(bounds.width, 40);
        EXPECT_LE(bounds.right(), 124 * 2);
        stage->removeChild(clip.get());
        clip->dispose();
    }
}

} // namespace
