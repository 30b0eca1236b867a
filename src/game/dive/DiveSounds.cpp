// The dive's sound table, in the order it is registered.
#include "game/dive/DiveSounds.h"

#include "vorn/utils/AudioManager.h"

namespace game {

// Holds the sound ids and asset names a dive uses, and hands them to the audio manager or takes
// them back. groups() and singles() each own one table. registerSounds() and removeSounds() both
// walk these same two tables, so an entry added to either table is registered and removed without
// further changes. In each pair the first string is the id the audio manager knows the sound by,
// and the second is the asset it is made from. Ids must stay unique across both tables, since
// removal goes by id alone.
const std::vector<DiveSounds::Group>& DiveSounds::groups() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later dives reuse the same table.
    static const std::vector<Group> table = {
        {"block break",
         {{"block break 1", "SfxBlockCrumble1"},
          {"block break 2", "SfxBlockCrumble2"},
          {"block break 3", "SfxBlockCrumble3"}}},
        {"rock break",
         {{"rock break 1", "SfxBlockRockCrumble1"},
          {"rock break 2", "SfxBlockRockCrumble2"},
          {"rock break 3", "SfxBlockRockCrumble3"}}},
        {"chest open",
         {{"chest open 1", "SfxChestOpen1"},
          {"chest open 2", "SfxChestOpen2"},
          {"chest open 3", "SfxChestOpen3"}}},
        {"chest smash",
         {{"chest smash 1", "SfxChestSmash1"},
          {"chest smash 2", "SfxChestSmash2"},
          {"chest smash 3", "SfxChestSmash3"}}},
        {"chest thump",
         {{"chest thump 1", "SfxChestThump1"},
          {"chest thump 2", "SfxChestThump2"},
          {"chest thump 3", "SfxChestThump3"}}},
        {"chest unlock",
         {{"chest unlock 1", "SfxChestUnlock1"},
          {"chest unlock 2", "SfxChestUnlock2"},
          {"chest unlock 3", "SfxChestUnlock3"},
          {"chest unlock 4", "SfxChestUnlock4"}}},
        {"clam open",
         {{"clam open 1", "SfxClamOpen1"},
          {"clam open 2", "SfxClamOpen2"},
          {"clam open 3", "SfxClamOpen3"}}},
        {"collect coin",
         {{"collect coin 1", "SfxCollectCoin1"},
          {"collect coin 2", "SfxCollectCoin2"},
          {"collect coin 3", "SfxCollectCoin3"}}},
        {"collect gem",
         {{"collect gem 1", "SfxCollectGem1"},
          {"collect gem 2", "SfxCollectGem2"},
          {"collect gem 3", "SfxCollectGem3"}}},
        {"collect nugget",
         {{"collect nugget 1", "SfxCollectNugget1"},
          {"collect nugget 2", "SfxCollectNugget2"},
          {"collect nugget 3", "SfxCollectNugget3"}}},
        {"collect pearl",
         {{"collect pearl 1", "SfxCollectPearl1"}, {"collect pearl 2", "SfxCollectPearl2"}}},
        {"harpoon 1", {{"harpoon 1A", "SfxHarpoon1A"}, {"harpoon 1B", "SfxHarpoon1B"}}},
        {"harpoon 2", {{"harpoon 2A", "SfxHarpoon2A"}, {"harpoon 2B", "SfxHarpoon2B"}}},
        {"harpoon 3", {{"harpoon 3A", "SfxHarpoon3A"}, {"harpoon 3B", "SfxHarpoon3B"}}},
        {"harpoon 4", {{"harpoon 4A", "SfxHarpoon4A"}, {"harpoon 4B", "SfxHarpoon4B"}}},
        {"harpoon 5", {{"harpoon 5A", "SfxHarpoon5A"}, {"harpoon 5B", "SfxHarpoon5B"}}},
        {"player hit",
         {{"player hit 1", "SfxPlayerHit1"},
          {"player hit 2", "SfxPlayerHit2"},
          {"player hit 3", "SfxPlayerHit3"}}},
        {"player move",
         {{"player move 1", "SfxPlayerMove1"},
          {"player move 2", "SfxPlayerMove2"},
          {"player move 3", "SfxPlayerMove3"},
          {"player move 4", "SfxPlayerMove4"},
          {"player move 5", "SfxPlayerMove5"},
          {"player move 6", "SfxPlayerMove6"},
          {"player move 7", "SfxPlayerMove7"},
          {"player move 8", "SfxPlayerMove8"}}},
    };
    return table;
}

// Sounds that are played by their own id instead of through a group; the table lives as long as
// the one in groups().
const std::vector<DiveSounds::Sound>& DiveSounds::singles() {
    static const std::vector<Sound> table = {
        {"use air buff", "SfxUseAirBuff"}, {"use att buff", "SfxUseAttBuff"},
        {"use def buff", "SfxUseDefBuff"}, {"activate lantern", "SfxAtlantisLamp"},
        {"add xp 1", "SfxAddXp1"},         {"add xp 2", "SfxAddXp2"},
        {"add xp 3", "SfxAddXp3"},         {"low air", "SfxLowAirWarning"},
    };
    return table;
}

// Makes 62 audio items and 18 groups: the groups hold 54 sounds between them and singles() adds 8.
// These totals equal SOUND_COUNT and GROUP_COUNT, which must be changed along with the tables.
void DiveSounds::registerSounds(vorn::utils::AudioManager& audio) {
    using vorn::utils::AudioManager;
    for (const Group& group : groups()) {
        for (const Sound& sound : group.members) {
            audio.addAudioItem(sound.first, AudioManager::AUDIO_EFFECT, sound.second, VOLUME);
        }
        // The group is created between the two passes over its members, so each sound is already
        // an audio item and the group already exists when addItemToGroup() ties them together.
        audio.createGroup(group.id);
        for (const Sound& sound : group.members) {
            audio.addItemToGroup(group.id, sound.first);
        }
    }
    for (const Sound& sound : singles()) {
        audio.addAudioItem(sound.first, AudioManager::AUDIO_EFFECT, sound.second, VOLUME);
    }
}

// Undoes registerSounds() from the same tables, so it expects that call to have been made on the
// same audio manager.
void DiveSounds::removeSounds(vorn::utils::AudioManager& audio) {
    for (const Group& group : groups()) {
        // The group goes before its sounds, so no group is left holding the id of a removed sound.
        audio.removeGroup(group.id);
        for (const Sound& sound : group.members) {
            audio.removeAudioItem(sound.first);
        }
    }
    for (const Sound& sound : singles()) {
        audio.removeAudioItem(sound.first);
    }
}

} // namespace game
