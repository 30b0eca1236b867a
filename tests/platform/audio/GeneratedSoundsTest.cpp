// The generated sound content as the game will load it: every sound id resolves to an
// installed asset, and every asset is clean (no clipping at its registered volume, no clicks,
// no DC) and the music loops are long, seamless and get darker with depth.
#include "Biquad.h"
#include "Measure.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundMixer.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "platform/files/AppFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <vector>

using namespace platform;

namespace {

// Checks the installed sounds against a table of expected ids and measures the decoded samples.
// The manifest supplies the ids, assets, volumes and groups; expectedEffects and MUSIC hold what
// it has to contain. The fixture sets the install folder and the decoder before each test, and the
// sound lookups depend on both. If the manifest can't be read or parsed, the result is a discarded
// value, not an exception, so a test has to check for that before it looks inside.
nlohmann::json installedManifest() {
    std::ifstream in(std::string(SALTVANE_RUNTIME_DIR) + "/assets/sounds/sounds.json");
    return nlohmann::json::parse(in, nullptr, false);
}

// The ids the game registers: the hub's table, the dive's table, their groups and the music.
std::map<std::string, std::string> expectedEffects() {
    // These 32 ids follow no numbering rule and are written out; the loops below add the numbered
    // ones, for 103 in all. An id and its asset can differ freely, as "bop" and SfxPop3 do.
    std::map<std::string, std::string> ids = {{"splash 1", "SfxSplash1"},
                                              {"splash 2", "SfxSplash2"},
                                              {"pop 1", "SfxPop1"},
                                              {"pop 2", "SfxPop2"},
                                              {"bop", "SfxPop3"},
                                              {"item purchase", "SfxItemPurchase"},
                                              {"item equip", "SfxItemEquip"},
                                              {"upgrade air", "SfxUpgradeAir"},
                                              {"upgrade drill", "SfxUpgradeDrill"},
                                              {"menu back", "SfxMenuButtonBack"},
                                              {"menu forward", "SfxMenuButtonForward"},
                                              {"settings slider on", "SfxMenuSliderOn"},
                                              {"settings slider off", "SfxMenuSliderOff"},
                                              {"menu pop up on", "SfxMenuPopUpOn"},
                                              {"menu pop up off", "SfxMenuPopUpOff"},
                                              {"hud tool on", "SfxHUDToolOn"},
                                              {"hud tool off", "SfxHUDToolOff"},
                                              {"achievement unlocked", "SfxAchievementUnlocked"},
                                              {"location found", "SfxLocationFound"},
                                              {"menu slide on", "SfxMenuSlideOn"},
                                              {"menu slide off", "SfxMenuSlideOff"},
                                              {"boost 0", "SfxBoost0"},
                                              {"boost 1b", "SfxBoost1b"},
                                              {"boost 3", "SfxBoost3"},
                                              {"boost 4", "SfxBoost4"},
                                              {"boost explosion", "SfxBoostExplosion"},
                                              {"boost crash", "SfxBoostCrash"},
                                              {"use air buff", "SfxUseAirBuff"},
                                              {"use att buff", "SfxUseAttBuff"},
                                              {"use def buff", "SfxUseDefBuff"},
                                              {"activate lantern", "SfxAtlantisLamp"},
                                              {"low air", "SfxLowAirWarning"}};
    for (int i = 1; i <= 3; ++i) {
        auto n = std::to_string(i);
        // The gull assets have an underscore and a zero before the number, unlike the others in
        // this loop: "gull pop 2" is SfxSeagullPop_02, but "balloon pop 2" is SfxBalloonPop2.
        ids["gull pop " + n] = "SfxSeagullPop_0" + n;
        ids["balloon pop " + n] = "SfxBalloonPop" + n;
        ids["shop swoosh " + n] = "SfxShopItemSwoosh" + n;
        ids["add xp " + n] = "SfxAddXp" + n;
        ids["block break " + n] = "SfxBlockCrumble" + n;
        ids["rock break " + n] = "SfxBlockRockCrumble" + n;
        ids["player hit " + n] = "SfxPlayerHit" + n;
        for (const char* kind : {"Open", "Smash", "Thump"}) {
            std::string lower = kind;
            // The id uses the word in lower case and the asset keeps its capital: Open with 1
            // gives "chest open 1" and SfxChestOpen1.
            lower[0] = static_cast<char>(std::tolower(lower[0]));
            ids["chest " + lower + " " + n] = std::string("SfxChest") + kind + n;
        }
        ids["clam open " + n] = "SfxClamOpen" + n;
        for (const char* kind : {"Coin", "Gem", "Nugget"}) {
            std::string lower = kind;
            lower[0] = static_cast<char>(std::tolower(lower[0]));
            ids["collect " + lower + " " + n] = std::string("SfxCollect") + kind + n;
        }
    }
    for (int i = 1; i <= 5; ++i) {
        auto n = std::to_string(i);
        ids["upgrade harpoon " + n] = "SfxUpgradeHarpoon" + n;
        // Each harpoon has an A and a B sound, so 3 gives "harpoon 3A" and "harpoon 3B".
        ids["harpoon " + n + "A"] = "SfxHarpoon" + n + "A";
        ids["harpoon " + n + "B"] = "SfxHarpoon" + n + "B";
    }
    for (int i = 1; i <= 4; ++i) {
        ids["chest unlock " + std::to_string(i)] = "SfxChestUnlock" + std::to_string(i);
    }
    for (int i = 1; i <= 2; ++i) {
        ids["collect pearl " + std::to_string(i)] = "SfxCollectPearl" + std::to_string(i);
    }
    for (int i = 1; i <= 8; ++i) {
        ids["player move " + std::to_string(i)] = "SfxPlayerMove" + std::to_string(i);
    }
    return ids;
}

// Music ids and their files, relative to the install folder. The loop test treats "credits tune"
// as the one track that doesn't repeat, so renaming that id here means changing it there too.
const std::map<std::string, std::string> MUSIC = {
    {"title tune", "main_theme_final.mp3"},   {"ocean ambiance", "oceansurf_seagulls_01_60.mp3"},
    {"menu tune", "menu_music_final.mp3"},    {"results tune", "dive_over_results_final.mp3"},
    {"dive 1", "dive_level_1_final_mix.mp3"}, {"dive 2", "dive_level_2_final_mix.mp3"},
    {"dive 3", "dive_level_3_final_mix.mp3"}, {"dive 4", "dive_level_4_final_mix.mp3"},
    {"dive 5", "dive_level_5_final_mix.mp3"}, {"credits tune", "dive_dive_dive_final.mp3"}};

class GeneratedSounds : public ::testing::Test {
protected:
    // Runs before each test, so a single test can be run on its own without relying on an earlier
    // one for the folder or the decoder.
    void SetUp() override {
        setInstallDir(SALTVANE_RUNTIME_DIR);
        SdlAudioOutput::installWavDecoder();
    }
};

// Every decoded sample, as the measures take them.
std::vector<float> all(const Sound& sound) {
    const auto samples = sound.samples();
    return {samples.begin(), samples.end()};
}

// How bright a track is: the share of its energy above 4 kHz, in dB.
double brightness(std::span<const float> stereo) {
    audiogen::Biquad highPass;
    highPass.set(audiogen::Biquad::Kind::HighPass, 4000, 0.7);
    double high = 0, all = 0;
    // Samples alternate left and right, so each step takes one frame and averages it to mono. The
    // bound i + 1 keeps an odd last sample from being paired with one past the end.
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        double mono = 0.5 * (stereo[i] + stereo[i + 1]);
        // The filter carries state from sample to sample, so the samples must go through it in
        // order and a new filter is needed for each track.
        double h = highPass.process(mono);
        high += h * h;
        all += mono * mono;
    }
    // If a hundredth of the energy lies above the limit, the result is -20 dB. The lower bound on
    // the divisor keeps silence from dividing zero by zero; silence then comes out as minus
    // infinity.
    return 10 * std::log10(high / std::max(all, 1e-12));
}

} // namespace

