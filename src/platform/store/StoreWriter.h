// The one thread that puts store records on the disk, so that no frame waits for a file: it
// takes the newest record handed over for each file and writes it safely, in order.
#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class StoreWriter {
public:
    // Runs on the writer thread on a record just before it is encoded: the part of a record
    // that its owner handed over as shared, unchanging pieces rather than as a copy.
    using Completion = std::function<void(nlohmann::json& record)>;

    // A record handed over, with what completes it.
    struct Record {
        nlohmann::json data;
        Completion complete;
    };

    // Which file is on the disk, so that a file changed behind the store's back is written.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // What the store knows of its file on the disk.
    struct OnDisk {
        std::string text;
        FileStamp stamp;
    };
    // The file's stamp now; size -1 when it cannot be read.
    static FileStamp stampOf(const std::filesystem::path& file);

    // One file's writes: what waits to be written and how the last writes went. Shared between
    // the store that hands records over and the writer, which may still hold it after the store
    // is gone.
    struct Target {
        std::filesystem::path file;
        std::filesystem::path backup;

        // Guarded by the writer's lock.
        std::optional<Record> queued;
        std::uint64_t queuedNumber = 0;
        std::uint64_t handedOver = 0;
        std::uint64_t landed = 0;
        bool failed = false;
        std::vector<std::string> lines;
        // Whether the file now on the disk may become the backup: it was loaded good or this
        // run wrote it. A damaged file that could not be moved aside never replaces the backup.
        bool mainGood = true;
        // The record's text as it stands on the disk, when known: a write of the same text
        // over the very same file changes nothing and is skipped, so the backup never turns
        // over for nothing.
        std::shared_ptr<const OnDisk> onDisk;
    };

    // What happened to a target's writes since the last report.
    struct Report {
        bool failed = false;
        std::vector<std::string> lines;
        // Whether the file now on the disk may become the backup: it was loaded good or this
        // run wrote it. A damaged file that could not be moved aside never replaces the backup.
        bool mainGood = true;
        // The record's text as it stands on the disk, when known: a write of the same text
        // over the very same file changes nothing and is skipped, so the backup never turns
        // over for nothing.
        std::shared_ptr<const OnDisk> onDisk;
    };

    // The process's writer; its thread starts with the first record handed over and ends at
    // exit, after the last write.
    static StoreWriter& shared();

    StoreWriter();
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Hands a record over. A record of the same target that still waits is replaced: only the
    // newest is written. Records of one target land in the order they were handed over.
    void submit(const std::shared_ptr<Target>& target, Record record);
    // Waits until every record handed over for `target` has landed (or failed).
    void wait(const Target& target);
    // Waits until nothing waits and nothing is being written.
    void waitAll();
    // Takes the target's failure flag and lines (clearing them).
    Report takeReport(Target& target);
    // Whether the target has something to report, without waiting.
    bool hasReport(const Target& target);
    // What a store found on the disk at open (nothing of the target may be waiting): whether the
    // file may become the backup, and the record's text when known.
    void setOnDisk(Target& target, bool mainGood, const std::string* text);

private:
    void run();
    // Writes the first waiting record; called with the lock held, returns with it held.
    void writeNext(std::unique_lock<std::mutex>& lock);

    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable done;
    std::deque<std::shared_ptr<Target>> ready;
    // Records replaced by newer ones before they were written.
    std::vector<Record> dropped;
    bool writing = false;
    bool stopping = false;
    // Set when no thread could be started: records are then written by whoever hands them over.
    bool writeHere = false;
    std::thread thread;
};

} // namespace platform
