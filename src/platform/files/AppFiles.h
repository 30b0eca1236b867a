// Whole-file reads from the installation folder: the data files, the music and the asset library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The folder the game was installed to: SALTVANE_DATA_DIR when set, else the binary's folder.
std::filesystem::path installDir();
// Overrides the installation folder (tests, tools).
void setInstallDir(const std::filesystem::path& dir);

// The largest installed file that is read whole; the data files, sounds and music are far
// smaller.
constexpr std::uint64_t MAX_APP_FILE_BYTES = 64u * 1024u * 1024u;

// Reads a file of the installation folder whole. Only plain names inside the folder are
// accepted: a name with a path separator or ".." is refused with a trace line, as is a missing
// or unreadable file, anything but a plain file (a folder, a device) and a file over
// MAX_APP_FILE_BYTES; the result is then empty. Nothing throws.
std::optional<std::vector<std::uint8_t>> readAppFile(const std::string& name);
// Same, for a file in a sub-folder of the installation folder such as "assets/sounds".
std::optional<std::vector<std::uint8_t>> readAppFile(const std::string& subFolder,
                                                     const std::string& name);

// Called with every name read through readAppFile (the start-up order is checked with it).
using FileAccessLog = std::function<void(const std::string& name)>;
void setFileAccessLog(FileAccessLog log);

} // namespace platform
