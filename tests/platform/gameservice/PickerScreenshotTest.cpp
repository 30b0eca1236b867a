// Renders the save picker with four slots headless and keeps the PNG for looking at
// (build/tests/picker-save.png); checks the pixels that show it is drawn over the game.
#include "platform/TempFolder.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gameservice/EventLog.h"
#include "platform/gameservice/GameServiceOverlay.h"
#include "platform/gameservice/LocalGameService.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"

#include <gtest/gtest.h>

using namespace platform;

// fontconfig keeps its configuration for the life of the process; the leak checker of the
// sanitizer build would report it as ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

TEST(PickerScreenshot, SavePickerWithFourSlotsOverTheGame) {
    render::install();
    testing_support::TempFolder dir;
    auto stage = make<Stage>(960, 640);
    stage->setColor(0x4799E5);
    // Something of the game underneath, to see the dimming.
    auto game = make<Sprite>();
    game->graphics().beginFill(0xF5C542);
    game->graphics().drawCircle(120, 520, 80);
    game->graphics().endFill();
    stage->addChild(game);

    LocalGameService service(dir.path());
    std::int64_t clock = 1714572000000;
    service.setClock([&] { return clock; });
    testing_support::EventLog log(service);
    for (int dives : {4, 9, 15}) {
        service.createSlot("Saltvane" + std::to_string(dives));
        service.pump();
        SavedGame slot = log.last().slots.at(0);
        slot.description = "Total dives: " + std::to_string(dives);
        service.saveSlot(slot);
        service.pump();
        clock += 26 * 3600 * 1000;
    }
    service.createSlot("autosave");
    service.pump();
    SavedGame autosave = log.last().slots.at(0);
    autosave.description = "[Autosave]  Total dives: 16";
    service.saveSlot(autosave);
    service.pump();

    GameServiceOverlay overlay(stage, service);
    service.setView(&overlay);
    service.showSavedGamesUI({"Save game to cloud", true, true, 4});
    ASSERT_TRUE(overlay.picker());

    render::BackBuffer buffer(960, 640);
    render::sharedRenderer().renderStage(*stage, buffer);
    const std::string out = std::string(SALTVANE_RUNTIME_DIR) + "/../tests/picker-save.png";
    EXPECT_TRUE(buffer.writePng(out));

    // The header bar is the service's blue; the backdrop dims the game's blue; rows are white.
    auto panel = overlay.picker()->getChildByName("panel");
    auto bounds = panel->getBounds(nullptr);
    EXPECT_EQ(buffer.pixel(static_cast<int>(bounds.x) + 8, static_cast<int>(bounds.y) + 40) &
                  0xFFFFFF,
              0x1C5D99u);
    std::uint32_t dimmed = buffer.pixel(5, 5);
    EXPECT_LT((dimmed >> 0) & 0xFF, 0xE5u);
    EXPECT_NE(dimmed & 0xFFFFFF, 0x4799E5u);
    auto row = overlay.picker()->getChildByPath("panel.slot0");
    ASSERT_TRUE(row);
    auto rowBounds = row->getBounds(nullptr);
    EXPECT_EQ(
        buffer.pixel(static_cast<int>(rowBounds.right()) - 110, static_cast<int>(rowBounds.y) + 4) &
            0xFFFFFF,
        0xFFFFFFu);

    overlay.dispose();
    service.dispose();
    stage->dispose();
}
