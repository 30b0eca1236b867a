// The drawn picker and achievements view, driven by real pointer input through a stage.
#include "platform/gameservice/GameServiceOverlay.h"
#include "platform/TempFolder.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/files/AppConfig.h"
#include "platform/gameservice/EventLog.h"
#include "platform/gameservice/LocalGameService.h"
#include "platform/gameservice/SlotFile.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform;
using testing_support::EventLog;
using testing_support::TempFolder;
using E = GameServiceEvent;

namespace {
// Builds a stage, a file-backed service and the overlay that draws the service's picker and
// achievements view, then fills the service with four slots an hour apart. Taps travel through the
// stage's pointer queue to the overlay, which passes the answer to the service; the resulting
// events reach the log only when the service is pumped. Tests therefore check the display right
// after a tap and the events after a pump. Teardown disposes the overlay before the service and
// stage it was built on.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = make<Stage>(960, 640);
        service = std::make_unique<LocalGameService>(dir.path());
        // The lambda reads the member at each call, so a test moves time by changing `clock`.
        service->setClock([this] { return clock; });
        overlay = std::make_unique<GameServiceOverlay>(stage, *service);
        service->setView(overlay.get());
        // Must exist before the slots are added, because addSlot() takes each created slot from
        // the log.
        log = std::make_unique<EventLog>(*service);
        for (int dives : {3, 7, 12, 20}) {
            addSlot("Saltvane" + std::to_string(dives), "Total dives: " + std::to_string(dives));
        }
    }
    void TearDown() override {
        overlay->dispose();
        service->dispose();
        stage->dispose();
    }
    // Creates first and saves second, since the slot to fill in comes from the creation event.
    // Moving the clock an hour afterwards gives each slot its own time, which makes newest-first
    // order predictable: 20, 12, 7, 3 dives.
    void addSlot(const std::string& name, const std::string& description) {
        service->createSlot(name);
        service->pump();
        SavedGame slot = log->last().slots.at(0);
        slot.description = description;
        slot.data.writeUTF("{}");
        service->saveSlot(slot);
        service->pump();
        clock += 3600 * 1000;
    }
    // Gives "(none)" for a null object, a missing path or a part that is not a text field, so a
    // wrong layout shows up as a failed comparison instead of a crash.
    std::string text(const std::shared_ptr<DisplayObject>& object, const std::string& path) {
        auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
        auto field = container
                         ? std::dynamic_pointer_cast<TextField>(container->getChildByPath(path))
                         : nullptr;
        return field ? field->text() : "(none)";
    }
    // Presses and releases on the middle of `object`, then runs a frame.
    void tap(const std::shared_ptr<DisplayObject>& object) {
        // A failed ASSERT leaves only tap(); the calling test carries on.
        ASSERT_TRUE(object);
        // The centre goes straight into the pointer queue, so these bounds have to be in stage
        // coordinates.
        auto bounds = object->getBounds(nullptr);
        double x = bounds.x + bounds.width / 2;
        double y = bounds.y + bounds.height / 2;
        stage->queuePointer(PointerKind::Down, x, y);
        stage->queuePointer(PointerKind::Up, x, y);
        // Only the stage advances here. The service is not pumped, so its outcomes stay queued
        // unless it was tied to the stage's frames.
        stage->tick();
    }
    // Null means either that no picker is open or that the part is missing, so a check for a
    // missing part needs the picker itself checked as well.
    std::shared_ptr<DisplayObject> pickerPart(const std::string& path) {
        return overlay->picker() ? overlay->picker()->getChildByPath(path) : nullptr;
    }

    // Declared first and so destroyed last, after the service that works in this folder.
    TempFolder dir;
    std::int64_t clock = 1714572000000; // 2024-05-01 14:00 UTC
    std::shared_ptr<Stage> stage;
    std::unique_ptr<LocalGameService> service;
    std::unique_ptr<GameServiceOverlay> overlay;
    std::unique_ptr<EventLog> log;
};
} // namespace

TEST_F(OverlayTest, SavePickerListsFourSlotsWithTitleNewRowAndDates) {
    service->showSavedGamesUI({"Save game to cloud", true, true, 4});
    auto picker = overlay->picker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->parent(), stage.get());
    EXPECT_EQ(text(picker, "panel.title"), "Save game to cloud");
    EXPECT_TRUE(pickerPart("panel.newSlot"));
    EXPECT_EQ(text(picker, "panel.slot0.description"), "Total dives: 20"); // newest first
    EXPECT_EQ(text(picker, "panel.slot3.description"), "Total dives: 3");
    // The fourth slot was saved after three one-hour steps. Using the same formatter checks the
    // time without fixing its wording.
    EXPECT_EQ(text(picker, "panel.slot0.date"),
              GameServiceOverlay::formatSlotDate(1714572000000 + 3 * 3600 * 1000));
    EXPECT_FALSE(pickerPart("panel.slot4"));
    EXPECT_TRUE(pickerPart("panel.slot0.delete"));
    EXPECT_TRUE(pickerPart("panel.cancel"));
}

TEST_F(OverlayTest, TappingARowChoosesItAndClosesThePicker) {
    service->showSavedGamesUI({"Load game from cloud", false, true, 4});
    EXPECT_FALSE(pickerPart("panel.newSlot"));
    log->clear();
    tap(pickerPart("panel.slot1"));
    EXPECT_FALSE(overlay->picker());
    // Nothing of the picker may stay on the stage, where it could still catch presses.
    EXPECT_EQ(stage->numChildren(), 0);
    EXPECT_EQ(log->size(), 0u); // the answer comes with the service's next frame
    service->pump();
    EXPECT_EQ(log->types(), (std::vector<std::string>{E::PICKER_SLOT_CHOSEN, E::PICKER_CLOSED}));
    EXPECT_EQ(log->at(0).slots.at(0).uniqueName, "Saltvane12");
}

