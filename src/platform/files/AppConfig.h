// The game's configuration (config.json in the installation folder): service ids, the link
// addresses the game may open, and what the device offers. Missing or damaged, it gives defaults.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace platform {

class AppConfig {
public:
    static constexpr const char* FILE_NAME = "config.json";

    // The configuration of this run, read on first use.
    static const AppConfig& current();
    // Reads config.json again (after setInstallDir in tests and tools).
    static void reload();
    // Replaces the configuration of this run (tests).
    static void setCurrent(const nlohmann::json& values);

    explicit AppConfig(nlohmann::json values);

    // Values by JSON pointer ("/gameService/gameId"); the fallback when missing or of another
    // kind.
    std::string text(const std::string& pointer, const std::string& fallback = "") const;
    bool flag(const std::string& pointer, bool fallback) const;
    int number(const std::string& pointer, int fallback) const;

    // The address of a named link ("privacy", "social"), empty when not configured.
    std::string link(const std::string& name) const;
    // Every configured address: the only ones the game may open.
    std::vector<std::string> linkAddresses() const;

    const nlohmann::json& values() const { return root; }

private:
    const nlohmann::json* find(const std::string& pointer) const;
    nlohmann::json root;
};

} // namespace platform
