// The innermost watch of the thread hears of every data file that did not read whole.
#include "game/data/DataFileWatch.h"

namespace game {

namespace {
thread_local DataFileWatch* innermost = nullptr;
}

DataFileWatch::DataFileWatch() : outer(innermost) {
    innermost = this;
}

DataFileWatch::~DataFileWatch() {
    innermost = outer;
}

void DataFileWatch::noteDamaged(const std::string& fileLabel) {
    if (innermost) {
        innermost->damaged.push_back(fileLabel);
    }
}

} // namespace game
