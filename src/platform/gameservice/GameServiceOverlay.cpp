// Drawn with plain shapes and text so that the service's screens need no art of the game's.
#include "platform/gameservice/GameServiceOverlay.h"

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/gameservice/LocalGameService.h"
#include "platform/input/MouseEvent.h"

#include <algorithm>
#include <ctime>

namespace platform {
namespace {
// Builds two modal screens, the saved-games picker and the achievements list, and turns clicks on
// them into calls on the LocalGameService. Both get their backdrop, centred panel and header from
// buildPanel(), then stack rows downwards from contentTop and end with a button. The host is held
// weakly, and with no host nothing is shown. The service is held as a plain pointer that the click
// handlers also keep, so it must outlive the screens. The listeners of both screens share one
// scope, released in dispose().
constexpr std::uint32_t PANEL_COLOUR = 0xF2F7FB;
constexpr std::uint32_t HEADER_COLOUR = 0x1C5D99;
constexpr std::uint32_t ROW_COLOUR = 0xFFFFFF;
constexpr std::uint32_t ROW_LINE = 0xC5D5E4;
constexpr std::uint32_t INK = 0x17324D;
constexpr std::uint32_t QUIET_INK = 0x5B7083;
constexpr std::uint32_t ACCENT = 0x2E86C1;
constexpr std::uint32_t DELETE_COLOUR = 0xC0392B;
constexpr std::uint32_t UNREADABLE_ROW_COLOUR = 0xFDF3E7;
constexpr std::uint32_t UNREADABLE_INK = 0xA5500F;
constexpr const char* FONT = "DejaVu Sans";

// Sizes in pixels. buildPanel() computes the panel height from these while the show methods place
// their rows and buttons with them, so a change has to suit both.
constexpr double HEADER_HEIGHT = 60;
constexpr double PAD = 16;
constexpr double ROW_HEIGHT = 66;
constexpr double ROW_GAP = 8;
constexpr double BUTTON_HEIGHT = 44;

std::shared_ptr<TextField> label(const std::string& text, double size, std::uint32_t colour,
                                 bool bold, double width, double height,
                                 TextAlign align = TextAlign::Left) {
    auto field = make<TextField>();
    TextFormat format(FONT, size, colour, bold);
    format.align = align;
    field->setDefaultTextFormat(format);
    field->setSelectable(false);
    // Text ignores the mouse so that a press on it counts for the row or button beneath.
    field->setMouseEnabled(false);
    field->setFieldSize(width, height);
    field->setText(text);
    return field;
}

std::shared_ptr<Sprite> button(const std::string& name, const std::string& text, double width,
                               double height, std::uint32_t fill, std::uint32_t ink) {
    auto sprite = make<Sprite>();
    sprite->setName(name);
    sprite->setButtonMode(true);
    auto& g = sprite->graphics();
    g.beginFill(fill);
    g.drawRoundRect(0, 0, width, height, 12);
    g.endFill();
    auto caption = label(text, 17, ink, true, width, height - 8, TextAlign::Center);
    // Centres the caption by eye height, taking a line as 26 pixels: a 44 pixel button puts it at
    // 9, a 66 pixel row at 20.
    caption->setY((height - 26) / 2);
    sprite->addChild(caption);
    return sprite;
}
} // namespace

// What buildPanel() hands back: root carries the backdrop and is what gets attached and later
// disposed, while rows go into panel, whose own coordinates width and contentTop are given in.
struct GameServiceOverlay::Panel {
    std::shared_ptr<Sprite> root;
    std::shared_ptr<Sprite> panel;
    double width = 0;
    double contentTop = 0;
};

GameServiceOverlay::GameServiceOverlay(const std::shared_ptr<DisplayObjectContainer>& host,
                                       LocalGameService& service)
    : host(host), service(&service) {}

GameServiceOverlay::~GameServiceOverlay() {
    dispose();
}

// This size counts only while the host is gone or not on a stage; otherwise viewport() takes the
// stage's.
void GameServiceOverlay::setViewportSize(int width, int height) {
    viewportWidth = width;
    viewportHeight = height;
}

void GameServiceOverlay::viewport(int& width, int& height) const {
    width = viewportWidth;
    height = viewportHeight;
    if (auto h = host.lock()) {
        if (Stage* stage = h->stage()) {
            width = stage->stageWidth();
            height = stage->stageHeight();
        }
    }
}

// Takes milliseconds since the epoch and shows them in the machine's local time zone, to the
// minute; a time that cannot be converted gives an empty string.
std::string GameServiceOverlay::formatSlotDate(std::int64_t millis) {
    std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm parts{};
    if (localtime_r(&seconds, &parts) == nullptr) {
        return {};
    }
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &parts);
    return buffer;
}

