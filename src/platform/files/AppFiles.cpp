// Installation-folder reads. Names come from data files and code, so they are checked before use.
#include "platform/files/AppFiles.h"

#include "platform/trace/Trace.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
std::optional<std::filesystem::path>& overrideDir() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}
FileAccessLog& accessLog() {
    static FileAccessLog log;
    return log;
}
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Read through the descriptor it was checked on, so the file cannot be swapped in between;
// POSIX calls report failures by value where the stream library would throw.
std::optional<std::vector<std::uint8_t>> readWhole(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        trace("File not found:", path.string());
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        trace("File could not be read:", path.string());
        return std::nullopt;
    }
    // A folder, a device or a pipe is no installed file: a device such as /dev/zero never ends.
    if (!S_ISREG(info.st_mode)) {
        trace("File is not a plain file:", path.string());
        return std::nullopt;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > MAX_APP_FILE_BYTES) {
        trace("File too large:", path.string());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[64 * 1024];
    while (true) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            trace("File could not be read:", path.string());
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        // The size may have grown since it was checked.
        if (bytes.size() + static_cast<std::size_t>(got) > MAX_APP_FILE_BYTES) {
            trace("File too large:", path.string());
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}
} // namespace

std::filesystem::path installDir() {
    if (overrideDir()) {
        return *overrideDir();
    }
    if (const char* env = std::getenv("SALTVANE_DATA_DIR"); env != nullptr && *env != '\0') {
        return std::filesystem::path(env);
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        return exe.parent_path();
    }
    return std::filesystem::current_path(ec);
}

void setInstallDir(const std::filesystem::path& dir) {
    overrideDir() = dir;
}

void setFileAccessLog(FileAccessLog log) {
    accessLog() = std::move(log);
}

std::optional<std::vector<std::uint8_t>> readAppFile(const std::string& name) {
    return readAppFile("", name);
}

std::optional<std::vector<std::uint8_t>> readAppFile(const std::string& subFolder,
                                                     const std::string& name) {
    if (!isPlainName(name)) {
        trace("File name refused:", name);
        return std::nullopt;
    }
    std::filesystem::path folder = installDir();
    if (!subFolder.empty()) {
        // Sub-folders are ours ("assets/sounds"), but keep them inside the installation too.
        if (subFolder.find("..") != std::string::npos || subFolder.front() == '/') {
            trace("Folder name refused:", subFolder);
            return std::nullopt;
        }
        folder /= subFolder;
    }
    if (accessLog()) {
        accessLog()(subFolder.empty() ? name : subFolder + "/" + name);
    }
    return readWhole(folder / name);
}

} // namespace platform
