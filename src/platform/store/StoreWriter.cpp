// The store's writer thread: the same safe write as ever, off the frame thread. It touches no
// game object and writes no trace line itself; what it has to say waits for the frame thread.
#include "platform/store/StoreWriter.h"

#include "platform/json/Json.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/StoreSeal.h"

#include <sys/stat.h>
#include <system_error>

namespace platform {

StoreWriter& StoreWriter::shared() {
    static StoreWriter writer;
    return writer;
}

StoreWriter::StoreWriter() {
    // Whatever a write needs is made first, so it is still there while this one ends.
    AtomicFile::prepare();
}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    work.notify_all();
    if (thread.joinable()) {
        // The thread writes whatever still waits before it ends.
        thread.join();
    }
}

void StoreWriter::submit(const std::shared_ptr<Target>& target, Record record) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!target->queued) {
            ready.push_back(target);
        } else {
            // Newest wins; the older record is let go on the writer thread, off the frame.
            dropped.push_back(std::move(*target->queued));
        }
        target->queued = std::move(record);
        target->queuedNumber = ++target->handedOver;
        if (!thread.joinable() && !writeHere) {
            try {
                thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                // No thread to be had: the writes are done here, late rather than never.
                writeHere = true;
            }
        }
        if (!writeHere) {
            work.notify_one();
            return;
        }
    }
    std::unique_lock<std::mutex> lock(mutex);
    while (!ready.empty()) {
        writeNext(lock);
    }
}

void StoreWriter::wait(const Target& target) {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return target.landed == target.handedOver; });
}

void StoreWriter::waitAll() {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return ready.empty() && !writing; });
}

StoreWriter::Report StoreWriter::takeReport(Target& target) {
    std::lock_guard<std::mutex> lock(mutex);
    Report report;
    report.failed = target.failed;
    report.lines = std::move(target.lines);
    target.failed = false;
    target.lines.clear();
    return report;
}

bool StoreWriter::hasReport(const Target& target) {
    std::lock_guard<std::mutex> lock(mutex);
    return target.failed || !target.lines.empty();
}

StoreWriter::FileStamp StoreWriter::stampOf(const std::filesystem::path& file) {
    FileStamp stamp;
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) {
        stamp.device = static_cast<std::uint64_t>(status.st_dev);
        stamp.inode = static_cast<std::uint64_t>(status.st_ino);
        stamp.size = static_cast<std::int64_t>(status.st_size);
        stamp.modifiedNs =
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    }
    return stamp;
}

void StoreWriter::setOnDisk(Target& target, bool mainGood, const std::string* text) {
    std::shared_ptr<const OnDisk> known;
    if (text != nullptr) {
        known = std::make_shared<const OnDisk>(OnDisk{*text, stampOf(target.file)});
    }
    std::lock_guard<std::mutex> lock(mutex);
    target.mainGood = mainGood;
    target.onDisk = std::move(known);
}

void StoreWriter::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        work.wait(lock, [&] { return stopping || !ready.empty(); });
        if (ready.empty()) {
            return; // stopping, and nothing is left to write
        }
        writeNext(lock);
    }
}

void StoreWriter::writeNext(std::unique_lock<std::mutex>& lock) {
    std::shared_ptr<Target> target = std::move(ready.front());
    ready.pop_front();
    Record record = std::move(*target->queued);
    target->queued.reset();
    const std::uint64_t number = target->queuedNumber;
    const bool mainGood = target->mainGood;
    const std::shared_ptr<const OnDisk> onDisk = target->onDisk;
    writing = true;
    std::vector<Record> letGo = std::move(dropped);
    dropped.clear();
    lock.unlock();

    letGo.clear();
    std::vector<std::string> lines;
    if (record.complete) {
        record.complete(record.data);
    }
    std::string text = dumpJson(record.data, 1);
    const bool unchanged = mainGood && onDisk && onDisk->stamp.size >= 0 && onDisk->text == text &&
                           onDisk->stamp == stampOf(target->file);
    std::shared_ptr<const OnDisk> landed;
    bool ok = true;
    if (text.empty()) {
        ok = false;
        lines.push_back("Write failed: " + target->file.string() + " not encodable");
    } else if (!unchanged) {
        ok = AtomicFile::write(target->file, StoreSeal::seal(text),
                               mainGood ? target->backup : std::filesystem::path(), &lines);
        if (ok) {
            landed = std::make_shared<const OnDisk>(OnDisk{std::move(text), stampOf(target->file)});
        }
    }

    lock.lock();
    writing = false;
    target->landed = number;
    if (!ok) {
        target->failed = true;
    } else if (!unchanged) {
        target->mainGood = true;
        target->onDisk = std::move(landed);
    }
    for (auto& line : lines) {
        target->lines.push_back(std::move(line));
    }
    done.notify_all();
}

} // namespace platform