// Sizes the panel around the content height. In an 800 by 600 viewport, two picker rows need 148
// pixels, so the panel is 620 wide and 60 + 16 + 148 + 44 + 32 = 300 high, placed at 90, 150.
GameServiceOverlay::Panel GameServiceOverlay::buildPanel(const std::string& name,
                                                         const std::string& title,
                                                         double contentHeight) {
    int width = 0;
    int height = 0;
    viewport(width, height);
    Panel p;
    p.root = make<Sprite>();
    p.root->setName(name);
    // The dimmed backdrop takes every press, so nothing under the modal reacts.
    auto& dim = p.root->graphics();
    dim.beginFill(0x000000, 0.55);
    dim.drawRect(0, 0, width, height);
    dim.endFill();

    // Leaves 20 pixels at each side when the viewport is narrower than 660.
    p.width = std::min(620.0, width - 40.0);
    double panelHeight = HEADER_HEIGHT + PAD + contentHeight + BUTTON_HEIGHT + 2 * PAD;
    p.panel = make<Sprite>();
    p.panel->setName("panel");
    p.panel->setX(std::max(0.0, (width - p.width) / 2));
    // Never above the top edge, so the header stays in view when the panel is taller than the
    // viewport.
    p.panel->setY(std::max(0.0, (height - panelHeight) / 2));
    auto& g = p.panel->graphics();
    g.beginFill(PANEL_COLOUR);
    g.drawRoundRect(0, 0, p.width, panelHeight, 18);
    g.endFill();
    // Two fills: within one fill the even-odd rule would cut the overlap out again.
    g.beginFill(HEADER_COLOUR);
    g.drawRoundRect(0, 0, p.width, HEADER_HEIGHT, 18);
    g.endFill();
    g.beginFill(HEADER_COLOUR);
    // Squares off the header's lower corners; the 18 here matches the corner radius above.
    g.drawRect(0, HEADER_HEIGHT - 18, p.width, 18);
    g.endFill();
    auto heading = label(title, 24, 0xFFFFFF, true, p.width - 2 * PAD, 40);
    heading->setName("title");
    heading->setX(PAD);
    heading->setY(12);
    p.panel->addChild(heading);
    p.root->addChild(p.panel);
    p.contentTop = HEADER_HEIGHT + PAD;
    return p;
}

