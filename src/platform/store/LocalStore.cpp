// The store medium: read at open, written whole, damaged files kept aside for inspection.
#include "platform/store/LocalStore.h"

#include "platform/json/Json.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/StoreSeal.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {
std::optional<std::filesystem::path>& dataDirOverride() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos &&
           name != ".";
}

// A store is small; anything far bigger is not one of ours.
constexpr std::size_t MAX_STORE_BYTES = 16u * 1024u * 1024u;

// What one of the store's files holds.
struct Reading {
    enum State { Missing, Good, Damaged } state = Missing;
    nlohmann::json record;
    // The record's text when the file carried its check (what a write of it would give).
    std::optional<std::string> sealedText;
    std::string why;
};

Reading readRecord(const std::filesystem::path& file) {
    Reading reading;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return reading;
    }
    reading.state = Reading::Damaged;
    std::string text;
    if (!AtomicFile::read(file, text, MAX_STORE_BYTES)) {
        reading.why = "not readable";
        return reading;
    }
    std::string body;
    const StoreSeal::Kind kind = StoreSeal::open(text, body, reading.why);
    if (kind == StoreSeal::Kind::Broken) {
        return reading;
    }
    JsonLimits limits;
    limits.maxBytes = MAX_STORE_BYTES;
    auto value = parseJsonObject(body, file.string(), limits);
    if (!value) {
        reading.why = "not a JSON object";
        return reading;
    }
    reading.state = Reading::Good;
    reading.record = std::move(*value);
    if (kind == StoreSeal::Kind::Sealed) {
        reading.sealedText = std::move(body);
    }
    return reading;
}

// The data folders this process holds, with the number of its open stores in each (frame
// thread only). The lock is advisory: it keeps two games from writing one save in turns.
struct FolderLock {
    int fd = -1;
    int users = 0;
    bool held = true;
};

std::map<std::filesystem::path, FolderLock>& folderLocks() {
    static std::map<std::filesystem::path, FolderLock> locks;
    return locks;
}

// Takes the folder for this process when no other process holds it; false when one does.
bool holdFolder(const std::filesystem::path& folder) {
    FolderLock& lock = folderLocks()[folder];
    if (lock.users++ > 0) {
        return lock.held;
    }
    // A folder inside one this process holds (or was refused) follows it: the game service's
    // sub-folder must not be locked apart from the data folder, or two instances could each
    // take one of them.
    for (std::filesystem::path up = folder; up.has_relative_path();) {
        up = up.parent_path();
        auto outer = folderLocks().find(up);
        if (outer != folderLocks().end() && outer->second.users > 0) {
            return lock.held = outer->second.held;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    lock.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd < 0) {
        // No folder to lock: its writes fail on their own, with their own lines.
        return lock.held = true;
    }
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
        lock.held = errno != EWOULDBLOCK;
        if (!lock.held) {
            ::close(lock.fd);
            lock.fd = -1;
        }
    }
    return lock.held;
}

void releaseFolder(const std::filesystem::path& folder) {
    auto it = folderLocks().find(folder);
    if (it == folderLocks().end() || --it->second.users > 0) {
        return;
    }
    if (it->second.fd >= 0) {
        ::close(it->second.fd);
    }
    folderLocks().erase(it);
}

// Temporary files left by a process that ended mid-write; only the folder's holder removes them.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
    const std::string prefix = name + ".json.";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() >= prefix.size() + 3 && file.compare(0, prefix.size(), prefix) == 0 &&
            file.compare(file.size() - 4, 4, ".tmp") == 0) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

// The stores open now, in the order they were opened (frame thread only).
std::vector<LocalStore*>& liveStores() {
    static std::vector<LocalStore*> stores;
    return stores;
}

// Whether the program is in the background, where no frame hands a write over (frame thread).
bool& backgroundWrites() {
    static bool inBackground = false;
    return inBackground;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
    return buffer;
}
} // namespace

std::filesystem::path userDataDir() {
    if (dataDirOverride()) {
        return *dataDirOverride();
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "saltvane";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "saltvane";
    }
    std::error_code ec;
    return std::filesystem::current_path(ec) / "saltvane-data";
}

