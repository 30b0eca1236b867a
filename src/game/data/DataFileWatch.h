// Collects the data files whose pass ended early on a damaged item while the watch lives, so
// that whoever loads a set of tables can tell a partial table from a whole one.
#pragma once

#include <string>
#include <vector>

namespace game {

class DataFileWatch {
public:
    // Watches every data file read on this thread until destroyed; watches nest, and a file
    // is reported to the innermost one.
    DataFileWatch();
    ~DataFileWatch();
    DataFileWatch(const DataFileWatch&) = delete;
    DataFileWatch& operator=(const DataFileWatch&) = delete;

    // The files (by their label) whose reading stopped before their end, in the order read.
    const std::vector<std::string>& damagedFiles() const { return damaged; }
    bool anyDamaged() const { return !damaged.empty(); }

    // Called by the reader when its pass over `fileLabel` ended on a damaged item.
    static void noteDamaged(const std::string& fileLabel);

private:
    DataFileWatch* outer = nullptr;
    std::vector<std::string> damaged;
};

} // namespace game
