// The ships table. A ship's own "name" and "description" come before its "perk" element; the
// same element names after it describe the perk.
#include "game/data/ShipsData.h"

#include "platform/trace/Trace.h"

namespace game {

// Turns a flat stream of elements into ship records, with two pieces of state that carry over from
// one element to the next: the ship being filled and whether its perk has begun. A ship element
// must come before its details, since anything read while no ship is current is skipped. Once all
// records are in, a last pass traces hints that hold a colon, but leaves them unchanged.
ShipsData::ShipsData(const std::vector<std::uint8_t>& source) {
    DataFileReader reader(source, "ships.fi");
    DataRecord* current = nullptr;
    bool inPerk = false;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name == "ship") {
            // Without this reset, the name of the next ship would be stored as its perk's name.
            inPerk = false;
            current = beginRecord(reader);
            // When beginRecord gives no record, current stays null and the details that follow are
            // skipped up to the next ship, so they cannot land on the previous one.
            if (!current)
                continue;
        } else if (!current) {
            continue;
        } else if (name == "name" || name == "description") {
            // Before the perk element, "name" goes to "name"; after it, the same element goes to
            // "perkName", so the ship's own name is not overwritten.
            std::string field = !inPerk          ? reader.name()
                                : name == "name" ? "perkName"
                                                 : "perkDescription";
            if (auto text = reader.readText())
                current->fields[field] = std::move(*text);
        } else if (name == "cost" || name == "iconName" || name == "locked" ||
                   name == "unlockHint") {
            if (auto text = reader.readText())
                current->fields[reader.name()] = std::move(*text);
        } else if (name == "buyMenuOffset") {
            if (const std::string* x = reader.attribute("x"))
                current->fields["buyMenuOffsetX"] = *x;
            if (const std::string* y = reader.attribute("y"))
                current->fields["buyMenuOffsetY"] = *y;
            if (const std::string* water = reader.attribute("waterLevel"))
                current->fields["buyMenuWaterLevel"] = *water;
        } else if (name == "diveMenuOffset") {
            if (const std::string* y = reader.attribute("y"))
                current->fields["diveMenuOffsetY"] = *y;
            if (const std::string* water = reader.attribute("waterLevel"))
                current->fields["diveMenuWaterLevel"] = *water;
        } else if (name == "perk") {
            // Stays set until the next ship and affects only "name" and "description"; a "cost"
            // after the perk still belongs to the ship.
            inPerk = true;
        }
    }
    // The ship shop sends the hint as it stands to the hint pop-up, which splits at ":".
    for (const auto& ship : lookUp) {
        // Positions in lookUp can be null, so each is checked before its text is read.
        if (ship && ship->text("unlockHint").find(':') != std::string::npos) {
            platform::trace("ships.fi: the unlock hint of", ship->text("iconName"),
                            "holds a \":\"");
        }
    }
}

} // namespace game
