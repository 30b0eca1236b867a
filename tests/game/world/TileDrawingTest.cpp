// The grid's drawing over the game's own tiles and art: images from the pool at the bottom of
// the container and shadows on top, the mined look of tiles broken off screen, shadow renewal,
// anchored actors offered and given back, emptied tiles, and a warm pool that makes nothing.
#include "WorldFixture.h"

#include "game/actors/Actor.h"
#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "game/world/TileDef.h"
#include "game/world/TilePoolManager.h"
#include "game/world/TileShadowManager.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/render/Install.h"

#include <algorithm>
#include <random>

using game::TileDef;
using game::TileLayer;
using game::TileNode;

namespace {

constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;

worldtest::RealTables& realTables() {
    static worldtest::RealTables tables;
    return tables;
}

// World actors built for every record offered, by instance name, with the offers and returns
// recorded.
class RecordingWorldActors : public game::ActorManager {
public:
    std::vector<std::string> offered;
    std::vector<std::string> returned;
    game::Actor* spawnWorldActor(const std::shared_ptr<game::ActorDef>& def) override {
        offered.push_back(*def->instanceName);
        return ActorManager::spawnWorldActor(def);
    }
    void removeActor(const game::ActorDef& def, bool force) override {
        returned.push_back(*def.instanceName);
        ActorManager::removeActor(def, force);
    }
};

// A plain actor named after its record, in the slot of an art-less behaviour.
struct PlainActorSlot {
    static inline const std::string WORD = game::ActorDef::BEHAVIOUR_BUBBLESPAWNER;
    PlainActorSlot() {
        game::ActorManager::setMaker(WORD, [](const game::ActorParts& parts) {
            auto actor = std::make_shared<game::Actor>();
            actor->actorDef = parts.def;
            actor->name = parts.def->instanceName;
            actor->originTile = parts.originTile;
            return actor;
        });
    }
    ~PlainActorSlot() { game::ActorManager::clearMaker(WORD); }
};

// A plain dive's world drawn into a container, the camera half a tile off the tile edges.
struct DrawnWorld {
    platform::TraceCapture quiet;
    int tw, th, floorLevel;
    game::Viewport viewPort;
    game::TilePoolManager pool;
    game::TileShadowManager shadows;
    RecordingWorldActors actors;
    std::shared_ptr<platform::Sprite> target = platform::make<platform::Sprite>();
    game::ContentGenerator generator;
    TileLayer layer;

