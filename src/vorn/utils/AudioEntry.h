// One registered sound of the audio manager's table: where it comes from, how loud it plays,
// its decoded samples once played, and the music fade factor shared by all its channels.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Sound;
}

namespace vorn::utils {

struct AudioEntry {
    AudioEntry(std::string id = "", std::string type = "", std::string asset = "",
               std::string fileName = "", double volume = 1.0);

    std::string id;
    // "audio effect" or "audio music".
    std::string type;
    // The sound's class in the asset library; empty for a file.
    std::string asset;
    // The file's name in the installation folder; empty for a library sound.
    std::string fileName;
    // Above 1 amplifies.
    double volume = 1.0;
    // Decoded on the first play. A library sound keeps it; a file drops it whenever one of its
    // channels stops or plays out.
    std::shared_ptr<platform::Sound> instance;
    // The music fade factor, 0 to 1.
    double fadeLevel = 1.0;
    // "audio source library" when an asset class was given, "audio source external" when only
    // a file name was.
    std::string assetSource;
};

} // namespace vorn::utils
