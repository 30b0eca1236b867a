// The sound effects that exist only while a dive runs: eighteen groups of variants and eight
// single sounds, registered when the dive starts and removed when it is disposed.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vorn::utils {
class AudioManager;
}

namespace game {

class DiveSounds {
public:
    static constexpr double VOLUME = 2;
    static constexpr int SOUND_COUNT = 62;
    static constexpr int GROUP_COUNT = 18;

    // A sound id and its asset.
    using Sound = std::pair<std::string, std::string>;
    struct Group {
        std::string id;
        std::vector<Sound> members;
    };

    static const std::vector<Group>& groups();
    static const std::vector<Sound>& singles();

    // Each group's members, then the group; then the single sounds.
    static void registerSounds(vorn::utils::AudioManager& audio);
    // Each group, then its members; then the single sounds.
    static void removeSounds(vorn::utils::AudioManager& audio);
};

} // namespace game
