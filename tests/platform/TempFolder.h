// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testing_support {

// Makes a folder with a random name when constructed and removes it when destroyed, so files put
// there with `write` last as long as the object, with bytes kept unchanged both ways.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        folder = std::filesystem::temp_directory_path() /
                 ("saltvane-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(folder);
    }
    ~TempFolder() {
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // A copy would share the folder, and the first of the two destroyed would remove it under the
    // other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& name) const { return readFile(folder / name); }

    static std::string readFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path folder;
};

} // namespace testing_support