TEST_F(GeneratedSounds, EveryRegisteredIdResolvesToAnInstalledAsset) {
    auto manifest = installedManifest();
    ASSERT_FALSE(manifest.is_discarded()) << "sounds.json not installed: build the sounds target";
    std::map<std::string, std::string> listed;
    for (const auto& e : manifest["effects"]) {
        listed[e["id"].get<std::string>()] = e["asset"].get<std::string>();
    }
    for (const auto& [id, asset] : expectedEffects()) {
        // The assertion has to come first: listed[id] would add a missing id to the map with an
        // empty asset and upset the count below.
        ASSERT_TRUE(listed.count(id)) << "id missing from sounds.json: " << id;
        EXPECT_EQ(listed[id], asset) << id;
        EXPECT_TRUE(soundAssetExists(asset)) << asset;
    }
    // The loop shows that each expected id is listed, and equal sizes then rule out extra ones, so
    // an effect added to the manifest must be added to expectedEffects too.
    EXPECT_EQ(listed.size(), expectedEffects().size());
    for (const auto& [group, members] : manifest["groups"].items()) {
        EXPECT_FALSE(members.empty()) << group;
        for (const auto& m : members) {
            // A group names its members by effect id, not by asset, so each must be found among
            // the listed ids.
            EXPECT_TRUE(listed.count(m.get<std::string>())) << group << ": " << m;
        }
    }
    EXPECT_EQ(manifest["groups"].size(), 23u) << "five hub groups and eighteen dive groups";
    std::map<std::string, std::string> music;
    for (const auto& m : manifest["music"]) {
        music[m["id"].get<std::string>()] = m["file"].get<std::string>();
    }
    // Comparing whole maps catches missing, extra and wrongly assigned tracks at once.
    EXPECT_EQ(music, MUSIC);
    for (const auto& [id, file] : MUSIC) {
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::string(SALTVANE_RUNTIME_DIR) + "/" + file))
            << file;
    }
}

