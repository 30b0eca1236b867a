// Temporary file, fsync, rename, fsync of the folder: the only way the game writes user files.
#include "platform/store/AtomicFile.h"

#include "platform/trace/Trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {
// The hook is set on the test's thread and read on the store's writer thread.
struct Fault {
    std::mutex mutex;
    WriteFault hook;
};

Fault& fault() {
    static Fault state;
    return state;
}

bool injected(WriteStep step, const std::filesystem::path& target) {
    WriteFault hook;
    {
        std::lock_guard<std::mutex> lock(fault().mutex);
        hook = fault().hook;
    }
    return hook && hook(step, target);
}

// Where the lines of one write go: the trace, or the caller's list when it runs off the frame.
struct Report {
    std::vector<std::string>* lines;

    template <class... Parts> void operator()(const Parts&... parts) const {
        if (lines == nullptr) {
            trace(parts...);
            return;
        }
        std::ostringstream out;
        bool first = true;
        ((out << (first ? "" : " ") << parts, first = false), ...);
        lines->push_back(out.str());
    }
};

// The reason of a failure that a fault hook chose.
const std::string INJECTED = "fault injected";

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A temporary name of this process's own: instances never write over each other's half-files.
std::filesystem::path temporaryFor(const std::filesystem::path& file) {
    auto temporary = file;
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    return temporary;
}

bool syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes a file durably without renaming: used for the temporary file and the backup copy.
bool writeDurably(const std::filesystem::path& file, std::string_view bytes,
                  const std::filesystem::path& target, std::string& why) {
    if (injected(WriteStep::Create, target)) {
        why = "cannot create: " + INJECTED;
        return false;
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::string("cannot create: ") + std::strerror(errno);
        return false;
    }
    // Each failure says why, in the system's words ("File too large", "No space left on
    // device"): a player's report then tells a full disk from a broken one.
    bool ok = true;
    if (injected(WriteStep::Write, target)) {
        why = "write failed: " + INJECTED;
        ok = false;
    } else if (!writeAll(fd, bytes)) {
        why = std::string("write failed: ") + std::strerror(errno);
        ok = false;
    } else if (injected(WriteStep::Sync, target)) {
        why = "sync failed: " + INJECTED;
        ok = false;
    } else if (::fsync(fd) != 0) {
        why = std::string("sync failed: ") + std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = std::string("close failed: ") + std::strerror(errno);
        ok = false;
    }
    return ok;
}
} // namespace

void AtomicFile::setFault(WriteFault hook) {
    std::lock_guard<std::mutex> lock(fault().mutex);
    fault().hook = std::move(hook);
}

void AtomicFile::prepare() {
    fault();
}

bool AtomicFile::read(const std::filesystem::path& file, std::string& out, std::size_t maxBytes) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        return false;
    }
    if (size > maxBytes) {
        trace("File too large:", file.string(), size);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

bool AtomicFile::write(const std::filesystem::path& target, std::string_view bytes,
                       const std::filesystem::path& backup, std::vector<std::string>* lines) {
    const Report report{lines};
    const auto folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            report("Write failed:", target.string(), "cannot create folder:", ec.message());
            return false;
        }
    }
    const auto temporary = temporaryFor(target);
    std::string why;
    if (!writeDurably(temporary, bytes, target, why)) {
        std::filesystem::remove(temporary, ec);
        report("Write failed:", target.string(), why);
        return false;
    }
    if (!backup.empty() && std::filesystem::exists(target, ec)) {
        // The backup is a whole copy of the last good file, itself written safely, so that a
        // crash at any point leaves one readable copy or the other.
        // Files are never changed in place, so a second link to the current file is a whole
        // copy of it that costs no data write; copy only where links are not allowed.
        std::string previous;
        const auto backupTemporary = temporaryFor(backup);
        std::filesystem::remove(backupTemporary, ec);
        bool ok =
            !injected(WriteStep::Backup, target) &&
            (::link(target.c_str(), backupTemporary.c_str()) == 0 ||
             (read(target, previous) && writeDurably(backupTemporary, previous, target, why)));
        if (ok) {
            std::filesystem::rename(backupTemporary, backup, ec);
            ok = !ec;
            // When the backup already is this very file (a write cut off after its backup step),
            // the rename does nothing and leaves the second link behind.
            std::error_code ignored;
            std::filesystem::remove(backupTemporary, ignored);
        }
        if (!ok) {
            // A missing backup is not worth losing the new data for: go on without it.
            std::filesystem::remove(backupTemporary, ec);
            report("Backup not written:", backup.string());
        }
    }
    if (injected(WriteStep::Rename, target)) {
        std::filesystem::remove(temporary, ec);
        report("Write failed:", target.string(), "rename failed:", INJECTED);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, target, renameError);
    if (renameError) {
        // The rename's own error is the one worth reading, not the clean-up's.
        std::filesystem::remove(temporary, ec);
        report("Write failed:", target.string(), "rename failed:", renameError.message());
        return false;
    }
    if (injected(WriteStep::SyncFolder, target) || !syncFolder(folder.empty() ? "." : folder)) {
        // The new file is in place; only its durability across a power cut is in doubt.
        report("Folder sync failed:", target.string());
    }
    return true;
}

} // namespace platform