void GameServiceOverlay::showPicker(const SavedGamesPickerRequest& request,
                                    const std::vector<SavedGame>& slots) {
    // Comes before the host check, so an old picker goes away even when a new one cannot be shown.
    hidePicker();
    auto target = host.lock();
    if (!target) {
        return;
    }
    // Every slot passed in gets a row; request.maxSlots is not applied here, so the caller has to
    // limit the list.
    int rows = static_cast<int>(slots.size()) + (request.allowNew ? 1 : 0);
    if (rows == 0) {
        rows = 1; // room for "No saved games"
    }
    Panel p = buildPanel(PICKER_NAME, request.title, rows * (ROW_HEIGHT + ROW_GAP));
    double y = p.contentTop;
    const double rowWidth = p.width - 2 * PAD;
    // The handlers copy this pointer and so do not refer to the overlay itself.
    LocalGameService* owner = service;

    if (request.allowNew) {
        auto row = button("newSlot", "+  New save", rowWidth, ROW_HEIGHT, 0xE3F0FA, ACCENT);
        row->setX(PAD);
        row->setY(y);
        row->addEventListener(
            MouseEvent::CLICK, [owner](Event&) { owner->pickerNew(); }, scope);
        p.panel->addChild(row);
        y += ROW_HEIGHT + ROW_GAP;
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SavedGame& slot = slots[i];
        auto row = make<Sprite>();
        row->setName("slot" + std::to_string(i));
        row->setButtonMode(true);
        row->setX(PAD);
        row->setY(y);
        const bool readable = slot.readability == SlotReadability::Readable;
        auto& g = row->graphics();
        g.lineStyle(1, ROW_LINE);
        g.beginFill(readable ? ROW_COLOUR : UNREADABLE_ROW_COLOUR);
        g.drawRoundRect(0, 0, rowWidth, ROW_HEIGHT, 12);
        g.endFill();
        // With a delete button the text ends 6 pixels before it: it starts at 12 and runs to
        // rowWidth - 108, and the button begins at rowWidth - 102.
        double textWidth = rowWidth - (request.allowDelete ? 120 : 24);
        auto description = label(slot.description.empty() ? slot.uniqueName : slot.description, 18,
                                 INK, true, textWidth, 28);
        description->setName("description");
        description->setX(12);
        description->setY(8);
        row->addChild(description);
        // Still a row that can be chosen: choosing it is how the player hears what is wrong.
        const std::string second = readable ? formatSlotDate(slot.modificationTime)
                                   : slot.readability == SlotReadability::Newer ? NEWER_SLOT_TEXT
                                                                                : DAMAGED_SLOT_TEXT;
        auto date =
            label(second, 14, readable ? QUIET_INK : UNREADABLE_INK, !readable, textWidth, 22);
        date->setName("date");
        date->setX(12);
        date->setY(38);
        row->addChild(date);
        // Copied for the handlers, since the caller's list may be gone by the time of a click.
        std::string name = slot.uniqueName;
        row->addEventListener(
            MouseEvent::CLICK, [owner, name](Event&) { owner->pickerChoose(name); }, scope);
        if (request.allowDelete) {
            auto remove = button("delete", "Delete", 90, 36, 0xFBE9E7, DELETE_COLOUR);
            remove->setX(rowWidth - 102);
            remove->setY((ROW_HEIGHT - 36) / 2);
            remove->addEventListener(
                MouseEvent::CLICK,
                [owner, name](Event& e) {
                    // The row beneath must not take this click as a choice.
                    e.stopPropagation();
                    owner->pickerDelete(name);
                },
                scope);
            row->addChild(remove);
        }
        p.panel->addChild(row);
        y += ROW_HEIGHT + ROW_GAP;
    }
    if (slots.empty() && !request.allowNew) {
        auto none = label("No saved games", 18, QUIET_INK, false, rowWidth, 30, TextAlign::Center);
        none->setName("empty");
        none->setX(PAD);
        none->setY(y + 18);
        p.panel->addChild(none);
        // Uses up the one row that was reserved above, so the cancel button lands where the panel
        // height expects it.
        y += ROW_HEIGHT + ROW_GAP;
    }
    auto cancel = button("cancel", "Cancel", 160, BUTTON_HEIGHT, HEADER_COLOUR, 0xFFFFFF);
    cancel->setX((p.width - 160) / 2);
    // With n rows the button starts at 84 + 74n and ends at 128 + 74n, which leaves 24 pixels to
    // the panel's lower edge.
    cancel->setY(y + PAD / 2);
    cancel->addEventListener(
        MouseEvent::CLICK, [owner](Event&) { owner->pickerCancel(); }, scope);
    p.panel->addChild(cancel);

    pickerSprite = p.root;
    target->addChild(pickerSprite);
}