void setUserDataDir(const std::filesystem::path& dir) {
    dataDirOverride() = dir;
}

void clearUserDataDir() {
    dataDirOverride().reset();
}

LocalStore::LocalStore(std::filesystem::path file, std::string name)
    : file(std::move(file)), name(std::move(name)) {
    // Stores of one file share its writes, so that the newest record wins whichever store
    // asked for it.
    for (LocalStore* open : liveStores()) {
        if (open->file == this->file) {
            target = open->target;
        }
    }
    if (!target) {
        target = std::make_shared<StoreWriter::Target>();
        target->file = this->file;
        target->backup = backupPath();
    }
    ownsFolder = holdFolder(this->file.parent_path());
    liveStores().push_back(this);
}

LocalStore::~LocalStore() {
    if (!flushWait()) {
        trace("Store write failed:", file.string());
    }
    auto& stores = liveStores();
    stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
    // Every write of this folder's stores has landed by now: the last one lets it go.
    releaseFolder(file.parent_path());
}

bool LocalStore::holdFolderForLife(const std::filesystem::path& folder) {
    // One use that is never given back keeps the lock until the process ends.
    return holdFolder(folder);
}

std::unique_ptr<LocalStore> LocalStore::open(const std::string& name, const RecordCheck& check) {
    return openAt(userDataDir(), name, check);
}

std::unique_ptr<LocalStore> LocalStore::openAt(const std::filesystem::path& folder,
                                               const std::string& name, const RecordCheck& check) {
    if (!isPlainName(name)) {
        trace("Store name refused:", name);
        return nullptr;
    }
    const auto file = folder / (name + ".json");
    for (LocalStore* open : liveStores()) {
        if (open->file == file) {
            open->handOver();
            StoreWriter::shared().wait(*open->target);
        }
    }
    std::unique_ptr<LocalStore> store(new LocalStore(file, name));
    if (store->ownsFolder) {
        removeStaleTemporaries(folder, name);
    } else {
        trace("Store in use by another instance, nothing will be saved:", file.string());
    }
    store->load(check);
    return store;
}

std::filesystem::path LocalStore::backupPath() const {
    auto backup = file;
    backup += ".bak";
    return backup;
}

std::filesystem::path LocalStore::moveAside(const std::filesystem::path& damaged,
                                            std::string& note) {
    if (!ownsFolder) {
        note = "left in place, the folder is in use by another instance";
        return {};
    }
    // Keep the damaged file for whoever wants to look at it; never delete a copy.
    std::error_code ec;
    auto base = file.parent_path() / (name + ".corrupt-" + timeStamp());
    auto aside = base;
    aside += ".json";
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = base;
        aside += "-" + std::to_string(n) + ".json";
    }
    std::filesystem::rename(damaged, aside, ec);
    if (ec) {
        note = "could not move it aside: " + ec.message();
        return {};
    }
    note = "moved aside: " + damaged.string() + " -> " + aside.string();
    return aside;
}

void LocalStore::noteOnDisk(bool mainGood, const std::string* text) {
    StoreWriter::shared().setOnDisk(*target, mainGood, text);
}

