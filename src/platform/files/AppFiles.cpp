// Installation-folder reads. Names come from data files and code, so they are checked before use.
#include "platform/files/AppFiles.h"

#include "platform/trace/Trace.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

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
    std::ifstream in(folder / name, std::ios::binary);
    if (!in) {
        trace("File not found:", (folder / name).string());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        trace("File could not be read:", (folder / name).string());
        return std::nullopt;
    }
    return bytes;
}

} // namespace platform