// Leaves the listener scope alone, because the achievements screen's buttons are registered in it
// too and would stop working.
void GameServiceOverlay::hidePicker() {
    if (pickerSprite) {
        // May run inside a click on one of its rows: the dispatcher keeps the row alive.
        auto sprite = std::move(pickerSprite);
        // The member is empty before the sprite is disposed, so a nested call finds nothing left
        // to do.
        pickerSprite.reset();
        sprite->dispose();
    }
}

void GameServiceOverlay::showAchievements(const std::vector<AchievementEntry>& unlocked) {
    hideAchievements();
    auto target = host.lock();
    if (!target) {
        return;
    }
    int width = 0;
    int height = 0;
    viewport(width, height);
    // As many rows as fit; the rest are summed up in the last line.
    const double rowHeight = 34;
    // One row is kept back for the summary line. At a height of 600 there are 408 pixels for rows,
    // which hold 12, so fit is 11; with 20 unlocked, 11 are listed and the last line says "and 9
    // more". At least one entry is shown however low the viewport is.
    int fit = std::max(
        1,
        static_cast<int>((height - 40 - HEADER_HEIGHT - BUTTON_HEIGHT - 3 * PAD) / rowHeight) - 1);
    int shown = std::min(static_cast<int>(unlocked.size()), fit);
    bool more = static_cast<int>(unlocked.size()) > shown;
    // An empty list still takes one row, for its message.
    int rows = std::max(1, shown + (more ? 1 : 0));
    Panel p = buildPanel(ACHIEVEMENTS_NAME, "Achievements", rows * rowHeight);
    double y = p.contentTop;
    const double rowWidth = p.width - 2 * PAD;
    if (unlocked.empty()) {
        auto none = label("No achievements unlocked yet", 18, QUIET_INK, false, rowWidth, 30,
                          TextAlign::Center);
        none->setName("empty");
        none->setX(PAD);
        none->setY(y + 8);
        p.panel->addChild(none);
    }
    for (int i = 0; i < shown; ++i) {
        const auto& entry = unlocked[static_cast<std::size_t>(i)];
        // The title gives up 200 pixels: 190 for the right-aligned date and 10 as a gap.
        auto title = label(entry.title, 17, INK, true, rowWidth - 200, 26);
        title->setName("achievement" + std::to_string(i));
        title->setX(PAD);
        title->setY(y);
        p.panel->addChild(title);
        auto when = label(entry.unlockedAt, 14, QUIET_INK, false, 190, 24, TextAlign::Right);
        when->setX(p.width - PAD - 190);
        when->setY(y + 3);
        p.panel->addChild(when);
        y += rowHeight;
    }
    if (more) {
        auto rest = label("and " + std::to_string(unlocked.size() - shown) + " more", 15, QUIET_INK,
                          false, rowWidth, 24);
        rest->setX(PAD);
        rest->setY(y);
        p.panel->addChild(rest);
    }
    LocalGameService* owner = service;
    auto close = button("close", "Close", 160, BUTTON_HEIGHT, HEADER_COLOUR, 0xFFFFFF);
    close->setX((p.width - 160) / 2);
    // Worked out from the row count and not from y, which neither the empty message nor the
    // summary line moves on.
    close->setY(p.contentTop + rows * rowHeight + PAD / 2);
    close->addEventListener(
        MouseEvent::CLICK, [owner](Event&) { owner->closeAchievements(); }, scope);
    p.panel->addChild(close);
    achievementsSprite = p.root;
    target->addChild(achievementsSprite);
}

void GameServiceOverlay::hideAchievements() {
    if (achievementsSprite) {
        auto sprite = std::move(achievementsSprite);
        achievementsSprite.reset();
        sprite->dispose();
    }
}

// Also run by the destructor, so it may come twice; the second time both sprites are already null.
// The screens go first, then the listeners they shared.
void GameServiceOverlay::dispose() {
    hidePicker();
    hideAchievements();
    scope.reset();
}

} // namespace platform
