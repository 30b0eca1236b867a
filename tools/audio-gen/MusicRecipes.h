// The ten music tracks: each a style (key, tempo, chords, instruments, drums) that a small
// arranger turns into notes, rendered as a seamless loop (or, for the credits, once through).
#pragma once

#include <string>
#include <vector>

namespace audiogen {

class MusicRecipes {
public:
    // Interleaved stereo at 44,100 Hz, not yet levelled; empty for an unknown recipe. A looping
    // track's last frame runs straight into its first.
    static std::vector<float> make(const std::string& recipe);
    static bool known(const std::string& recipe);
};

} // namespace audiogen