    DrawnWorld(int width, int height, std::uint64_t seed)
        : tw((Main::computeScreenMetrics(width, height, std::nullopt), Main::tileWidth)),
          th(Main::tileHeight), floorLevel(10 * th), viewPort(0, 0, width, height),
          pool(*realTables().tiles, Main::bitmapScaler),
          generator(*realTables().tiles, *realTables().genParams, nullptr, nullptr, &pool,
                    floorLevel),
          layer(nullptr, target, &viewPort, &pool, &generator, tw, th, floorLevel) {
        game::Game::tilePoolMan = &pool;
        game::Game::shadowMan = &shadows;
        game::Game::actorMan = &actors;
        game::Game::viewPort = &viewPort;
        platform::random().seed(seed);
        viewPort.y = 13 * th;
        layer.populate();
        viewPort.x = std::max(0.0, viewPort.x) + tw / 2.0;
        viewPort.y += th / 2.0;
        layer.initViewport();
        layer.viewportMoved();
    }
    ~DrawnWorld() {
        game::Game::tilePoolMan = nullptr;
        game::Game::shadowMan = nullptr;
        game::Game::actorMan = nullptr;
        game::Game::viewPort = nullptr;
    }
    void move(int columns, int rows) {
        for (int i = 0; i < std::abs(columns); ++i) {
            viewPort.x += columns < 0 ? -tw : tw;
            layer.viewportMoved();
        }
        for (int i = 0; i < std::abs(rows); ++i) {
            viewPort.y += rows < 0 ? -th : th;
            layer.viewportMoved();
        }
    }
    int childIndex(const std::shared_ptr<platform::Bitmap>& b) const {
        return b ? target->getChildIndex(b.get()) : -1;
    }
};

void expectImagesBelowShadows(const DrawnWorld& w) {
    int highestImage = -1;
    int lowestShadow = w.target->numChildren();
    size_t images = 0;
    size_t shadows = 0;
    for (const auto& def : w.layer.renderTiles) {
        if (def->bitmap && def->bitmap->parent()) {
            highestImage = std::max(highestImage, w.childIndex(def->bitmap));
            ++images;
        }
        if (def->shadow && def->shadow->parent()) {
            lowestShadow = std::min(lowestShadow, w.childIndex(def->shadow));
            ++shadows;
        }
    }
    EXPECT_LT(highestImage, lowestShadow);
    // Nothing else stands in the container: every child is a drawn tile's image or shadow.
    EXPECT_EQ(static_cast<size_t>(w.target->numChildren()), images + shadows);
}

struct ArtScope {
    ArtScope() { platform::render::install(); }
};

class TileDrawing : public ::testing::Test {
protected:
    ArtScope art;
};

TEST_F(TileDrawing, EveryShadowLiesAboveEveryImageWhileTheViewScrollsAndTilesBreak) {
    DrawnWorld w(1366, 768, 12);
    expectImagesBelowShadows(w);
    std::mt19937 pick(5);
    for (int round = 0; round < 12; ++round) {
        // Break a few drawn blocks, as drilling does, and refresh.
        std::vector<TileNode*> solid;
        for (const auto& def : w.layer.renderTiles) {
            if (def->nodeRef->isSolid && w.layer.isInView(*def->nodeRef)) {
                solid.push_back(def->nodeRef);
            }
        }
        std::shuffle(solid.begin(), solid.end(), pick);
        for (size_t i = 0; i < 3 && i < solid.size(); ++i) {
            solid[i]->destroy(false);
        }
        w.layer.viewportMoved();
        expectImagesBelowShadows(w);
        for (const auto& def : w.layer.renderTiles) {
            const TileNode& tile = *def->nodeRef;
            ASSERT_FALSE(tile.wasDestroyed) << "a drawn tile keeps no mark";
            ASSERT_TRUE(w.layer.isInView(tile)) << tile.toString();
            ASSERT_EQ(def->bitmap != nullptr, tile.id != TileNode::EMPTY_TILE) << tile.toString();
            if (def->bitmap) {
                // Placed at its screen position, tinted when mined.
                ASSERT_EQ(def->bitmap->x(), tile.pos.x - w.viewPort.x);
                ASSERT_EQ(def->bitmap->y(), tile.pos.y - w.viewPort.y);
                if (tile.colorTransform) {
                    ASSERT_EQ(def->bitmap->colorTransform(), *tile.colorTransform);
                }
            }
            if (def->shadow) {
                ASSERT_FALSE(tile.isSolid);
                ASSERT_EQ(def->shadow->x(), def->bitmap->x());
            }
            // A mined tile has a shadow exactly while rock touches it: the shadows round the
            // broken blocks were renewed.
            if (!tile.isSolid && tile.id != TileNode::EMPTY_TILE) {
                ASSERT_EQ(def->shadow != nullptr,
                          !game::TileShadowManager::shadowCode(tile).empty())
                    << tile.toString();
            }
        }
        w.move(round % 4 < 2 ? 1 : -1, round % 3 == 0 ? 1 : 0);
    }
}

TEST_F(TileDrawing, AnOreTileBrokenOffScreenEntersWithItsPlainMinedLookAndTint) {
    struct Row {
        int type, shown;
    };
    for (const Row row : {Row{4, 1}, Row{5, 2}, Row{6, 3}, Row{2, 2}}) {
        SCOPED_TRACE("type " + std::to_string(row.type));
        DrawnWorld w(960, 640, 21);
        // A tile of the column just beyond the view's right edge, not drawn yet.
        TileNode* tile = w.layer.bottomRightNode->leaves[E];
        ASSERT_TRUE(tile);
        tile = tile->leaves[game::TileNode::NORTH];
        ASSERT_TRUE(tile);
        ASSERT_EQ(w.layer.getTileDef(tile), nullptr);
        tile->id = 3;
        tile->type = row.type;
        tile->isSolid = true;
        tile->minedId = 7;
        tile->destroy(false);
        const platform::ColorTransform tint = *tile->colorTransform;
        w.move(1, 0);
        TileDef* def = w.layer.getTileDef(tile);
        ASSERT_TRUE(def);
        EXPECT_EQ(tile->id, 7);
        EXPECT_EQ(tile->type, row.shown);
        EXPECT_FALSE(tile->wasDestroyed);
        ASSERT_TRUE(def->bitmap);
        EXPECT_EQ(def->bitmap->bitmapData(), w.pool.spawnTile(7, row.shown)->bitmapData());
        EXPECT_EQ(def->bitmap->colorTransform(), tint);
        // The first look went back to the pool.
        EXPECT_EQ(w.pool.useCount(3, row.type), 0);
    }
}

TEST_F(TileDrawing, AnActorAnchoredInThreeTilesStaysWhileAnyOfThemIsDrawn) {
    DrawnWorld w(960, 640, 4);
    // Explore three columns to the right and come back, so that they exist beyond the view.
    w.move(3, 0);
    w.move(-3, 0);
    TileNode* first = w.layer.bottomRightNode->leaves[E]->leaves[game::TileNode::NORTH];
    ASSERT_TRUE(first && first->leaves[E] && first->leaves[E]->leaves[E]);
    PlainActorSlot slot;
    auto def = worldtest::lootDef("Anchor");
    def->behaviour = PlainActorSlot::WORD;
    def->instanceName = "Anchor_1_1";
    def->x = static_cast<std::int32_t>(first->pos.x);
    def->y = static_cast<std::int32_t>(first->pos.y);
    game::Game::tileLayer1 = &w.layer;
    std::vector<TileNode*> tiles{first, first->leaves[E], first->leaves[E]->leaves[E]};
    for (TileNode* tile : tiles) {
        tile->addActor(def);
    }
    for (int uses = 1; uses <= 3; ++uses) {
        w.move(1, 0);
        EXPECT_EQ(w.actors.useCount("Anchor_1_1"), uses);
    }
    EXPECT_EQ(w.actors.offered.size(), 3u);
    for (int uses = 2; uses >= 0; --uses) {
        w.move(-1, 0);
        EXPECT_EQ(w.actors.useCount("Anchor_1_1"), uses) << "the actor stays while a tile is drawn";
    }
    EXPECT_EQ(w.actors.returned.size(), 3u);
    // The records stay anchored in the tiles.
    for (TileNode* tile : tiles) {
        EXPECT_TRUE(tile->isActorInTile(def.get()));
    }
    game::Game::tileLayer1 = nullptr;
}

TEST_F(TileDrawing, RemovedTilesShowNoImageOrShadow) {
    DrawnWorld w(960, 640, 8);
    TileNode* centre = w.layer.topLeftNode->leaves[S]->leaves[S]->leaves[E]->leaves[E];
    TileNode* below = centre->leaves[S];
    for (TileNode* t : {centre, below}) {
        if (t->id == TileNode::EMPTY_TILE) {
            t->id = 1;
            t->type = 2;
            t->isSolid = true;
            w.layer.getTileDef(t)->bitmap = w.pool.spawnTile(1, 2);
            w.target->addChildAt(w.layer.getTileDef(t)->bitmap, 0);
        }
    }
    // A mined tile with a shadow, and a solid block.
    centre->destroy(false);
    w.layer.viewportMoved();
    TileDef* minedDef = w.layer.getTileDef(centre);
    ASSERT_TRUE(minedDef && minedDef->bitmap);
    auto image = minedDef->bitmap;
    auto shadow = minedDef->shadow;
    ASSERT_TRUE(shadow) << "a mined tile with rock below has a shadow";
    auto blockImage = w.layer.getTileDef(below)->bitmap;
    const size_t freeBefore = w.pool.freeCount();
    w.layer.removeTiles({centre, below});
    EXPECT_FALSE(w.target->contains(image));
    EXPECT_FALSE(w.target->contains(shadow));
    EXPECT_FALSE(w.target->contains(blockImage));
    EXPECT_EQ(w.pool.freeCount(), freeBefore + 2);
    // The records stay, with nothing to show, until the tiles leave the view.
    ASSERT_TRUE(w.layer.getTileDef(centre));
    EXPECT_FALSE(w.layer.getTileDef(centre)->bitmap);
    EXPECT_FALSE(w.layer.getTileDef(centre)->shadow);
    w.layer.viewportMoved();
    expectImagesBelowShadows(w);
    EXPECT_FALSE(w.layer.getTileDef(below)->bitmap);
    EXPECT_FALSE(below->isSolid);
}

TEST_F(TileDrawing, AWarmPoolMakesNoImageWhileTheViewScrollsOverSeenGround) {
    DrawnWorld w(1920, 1080, 30);
    auto scroll = [&w]() {
        w.move(-6, 0);
        w.move(12, 0);
        w.move(-6, 3);
        w.move(0, -3);
    };
    scroll();
    scroll();
    auto images = [&w]() {
        std::vector<bool> made;
        for (int id = 0; id < w.pool.tileIdCount(); ++id) {
            for (int type = 1; type <= 6; ++type) {
                made.push_back(w.pool.hasImage(id, type));
            }
        }
        return made;
    };
    // Every bitmap is drawn or pooled: their total grows only when one is made.
    auto bitmaps = [&w]() {
        size_t drawn = 0;
        for (const auto& def : w.layer.renderTiles) {
            drawn += def->bitmap ? 1 : 0;
        }
        return drawn + w.pool.freeCount();
    };
    const auto imagesBefore = images();
    const size_t bitmapsBefore = bitmaps();
    scroll();
    scroll();
    EXPECT_EQ(images(), imagesBefore);
    EXPECT_EQ(bitmaps(), bitmapsBefore);
}

} // namespace