TEST_F(GeneratedSounds, EffectsAreCleanAndNeverClipAtTheirRegisteredVolume) {
    auto manifest = installedManifest();
    ASSERT_FALSE(manifest.is_discarded());
    for (const auto& e : manifest["effects"]) {
        std::string asset = e["asset"].get<std::string>();
        double volume = e["volume"].get<double>();
        auto sound = Sound::fromAsset(asset);
        ASSERT_NE(sound, nullptr) << asset;
        EXPECT_GT(sound->length(), 50.0) << asset;
        EXPECT_LT(sound->length(), 3000.0) << asset;
        auto levels = audiogen::Measure::of(all(*sound), 2);
        // The peak is scaled by the volume before it is compared: at a volume of 0.5 a peak of 1
        // comes out as 0.5, while at 1.25 the peak may be 0.8 at most.
        EXPECT_LE(levels.peak * volume, 1.0) << asset;
        EXPECT_GT(levels.peak, 0.01) << asset << " is nearly silent";
        // A sound that starts or stops away from zero makes a jump against the silence around it,
        // so both ends must lie close to zero.
        EXPECT_LT(levels.edgeStart, 2e-3) << asset;
        EXPECT_LT(levels.edgeEnd, 2e-3) << asset;
        // The offset can lie on either side of zero, hence the absolute value.
        EXPECT_LT(std::fabs(levels.dc), 2e-3) << asset;
        EXPECT_EQ(levels.clicks, 0) << asset;

        // Played through the mixer at the registered volume it comes out unclipped.
        SoundMixer mixer;
        mixer.play(sound, 0, 1, {volume, 0});
        // Two output samples for each frame, left and right, enough to take the whole sound in a
        // single render call.
        std::vector<float> out(sound->frameCount() * 2);
        mixer.render(out.data(), sound->frameCount());
        float peak = 0;
        for (float s : out) {
            peak = std::max(peak, std::fabs(s));
        }
        // The limit is strict, so output held at exactly full scale fails as well.
        EXPECT_LT(peak, 1.0f) << asset;
    }
}

TEST_F(GeneratedSounds, MusicLoopsAreLongSeamlessAndStartWithoutAnOffset) {
    for (const auto& [id, file] : MUSIC) {
        auto sound = Sound::fromFile(file);
        ASSERT_NE(sound, nullptr) << file;
        EXPECT_GE(sound->length(), 30000.0) << file;
        // The measure is told whether the track repeats. The credits tune doesn't, so it is
        // measured as a single pass and is let off the check for silence at the start.
        bool loops = id != "credits tune";
        auto levels = audiogen::Measure::of(all(*sound), 2, loops);
        EXPECT_LT(levels.peak, 0.99) << file;
        EXPECT_EQ(levels.clicks, 0) << file;
        EXPECT_LT(std::fabs(levels.dc), 2e-3) << file;
        // A start offset would make every repeat skip the first milliseconds of the loop.
        std::vector<float> head;
        sound->extract(head, 4410);
        int zeros = 0;
        for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
            // A frame counts only when both channels are exactly zero. The comparison binds
            // tighter than the question mark, so each frame adds 1 or 0.
            zeros += head[i] == 0.0f && head[i + 1] == 0.0f ? 1 : 0;
        }
        if (loops) {
            // Music can touch zero now and then, so up to 44 such frames, about one in a hundred
            // of the 4410 asked for, are allowed.
            EXPECT_LT(zeros, 45) << file << " would start at an offset";
        }
    }
}

TEST_F(GeneratedSounds, DiveMusicGetsDarkerWithDepthAndTracksDiffer) {
    std::vector<double> bright;
    std::set<std::size_t> lengths;
    for (int depth = 1; depth <= 5; ++depth) {
        auto sound = Sound::fromFile("dive_level_" + std::to_string(depth) + "_final_mix.mp3");
        ASSERT_NE(sound, nullptr);
        bright.push_back(brightness(sound->samples()));
        lengths.insert(sound->frameCount());
    }
    for (std::size_t i = 1; i < bright.size(); ++i) {
        // Each level must lie more than 1 dB below the one before, which puts dive 5 more than 4
        // dB below dive 1.
        EXPECT_LT(bright[i], bright[i - 1] - 1.0)
            << "dive " << i + 1 << " is not darker than dive " << i;
    }
    for (const auto& [id, file] : MUSIC) {
        // The dive tracks come round again here, but a set keeps equal lengths once, so they don't
        // raise the count.
        lengths.insert(Sound::fromFile(file)->frameCount());
    }
    // Length in frames stands in for identity. With ten tracks, at most two may repeat a length
    // already seen; one loop copied under all ten names would give a single length.
    EXPECT_GE(lengths.size(), 8u) << "the tracks are distinct loops, not one loop renamed";
}