void LocalStore::load(const RecordCheck& check) {
    Reading main = readRecord(file);
    Reading previous = readRecord(backupPath());
    // The owner's test: a backup is judged alone, the main file beside a good backup.
    if (check && previous.state == Reading::Good) {
        if (std::string why = check(previous.record, nullptr); !why.empty()) {
            previous.state = Reading::Damaged;
            previous.why = why;
        }
    }
    if (check && main.state == Reading::Good) {
        const nlohmann::json* beside = previous.state == Reading::Good ? &previous.record : nullptr;
        if (std::string why = check(main.record, beside); !why.empty()) {
            main.state = Reading::Damaged;
            main.why = why;
        }
    }
    record = nlohmann::json::object();
    fromBackup = false;
    backup.reset();
    std::string note;
    std::string line;
    if (main.state == Reading::Good) {
        record = std::move(main.record);
        line = "Store opened: " + file.string() + (main.sealedText ? "" : " (written unchecked)");
        if (previous.state == Reading::Damaged) {
            moveAside(backupPath(), note);
            line += "; backup damaged (" + previous.why + "), " + note;
        } else if (previous.state == Reading::Good && !check) {
            // Kept until the first write, for an owner that checks the record after the open.
            backup = std::move(previous.record);
        }
        // A file written before checks reads as the text a write of its record would give, so
        // that it is rewritten (and checked) only once something changes.
        const std::string text = main.sealedText ? *main.sealedText : dumpJson(record, 1);
        noteOnDisk(true, &text);
    } else {
        bool mainGood = true;
        if (main.state == Reading::Damaged) {
            movedAside = moveAside(file, note);
            // A damaged file left where it is must never become the backup.
            mainGood = !movedAside.empty();
            line = "Store damaged, " + note + " (" + main.why + ")";
        } else {
            line = "Store has no main file: " + file.string();
        }
        if (previous.state == Reading::Good) {
            record = std::move(previous.record);
            fromBackup = true;
            line += "; opened from backup: " + backupPath().string();
        } else if (previous.state == Reading::Damaged) {
            moveAside(backupPath(), note);
            line += "; backup damaged too (" + previous.why + "), " + note + "; starting empty";
        } else if (main.state == Reading::Damaged) {
            line += "; no backup, starting empty";
        } else {
            line = "Store new: " + file.string();
        }
        noteOnDisk(mainGood, nullptr);
    }
    readFromDisk = main.state == Reading::Good || fromBackup;
    trace(line);
}

void LocalStore::check(const RecordCheck& recordCheck) {
    const bool usable =
        !readFromDisk || (recordCheck(record, backup ? &*backup : nullptr).empty() &&
                          (!backup || recordCheck(*backup, nullptr).empty()));
    backup.reset();
    if (!usable) {
        // Nothing has been written yet: the files are as they were at open.
        load(recordCheck);
    }
}

bool LocalStore::flush() {
    collectReport();
    if (!record.is_object()) {
        trace("Store record is not an object, not written:", name);
        return false;
    }
    if (!ownsFolder) {
        // Another instance owns the save: this one plays on without saving (said at open).
        return true;
    }
    // Another store of this file that asked earlier hands its record over first.
    for (LocalStore* open : liveStores()) {
        if (open != this && open->target == target) {
            open->handOver();
        }
    }
    asked = true;
    if (backgroundWrites()) {
        // No frame end will hand it over: it lands now, and its failure is known now.
        handOver();
        StoreWriter::shared().wait(*target);
        collectReport();
    }
    return !takeFailure();
}

bool LocalStore::flushWait() {
    handOver();
    StoreWriter::shared().wait(*target);
    collectReport();
    return !takeFailure();
}

void LocalStore::onWrite(std::function<StoreWriter::Completion()> prepareWrite) {
    prepare = std::move(prepareWrite);
}

void LocalStore::handOver() {
    if (!asked) {
        return;
    }
    asked = false;
    if (!record.is_object()) {
        trace("Store record is not an object, not written:", name);
        failed = true;
        return;
    }
    backup.reset();
    StoreWriter::Record copy{record, prepare ? prepare() : StoreWriter::Completion()};
    // After a damaged file was moved aside there is no main file, so the good backup stays.
    StoreWriter::shared().submit(target, std::move(copy));
}

void LocalStore::collectReport() {
    StoreWriter::Report report = StoreWriter::shared().takeReport(*target);
    for (const std::string& line : report.lines) {
        trace(line);
    }
    failed = failed || report.failed;
}

bool LocalStore::takeFailure() {
    bool was = failed;
    failed = false;
    return was;
}

void LocalStore::endFrame() {
    for (LocalStore* store : liveStores()) {
        store->handOver();
        store->collectReport();
    }
}

void LocalStore::setInBackground(bool inBackground) {
    backgroundWrites() = inBackground;
}

bool LocalStore::inBackground() {
    return backgroundWrites();
}

bool LocalStore::waitForWrites() {
    for (LocalStore* store : liveStores()) {
        store->handOver();
    }
    StoreWriter::shared().waitAll();
    bool ok = true;
    for (LocalStore* store : liveStores()) {
        store->collectReport();
        if (store->takeFailure()) {
            trace("Store write failed:", store->file.string());
            ok = false;
        }
    }
    return ok;
}

} // namespace platform
