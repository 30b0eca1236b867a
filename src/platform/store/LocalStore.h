// A named persistent record of JSON values in the user data folder: the medium under the
// game's settings. Survives crashes, damaged files and failing disks without losing the last
// good copy, and never makes a frame wait for the disk.
#pragma once

#include "platform/store/StoreWriter.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The user data folder: the --data-home override (setUserDataDir), else
// $XDG_DATA_HOME/saltvane, else ~/.local/share/saltvane (the folder SDL_GetPrefPath gives on
// Linux; the backend may set SDL's own answer through setUserDataDir).
std::filesystem::path userDataDir();
void setUserDataDir(const std::filesystem::path& dir);
// Forgets the override (tests).
void clearUserDataDir();

// Every call is made on the frame thread; only the file work runs on the writer thread.
class LocalStore {
public:
    // The owner's own test of a record that reads as a JSON object: empty when usable, else
    // what is wrong with it. `backup` is the good backup's record beside a main file, else null.
    using RecordCheck =
        std::function<std::string(const nlohmann::json& record, const nlohmann::json* backup)>;

    // Opens <userDataDir()>/<name>.json. A name that is not a plain file name gives nullptr.
    static std::unique_ptr<LocalStore> open(const std::string& name, const RecordCheck& check = {});
    // Opens <folder>/<name>.json. A missing file gives an empty record; a damaged one (not
    // readable, not a JSON object, failing its checksum or the owner's `check`) is moved aside as
    // <name>.corrupt-<time>.json and the record comes from <name>.json.bak or is empty. A damaged
    // backup is moved aside too. One "Store ..." trace line says what the open did. Writes that
    // an open store of the same file has asked for land first, so the new one reads the latest
    // record. While another process holds the folder, the store reads but never writes or moves
    // a file (readOnly()).
    static std::unique_ptr<LocalStore> openAt(const std::filesystem::path& folder,
                                              const std::string& name,
                                              const RecordCheck& check = {});
    // Takes <folder> for this process until it ends, or false when another process holds it.
    // The game calls it before its first store opens: it closes and opens stores during the
    // start-up, and another instance must never slip in between two of them.
    static bool holdFolderForLife(const std::filesystem::path& folder);
    // Hands the record over and waits for its last write.
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // Always a JSON object. Reads and changes are in memory only, and always the latest.
    nlohmann::json& data() { return record; }
    const nlohmann::json& data() const { return record; }

    // Asks for the whole record to be written. The writes asked within one frame become one:
    // the record is copied when the frame ends (endFrame) and the writer thread writes it
    // (temporary file, fsync, .bak, rename; newest wins); the call itself does no file work.
    // False, with a trace line, when the record is not an object, or when an earlier write of
    // this store failed (each failure is reported once, and the previous file stayed as it was).
    bool flush();
    // Hands the record over now if a write was asked, and waits until every write of this store
    // has landed. False when one of them failed since the last report (with its trace line).
    bool flushWait();
    // Called on the frame thread when a write is handed over (once per write, not once per
    // ask); what it gives runs on the writer thread on the copy of the record before it is
    // encoded, so that the owner can add state it keeps elsewhere without copying it whole on
    // the frame. data() is left as it is.
    void onWrite(std::function<StoreWriter::Completion()> prepare);

    // Hands over the record of every store that asked for a write, and traces what the writer
    // has to report. The program calls it once per frame, when the frame ends.
    static void endFrame();
    // endFrame, then waits until every write has landed: deactivation and quitting. False when
    // a write failed since its store last reported.
    static bool waitForWrites();
    // In the background no frame may come to end (the frame rate is 0) and the program may be
    // ended without a word: while it is there, every flush hands its record over at once and
    // waits until it has landed. No frame waits, since none runs.
    static void setInBackground(bool inBackground);
    static bool inBackground();

    const std::filesystem::path& path() const { return file; }
    std::filesystem::path backupPath() const;
    // Whether the record at open came from the backup (the main file was damaged or missing).
    bool openedFromBackup() const { return fromBackup; }
    // The file a damaged store was moved to at open, if any.
    const std::filesystem::path& corruptCopy() const { return movedAside; }
    // Whether another process holds the data folder: nothing this store asks is written.
    bool readOnly() const { return !ownsFolder; }

    // Runs the owner's test over a store that was opened without it: a record (or backup) that
    // fails it is handled as a damaged file at open would have been. Before the first write.
    void check(const RecordCheck& recordCheck);

private:
    LocalStore(std::filesystem::path file, std::string name);
    void load(const RecordCheck& check);
    // Renames a damaged file to <name>.corrupt-<time>[-n].json; the new path, or empty (with
    // `note` saying why) when it stays.
    std::filesystem::path moveAside(const std::filesystem::path& damaged, std::string& note);
    // Tells the writer what is on the disk now.
    void noteOnDisk(bool mainGood, const std::string* text);
    // Copies the record for the writer if a write was asked.
    void handOver();
    // Traces the writer's lines; notes a failure for the next flush to report.
    void collectReport();
    // True (and forgotten) when a write failed since the last call.
    bool takeFailure();

    std::filesystem::path file;
    std::string name;
    nlohmann::json record = nlohmann::json::object();
    bool fromBackup = false;
    bool ownsFolder = true;
    std::filesystem::path movedAside;
    bool readFromDisk = false;
    // The good backup's record, kept from the open until check() when the open had no test.
    std::optional<nlohmann::json> backup;
    std::shared_ptr<StoreWriter::Target> target;
    std::function<StoreWriter::Completion()> prepare;
    bool asked = false;
    bool failed = false;
};

} // namespace platform
