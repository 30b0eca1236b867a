// The kill test's child: writes its store over and over, frame after frame, until it is killed.
// After each write it waited for, it prints the number that is now on the disk.
#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
// The record for number n: every part names n, so a mixed record shows.
void fill(nlohmann::json& record, long n) {
    record["n"] = n;
    record["items"] = nlohmann::json::array();
    for (int i = 0; i < 300; ++i) {
        record["items"].push_back(n);
    }
    record["text"] = std::string(2000 + n % 1000, static_cast<char>('a' + n % 26));
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: store_writer_child FOLDER\n", stderr);
        return 2;
    }
    platform::setTraceSink([](const std::string&) {});
    auto store = platform::LocalStore::openAt(argv[1], "Settings");
    if (!store) {
        return 1;
    }
    long n = store->data().value("n", 0L);
    for (long frame = 0;; ++frame) {
        // One to three asks in a frame, then the frame ends; every fourth frame waits.
        for (long ask = 0; ask <= frame % 3; ++ask) {
            fill(store->data(), ++n);
            store->flush();
        }
        platform::LocalStore::endFrame();
        if (frame % 4 == 3 && store->flushWait()) {
            const std::string line = std::to_string(n) + "\n";
            if (::write(1, line.data(), line.size()) < 0) {
                return 1;
            }
        }
    }
}
