// Peak, RMS, windowed loudness, DC and click detection.
#include "Measure.h"

#include <algorithm>
#include <cmath>

namespace audiogen {

// Computes level figures for interleaved audio and counts sudden jumps in it. of first gathers
// whole-buffer figures and the levels at both ends, then finds the loudest window across all
// channels, then looks for clicks in each channel separately. channels must be at least 1. Decibel
// values bottom out at -180, so silence never gives minus infinity.
double Measure::toDb(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9));
}

Levels Measure::of(const std::vector<float>& samples, int channels, bool looped) {
    Levels l;
    // Samples beyond the last whole frame still count towards peak, DC and RMS, but not towards
    // loudness or clicks.
    std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    if (frames == 0) {
        return l;
    }
    double sum = 0, sumSq = 0;
    for (float s : samples) {
        l.peak = std::max(l.peak, static_cast<double>(std::fabs(s)));
        sum += s;
        sumSq += static_cast<double>(s) * s;
    }
    l.dc = sum / static_cast<double>(samples.size());
    l.rms = std::sqrt(sumSq / static_cast<double>(samples.size()));
    for (int c = 0; c < channels; ++c) {
        l.edgeStart = std::max(
            l.edgeStart, static_cast<double>(std::fabs(samples[static_cast<std::size_t>(c)])));
        l.edgeEnd =
            std::max(l.edgeEnd, static_cast<double>(std::fabs(
                                    samples[(frames - 1) * static_cast<std::size_t>(channels) +
                                            static_cast<std::size_t>(c)])));
    }

    // Loudness: a one-pole low-cut at about 100 Hz, then the loudest 100 ms window.
    const std::size_t window = 4410;
    std::vector<double> energy(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        double prevIn = 0, prevOut = 0;
        const double a = 0.9859; // exp(-2*pi*100/44100)
        for (std::size_t i = 0; i < frames; ++i) {
            double x =
                samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            double y = a * (prevOut + x - prevIn);
            prevIn = x;
            prevOut = y;
            // Dividing by channels averages the power, so the same signal in both channels of a
            // stereo file reads as loud as in mono.
            energy[i] += y * y / channels;
        }
    }
    double acc = 0, best = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        acc += energy[i];
        if (i >= window) {
            acc -= energy[i - window];
        }
        // Until a full window has passed, the sum is divided by the frames seen so far, so sounds
        // under 100 ms are not marked down for being short.
        best = std::max(best, acc / static_cast<double>(std::min(window, i + 1)));
    }
    l.loudness = toDb(std::sqrt(best));

    // Clicks: each step against the RMS of the steps in the 10 ms around it.
    const std::size_t half = 220;
    for (int c = 0; c < channels; ++c) {
        // A loop has one more step, from the last frame back to the first, so a bad seam counts as
        // a click.
        std::size_t n = looped ? frames : frames - 1;
        std::vector<double> step(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = (i + 1) % frames;
            step[i] =
                samples[j * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] -
                samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        }
        // Running sums of squares give the energy of any range by one subtraction, instead of
        // adding up to 440 steps each time.
        std::vector<double> prefix(n + 1, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            prefix[i + 1] = prefix[i] + step[i] * step[i];
        }
        for (std::size_t i = 0; i < n; ++i) {
            double a = std::fabs(step[i]);
            // Tiny steps are ignored, since in near silence even they would stand out.
            if (a < CLICK_FLOOR) {
                continue;
            }
            std::size_t lo = i > half ? i - half : 0;
            std::size_t hi = std::min(n, i + half);
            // The step's own energy is taken out, or a large jump would raise the average it is
            // compared with.
            double localSq = prefix[hi] - prefix[lo] - a * a;
            double local =
                std::sqrt(localSq / static_cast<double>(std::max<std::size_t>(1, hi - lo - 1)));
            if (a > CLICK_RATIO * local) {
                ++l.clicks;
            }
        }
    }
    return l;
}

} // namespace audiogen