TEST_F(OverlayTest, SlotsThatCannotBeReadAreListedWithWhyAndCanBeChosen) {
    for (const SavedGame& slot : service->listSlots()) {
        service->deleteSlot(slot.uniqueName);
    }
    SavedGame later;
    later.uniqueName = "FromANewerGame";
    auto bytes = SlotFile::encode(later);
    // Byte 4 holds the format version; raising it to 2 makes an otherwise whole file look newer.
    bytes[4] = 2;
    dir.write("slots/" + SlotFile::fileNameFor("FromANewerGame"),
              std::string(bytes.begin(), bytes.end()));
    // The start matches a current file but no full record follows. The row's name has to come from
    // the file name.
    dir.write("slots/" + SlotFile::fileNameFor("Broken"), "SVSG\x01 cut short");

    service->showSavedGamesUI({"Load game from cloud", false, true, 4});
    auto picker = overlay->picker();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(pickerPart("panel.empty")) << "not \"No saved games\"";
    EXPECT_FALSE(pickerPart("panel.slot2"));
    // Keyed by description because the order of the two rows is not fixed here.
    std::map<std::string, std::string> rows; // the first line of each row and its second
    for (const char* row : {"panel.slot0", "panel.slot1"}) {
        rows[text(picker, std::string(row) + ".description")] =
            text(picker, std::string(row) + ".date");
    }
    EXPECT_EQ(rows, (std::map<std::string, std::string>{
                        {"Broken", GameServiceOverlay::DAMAGED_SLOT_TEXT},
                        {"FromANewerGame", GameServiceOverlay::NEWER_SLOT_TEXT}}));

    const std::string newer =
        text(picker, "panel.slot0.description") == "FromANewerGame" ? "panel.slot0" : "panel.slot1";
    log->clear();
    tap(pickerPart(newer));
    service->pump();
    ASSERT_EQ(log->types(), (std::vector<std::string>{E::PICKER_SLOT_CHOSEN, E::PICKER_CLOSED}));
    EXPECT_EQ(log->at(0).slots.at(0).uniqueName, "FromANewerGame");
    // The choice carries the readability, so the receiver can tell that this slot has no usable
    // contents.
    EXPECT_EQ(log->at(0).slots.at(0).readability, SlotReadability::Newer);
}

TEST_F(OverlayTest, DeleteRemovesTheSlotWithoutChoosingIt) {
    service->showSavedGamesUI({"Save game to cloud", true, true, 4});
    log->clear();
    tap(pickerPart("panel.slot0.delete"));
    ASSERT_TRUE(overlay->picker());
    // The remaining rows move up: with 20 gone, 12 is the newest and slot3 no longer exists.
    EXPECT_EQ(text(overlay->picker(), "panel.slot0.description"), "Total dives: 12");
    EXPECT_FALSE(pickerPart("panel.slot3"));
    EXPECT_EQ(service->listSlots().size(), 3u);
    service->pump();
    // Deleting raises no event, and the picker stays open for a real answer.
    EXPECT_EQ(log->size(), 0u);

    tap(pickerPart("panel.newSlot"));
    service->pump();
    EXPECT_EQ(log->types(), (std::vector<std::string>{E::PICKER_NEW_SLOT, E::PICKER_CLOSED}));
}

TEST_F(OverlayTest, CancelAndTheBackdropBehaveAsAModal) {
    service->showSavedGamesUI({"Load game from cloud", false, false, 4});
    EXPECT_FALSE(pickerPart("panel.slot0.delete"));
    // A press on the dimmed backdrop neither chooses nor closes.
    stage->queuePointer(PointerKind::Down, 5, 5);
    stage->queuePointer(PointerKind::Up, 5, 5);
    stage->tick();
    EXPECT_TRUE(overlay->picker());
    tap(pickerPart("panel.cancel"));
    EXPECT_FALSE(overlay->picker());
    log->clear();
    service->pump();
    // Cancelling reports only the closing, with no choice before it.
    EXPECT_EQ(log->types(), std::vector<std::string>{E::PICKER_CLOSED});
}

TEST_F(OverlayTest, AchievementsViewListsUnlocksAndCloses) {
    service->setAchievementTitles({{"ach_deep", "Deep diver"}});
    service->unlockAchievement("ach_deep");
    service->showAchievements();
    auto view = overlay->achievements();
    ASSERT_TRUE(view);
    EXPECT_EQ(text(view, "panel.title"), "Achievements");
    // The row shows the title given for the id, not the id itself.
    EXPECT_EQ(text(view, "panel.achievement0"), "Deep diver");
    tap(view->getChildByPath("panel.close"));
    EXPECT_FALSE(overlay->achievements());
    log->clear();
    service->pump();
    EXPECT_EQ(log->types(), std::vector<std::string>{E::ACHIEVEMENTS_VIEW_CLOSED});
}

TEST_F(OverlayTest, TheServiceCanPumpOnTheStagesFrames) {
    service->pumpOnFrames(*stage);
    log->clear();
    service->signIn();
    EXPECT_EQ(log->size(), 0u);
    // The tick alone delivers the outcome, without a direct call to pump().
    stage->tick();
    EXPECT_EQ(log->types(), std::vector<std::string>{E::SIGN_IN_SUCCEEDED});
    // TearDown disposes the service again, so a repeated dispose() has to be harmless.
    service->dispose();
    service->signIn();
    stage->tick();
    stage->tick();
    EXPECT_EQ(log->size(), 1u); // disposed: no longer pumped, and its listeners are gone
}
