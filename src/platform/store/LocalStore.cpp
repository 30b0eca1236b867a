// The store medium: read at open, written whole, damaged files kept aside for inspection.
#include "platform/store/LocalStore.h"

#include "platform/json/Json.h"
#include "platform/store/AtomicFile.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>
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

std::optional<nlohmann::json> readRecord(const std::filesystem::path& file, bool& present) {
    std::error_code ec;
    present = std::filesystem::exists(file, ec);
    if (!present) {
        return std::nullopt;
    }
    std::string text;
    if (!AtomicFile::read(file, text, MAX_STORE_BYTES)) {
        trace("Store not readable:", file.string());
        return std::nullopt;
    }
    JsonLimits limits;
    limits.maxBytes = MAX_STORE_BYTES;
    return parseJsonObject(text, file.string(), limits);
}

// The stores open now, in the order they were opened (frame thread only).
std::vector<LocalStore*>& liveStores() {
    static std::vector<LocalStore*> stores;
    return stores;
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
    liveStores().push_back(this);
}

LocalStore::~LocalStore() {
    if (!flushWait()) {
        trace("Store write failed:", file.string());
    }
    auto& stores = liveStores();
    stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
}

std::unique_ptr<LocalStore> LocalStore::open(const std::string& name) {
    return openAt(userDataDir(), name);
}

std::unique_ptr<LocalStore> LocalStore::openAt(const std::filesystem::path& folder,
                                               const std::string& name) {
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
    store->load();
    return store;
}

std::filesystem::path LocalStore::backupPath() const {
    auto backup = file;
    backup += ".bak";
    return backup;
}

void LocalStore::load() {
    bool present = false;
    if (auto value = readRecord(file, present)) {
        record = std::move(*value);
        return;
    }
    if (present) {
        // Keep the damaged file for whoever wants to look at it; never delete the only copy.
        std::error_code ec;
        auto base = file.parent_path() / (name + ".corrupt-" + timeStamp());
        auto aside = base;
        aside += ".json";
        for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
            aside = base;
            aside += "-" + std::to_string(n) + ".json";
        }
        std::filesystem::rename(file, aside, ec);
        if (ec) {
            trace("Store damaged, could not move it aside:", file.string(), ec.message());
        } else {
            movedAside = aside;
            trace("Store damaged, moved aside:", file.string(), "->", aside.string());
        }
    }
    bool backupPresent = false;
    if (auto value = readRecord(backupPath(), backupPresent)) {
        record = std::move(*value);
        fromBackup = true;
        trace("Store opened from backup:", backupPath().string());
        return;
    }
    if (present && backupPresent) {
        trace("Store backup damaged too, starting empty:", name);
    } else if (present) {
        trace("Store starting empty:", name);
    }
    record = nlohmann::json::object();
}

bool LocalStore::flush() {
    collectReport();
    if (!record.is_object()) {
        trace("Store record is not an object, not written:", name);
        return false;
    }
    // Another store of this file that asked earlier hands its record over first.
    for (LocalStore* open : liveStores()) {
        if (open != this && open->target == target) {
            open->handOver();
        }
    }
    asked = true;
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
