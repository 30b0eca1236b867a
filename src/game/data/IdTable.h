// The storage every id-keyed content table shares: records at the integer of their id (position
// 0 stays empty), the count of record elements, look-ups from the highest id down, and the walk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/DataFileReader.h"
#include "game/data/DataValue.h"

namespace game {

template <class R> class IdTable {
public:
    // Position n holds the record of id n, null at a gap. Position 0 holds no record of the
    // data files; a record without an id (or whose id is no number) is kept there, where no
    // look-up and no walk reaches it.
    std::vector<std::shared_ptr<R>> lookUp{nullptr};
    // Record elements read (a repeated id, or none, still counts).
    std::int32_t count = 0;
    bool isDone = false;

    const R* getParamsById(std::int32_t id) const {
        if (id < 1 || id >= static_cast<std::int32_t>(lookUp.size()))
            return nullptr;
        return lookUp[id].get();
    }

    void resetIndex() {
        walkIndex = 0;
        isDone = false;
    }

    // Visits ids 1 to the highest in order, null at gaps; the call after the highest id sets
    // isDone, and later calls keep returning null until resetIndex.
    const R* getNextEntry() {
        if (isDone)
            return nullptr;
        ++walkIndex;
        if (walkIndex >= static_cast<std::int32_t>(lookUp.size())) {
            isDone = true;
            return nullptr;
        }
        return lookUp[walkIndex].get();
    }

protected:
    // Keeps the record at `id` (replacing an earlier one) and counts it.
    R* store(std::int32_t id, std::shared_ptr<R> record) {
        if (static_cast<std::int32_t>(lookUp.size()) <= id)
            lookUp.resize(id + 1);
        lookUp[id] = std::move(record);
        ++count;
        return lookUp[id].get();
    }

    // Starts the record of a record element, with its "id" text as written. Null only for a
    // numeric id that no list could hold (the reader writes the line): the element is not
    // counted and the fields which follow are skipped.
    R* beginRecord(DataFileReader& reader) {
        const std::string* idText = reader.attribute("id");
        std::int32_t id;
        if (!reader.recordId(idText, id))
            return nullptr;
        auto record = std::make_shared<R>();
        if (idText)
            record->fields.emplace("id", *idText);
        return store(id, std::move(record));
    }

    // The record of highest id whose field equals `value` exactly, or null.
    const R* findByField(const std::string& field, const std::string& value) const {
        for (size_t id = lookUp.size() - 1; id >= 1; --id) {
            const R* record = lookUp[id].get();
            if (!record)
                continue;
            const std::string* text = record->find(field);
            if (text && *text == value)
                return record;
        }
        return nullptr;
    }

    // Reads a file whose records are one element with an "id" attribute followed by field
    // elements holding one text each; other elements are skipped. `onField` hears each field
    // kept, with the field's name and text.
    template <class OnField>
    void readTextRecords(const std::vector<std::uint8_t>& source, const std::string& fileLabel,
                         const std::string& recordElement,
                         const std::vector<std::string>& fieldNames, OnField onField) {
        DataFileReader reader(source, fileLabel);
        R* current = nullptr;
        while (reader.next()) {
            if (!reader.isElement())
                continue;
            const std::string_view name = reader.name();
            if (name == recordElement) {
                current = beginRecord(reader);
            } else if (current) {
                for (const std::string& field : fieldNames) {
                    if (field != name)
                        continue;
                    if (auto text = reader.readText()) {
                        onField(reader.name(), *text);
                        current->fields[reader.name()] = std::move(*text);
                    }
                    break;
                }
            }
        }
    }

    void readTextRecords(const std::vector<std::uint8_t>& source, const std::string& fileLabel,
                         const std::string& recordElement,
                         const std::vector<std::string>& fieldNames) {
        readTextRecords(source, fileLabel, recordElement, fieldNames,
                        [](const std::string&, const std::string&) {});
    }

    std::int32_t walkIndex = 0;
};

} // namespace game
