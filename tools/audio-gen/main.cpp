// audio-gen: synthesises every sound the game plays, from assets/sounds/sounds.json, into the
// installation folder: effects as assets/sounds/<Asset>.wav, music as the named MP3 files.
// Levels are matched and measured; the run fails when a sound clips, clicks or stands out.
#include "EffectRecipes.h"
#include "Measure.h"
#include "Mp3Writer.h"
#include "MusicRecipes.h"
#include "WavWriter.h"
#include "platform/audio/SoundDecoders.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace audiogen;

namespace {

// Played level of an effect (asset level times its registered volume), loudest 100 ms window.
constexpr double EFFECT_LOUDNESS_DB = -17.0;
// Largest played peak of an effect, and of any asset sample.
constexpr double PEAK_LIMIT = 0.89;
// An effect more than this far below the target after levelling is an outlier.
constexpr double EFFECT_OUTLIER_DB = 8.0;
// Music: whole-track RMS of the file, and its allowed spread.
constexpr double MUSIC_RMS_DB = -18.0;
// With the target at -18 dB, a decoded track passes between -19.5 and -16.5 dB.
constexpr double MUSIC_TOLERANCE_DB = 1.5;
constexpr int MP3_KBPS = 128;

// One manifest entry. Effects use asset and variant, music uses file and loop; id is only for the
// checks made before rendering.
struct Job {
    bool music = false;
    std::string id, asset, file, recipe;
    int variant = 0;
    double volume = 1;
    bool loop = true;
};

// What a worker hands back for the report. An entry in problems fails the run, while note is only
// printed.
struct Result {
    std::string name;
    double seconds = 0;
    std::size_t bytes = 0;
    Levels levels;
    double played = 0;
    std::vector<std::string> problems;
    std::string note;
};

// Writes beside the target and renames, so a failed write leaves no half file under the final
// name. The inner block closes the stream before the rename. The parent folder must already exist.
bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

// Soft knee above 0.6 so that a rare music peak (a wave breaking under a gull) rounds off
// below 0.88, leaving room for the encoder's overshoot.
float softLimit(float x) {
    float a = std::fabs(x);
    if (a <= 0.6f) {
        return x;
    }
    // tanh has slope 1 at zero, so the curve joins the straight part without a kink. An input of
    // 1.0 comes out at about 0.85.
    float y = 0.6f + 0.28f * std::tanh((a - 0.6f) / 0.28f);
    return x < 0 ? -y : y;
}

// Levels one effect, measures it again and writes it. A failed check is recorded but does not stop
// the write, so the file can still be listened to.
Result runEffect(const Job& job, const fs::path& out) {
    Result r;
    r.name = job.asset + ".wav";
    auto samples = EffectRecipes::make(job.recipe, job.variant);
    if (samples.empty()) {
        r.problems.push_back("recipe made nothing");
        return r;
    }
    Levels raw = Measure::of(samples, 1);
    // Dividing by the volume cancels what playback will multiply in. A raw loudness of -23 dB at
    // volume 0.5 needs 6 dB more, about 2.0, and then doubling, so about 4.0.
    double loudGain = std::pow(10.0, (EFFECT_LOUDNESS_DB - raw.loudness) / 20.0) / job.volume;
    // The limit holds for both the stored and the played peak. Volume 0.5 counts as 1, so the file
    // stays within 0.89; volume 2 holds the file to 0.445.
    double peakGain = PEAK_LIMIT / (raw.peak * std::max(1.0, job.volume));
    double gain = std::min(loudGain, peakGain);
    if (peakGain < loudGain) {
        r.note = "peak-limited";
    }
    for (float& s : samples) {
        s = static_cast<float>(s * gain);
    }
    r.levels = Measure::of(samples, 1);
    // Multiplying by the volume is adding in decibels.
    r.played = r.levels.loudness + Measure::toDb(job.volume);
    r.seconds = static_cast<double>(samples.size()) / 44100.0;
    if (r.levels.peak * job.volume > 1.0 || r.levels.peak > 1.0) {
        r.problems.push_back("clips when played");
    }
    if (r.levels.clicks > 0) {
        r.problems.push_back(std::to_string(r.levels.clicks) + " clicks");
    }
    if (r.levels.edgeStart > 1e-3 || r.levels.edgeEnd > 1e-3) {
        r.problems.push_back("starts or ends on a step");
    }
    if (std::fabs(r.levels.dc) > 0.002) {
        r.problems.push_back("DC offset");
    }
    // Peak limiting can leave an effect short of the target; below -25 dB it fails. Effects
    // registered under full volume are exempt.
    if (job.volume >= 1.0 && r.played < EFFECT_LOUDNESS_DB - EFFECT_OUTLIER_DB) {
        r.problems.push_back("too quiet against the others");
    }
    auto bytes = WavWriter::encode(samples, 1);
    r.bytes = bytes.size();
    if (!writeFile(out / "assets" / "sounds" / r.name, bytes)) {
        r.problems.push_back("cannot write");
    }
    return r;
}

// Brings one track to the common RMS, limits its peaks, encodes it and checks the decoded result.
// An encoder or decoder failure returns early with nothing written; later problems still leave a
// file.
Result runMusic(const Job& job, const fs::path& out) {
    Result r;
    r.name = job.file;
    auto samples = MusicRecipes::make(job.recipe);
    if (samples.empty()) {
        r.problems.push_back("recipe made nothing");
        return r;
    }
    Levels raw = Measure::of(samples, 2, job.loop);
    double gain = std::pow(10.0, (MUSIC_RMS_DB - Measure::toDb(raw.rms)) / 20.0);
    for (float& s : samples) {
        // The limiter works on the levelled signal and can lower the RMS a little, one reason the
        // level is checked again after decoding.
        s = softLimit(static_cast<float>(s * gain));
    }
    auto mp3 = Mp3Writer::encode(samples, MP3_KBPS);
    if (mp3.empty()) {
        r.problems.push_back("encoder refused");
        return r;
    }
    r.bytes = mp3.size();
    // Judge what the game will hear: the decoded file, seam included.
    auto decoded = platform::SoundDecoders::decodeMp3(mp3);
    if (!decoded) {
        r.problems.push_back("does not decode");
        return r;
    }
    r.levels = Measure::of(*decoded, 2, job.loop);
    r.played = Measure::toDb(r.levels.rms);
    // The vector holds interleaved stereo, so half its size is the number of frames.
    r.seconds = static_cast<double>(decoded->size() / 2) / 44100.0;
    // Extra or lost samples would put a gap or a jump at the loop point.
    if (decoded->size() != samples.size()) {
        r.problems.push_back("decoded length differs from the source");
    }
    if (r.seconds < 30.0) {
        r.problems.push_back("shorter than 30 s");
    }
    if (r.levels.peak > 0.99) {
        r.problems.push_back("clips");
    }
    if (r.levels.clicks > 0) {
        r.problems.push_back(std::to_string(r.levels.clicks) + " clicks");
    }
    if (std::fabs(r.levels.dc) > 0.002) {
        r.problems.push_back("DC offset");
    }
    if (std::fabs(r.played - MUSIC_RMS_DB) > MUSIC_TOLERANCE_DB) {
        r.problems.push_back("level stands out");
    }
    // Only a track played once needs a quiet end; a looping one runs on into its own start.
    if (!job.loop && (r.levels.edgeEnd > 1e-3)) {
        r.problems.push_back("ends on a step");
    }
    if (!writeFile(out / r.name, mp3)) {
        r.problems.push_back("cannot write");
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    fs::path manifestPath, outDir;
    // hardware_concurrency may return 0, which becomes 2 here. The cap of 8 applies to this
    // default, not to --jobs.
    unsigned jobsWanted = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--manifest" && i + 1 < argc) {
            manifestPath = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (a == "--jobs" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so that ends up as one thread.
            jobsWanted = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else {
            std::cerr << "usage: audio-gen --manifest sounds.json --out INSTALL_DIR [--jobs N]\n";
            return 2;
        }
    }
    if (manifestPath.empty() || outDir.empty()) {
        std::cerr << "usage: audio-gen --manifest sounds.json --out INSTALL_DIR [--jobs N]\n";
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    nlohmann::json manifest;
    {
        std::ifstream in(manifestPath);
        // With exceptions off, bad JSON or a file that did not open gives a discarded value,
        // tested below.
        manifest = nlohmann::json::parse(in, nullptr, false);
    }
    if (manifest.is_discarded() || !manifest.contains("effects") || !manifest.contains("music")) {
        std::cerr << "audio-gen: unreadable manifest " << manifestPath << "\n";
        return 1;
    }

    std::vector<Job> jobs;
    std::vector<std::string> errors;
    std::set<std::string> ids, assets;
    // Problems in the entries are collected rather than ending the run at the first, so one run
    // reports them all.
    for (const auto& m : manifest["music"]) {
        Job j;
        j.music = true;
        j.id = m.value("id", "");
        j.file = m.value("file", "");
        j.recipe = m.value("recipe", "");
        j.volume = m.value("volume", 1.0);
        j.loop = m.value("loop", true);
        if (!MusicRecipes::known(j.recipe)) {
            errors.push_back("unknown music recipe " + j.recipe + " for " + j.id);
        }
        // Music and effects share one set of ids, since a group may name either.
        if (!ids.insert(j.id).second) {
            errors.push_back("id twice: " + j.id);
        }
        jobs.push_back(j);
    }
    for (const auto& e : manifest["effects"]) {
        Job j;
        j.id = e.value("id", "");
        j.asset = e.value("asset", "");
        j.recipe = e.value("recipe", "");
        j.variant = e.value("variant", 0);
        j.volume = e.value("volume", 1.0);
        if (!EffectRecipes::known(j.recipe)) {
            errors.push_back("unknown effect recipe " + j.recipe + " for " + j.id);
        }
        if (!ids.insert(j.id).second) {
            errors.push_back("id twice: " + j.id);
        }
        // Two effects with one asset name would have workers writing the same file, perhaps at the
        // same time.
        if (!assets.insert(j.asset).second) {
            errors.push_back("asset twice: " + j.asset);
        }
        jobs.push_back(j);
    }
    // This has to follow both loops, when the id set is complete. A manifest without groups
    // passes: the lookup yields null, which has no items.
    for (const auto& [group, members] : manifest["groups"].items()) {
        for (const auto& m : members) {
            if (!ids.count(m.get<std::string>())) {
                errors.push_back("group " + group + " names unknown id " + m.get<std::string>());
            }
        }
    }
    // Stops before any folder is made or sound rendered.
    if (!errors.empty()) {
        for (const auto& e : errors) {
            std::cerr << "audio-gen: " << e << "\n";
        }
        return 1;
    }

    // Made before the workers start, because writeFile does not create folders.
    fs::create_directories(outDir / "assets" / "sounds");
    // Sized in advance so that a worker assigns only to the slot of its own job; the vector never
    // moves and needs no lock.
    std::vector<Result> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < jobsWanted; ++w) {
        workers.emplace_back([&] {
            // The atomic increment gives an index to one worker only. Taking jobs one at a time
            // keeps threads busy when some sounds take far longer than others.
            for (std::size_t k = next++; k < jobs.size(); k = next++) {
                results[k] = jobs[k].music ? runMusic(jobs[k], outDir) : runEffect(jobs[k], outDir);
            }
        });
    }
    // The results may be read only after all workers have finished.
    for (auto& t : workers) {
        t.join();
    }

    int failures = 0;
    double totalSeconds = 0;
    std::size_t totalBytes = 0;
    std::printf("%-34s %8s %9s %7s %8s %8s %6s\n", "file", "seconds", "bytes", "peak", "level",
                "dc", "clicks");
    // Rows follow the manifest, music first, whatever order the workers finished in.
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const Result& r = results[k];
        totalSeconds += r.seconds;
        totalBytes += r.bytes;
        std::printf("%-34s %8.2f %9zu %7.1f %8.1f %8.5f %6d %s%s\n", r.name.c_str(), r.seconds,
                    r.bytes, Measure::toDb(r.levels.peak), r.played, r.levels.dc, r.levels.clicks,
                    r.note.c_str(), r.problems.empty() ? "" : "  <-- FAIL");
        for (const auto& p : r.problems) {
            std::fprintf(stderr, "audio-gen: %s: %s\n", r.name.c_str(), p.c_str());
            // Counts problems, not files: a track that both clips and has a DC offset adds two.
            ++failures;
        }
    }
    // The checker and the game read the id table next to the assets.
    {
        // Copied as raw bytes rather than written out from the parsed JSON, so layout and key
        // order stay as they were.
        std::ifstream in(manifestPath, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        writeFile(outDir / "assets" / "sounds" / "sounds.json", bytes);
    }
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "audio-gen: %zu files, %.1f s of sound, %zu bytes, made in %.1f s with %u threads\n",
        jobs.size(), totalSeconds, totalBytes, elapsed, jobsWanted);
    // The sounds already written stay in place, but the marker below is not written by a run with
    // problems.
    if (failures > 0) {
        std::fprintf(stderr, "audio-gen: %d problems\n", failures);
        return 1;
    }
    std::ofstream(outDir / "assets" / "sounds" / ".generated") << "ok\n";
    return 0;
}
