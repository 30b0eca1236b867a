// Whole-file writes that either land completely or leave the previous file as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The steps of a safe write, in order; a fault hook can fail any of them (tests).
enum class WriteStep { Create, Write, Sync, Backup, Rename, SyncFolder };

// Returns true to make the write fail at that step.
using WriteFault = std::function<bool(WriteStep step, const std::filesystem::path& target)>;

class AtomicFile {
public:
    // Writes `bytes` to `target` through a temporary file in the same folder: write, fsync,
    // (copy the current target to `backup` when one is given and the target exists), rename,
    // fsync of the folder. On failure the temporary file is removed, `target` is untouched and a
    // trace line says why. Creates the folder when missing. With `lines` given, the lines go
    // there instead of the trace (a writer thread hands them to the frame thread).
    static bool write(const std::filesystem::path& target, std::string_view bytes,
                      const std::filesystem::path& backup = {},
                      std::vector<std::string>* lines = nullptr);

    // Reads a whole file; false when missing or unreadable, or larger than maxBytes.
    static bool read(const std::filesystem::path& file, std::string& out,
                     std::size_t maxBytes = 64u * 1024u * 1024u);

    // Process-wide fault injection for tests; an empty hook clears it. The hook may be called on
    // the store's writer thread.
    static void setFault(WriteFault fault);
    // Makes the process-wide state that write() uses, so that a writer made afterwards outlives
    // it at exit.
    static void prepare();
};

} // namespace platform
