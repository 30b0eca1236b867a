// Pitches, envelopes and band-limited waveforms shared by the effects and the music.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace audiogen::shapes {

constexpr double RATE = 44100.0;

inline double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Attack, then exponential decay to `sustain`, then a release after `holdEnd` seconds.
inline double adsr(double t, double attack, double decay, double sustain, double holdEnd,
                   double release) {
    if (t < 0) {
        return 0;
    }
    double level;
    if (t < attack) {
        level = t / attack;
        level = level * level * (3 - 2 * level);
    } else {
        level = sustain + (1 - sustain) * std::exp(-(t - attack) / std::max(decay, 1e-4));
    }
    if (t > holdEnd) {
        double r = (t - holdEnd) / std::max(release, 1e-4);
        level *= r >= 1 ? 0.0 : 0.5 * (1 + std::cos(M_PI * r));
    }
    return level;
}

// A percussive shape: a short smooth rise, then exponential decay with time constant `tau`.
inline double hit(double t, double attack, double tau) {
    if (t < 0) {
        return 0;
    }
    if (t < attack) {
        double a = t / attack;
        return a * a * (3 - 2 * a);
    }
    return std::exp(-(t - attack) / tau);
}

// PolyBLEP correction that takes the aliasing edge off a naive saw or square.
inline double polyBlep(double phase, double inc) {
    if (phase < inc) {
        double t = phase / inc;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - inc) {
        double t = (phase - 1.0) / inc;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double saw(double phase, double inc) {
    return 2.0 * phase - 1.0 - polyBlep(phase, inc);
}

inline double square(double phase, double inc) {
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += polyBlep(phase, inc);
    double shifted = phase + 0.5;
    shifted -= std::floor(shifted);
    v -= polyBlep(shifted, inc);
    return v;
}

// Raised-cosine fades at both ends, so a sound never starts or stops on a step.
inline void fadeEdges(std::vector<float>& mono, double inSeconds, double outSeconds) {
    std::size_t n = mono.size();
    std::size_t fin = std::min(n, static_cast<std::size_t>(inSeconds * RATE));
    std::size_t fout = std::min(n, static_cast<std::size_t>(outSeconds * RATE));
    for (std::size_t i = 0; i < fin; ++i) {
        mono[i] *= static_cast<float>(
            0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / static_cast<double>(fin)));
    }
    for (std::size_t i = 0; i < fout; ++i) {
        mono[n - 1 - i] *= static_cast<float>(
            0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / static_cast<double>(fout)));
    }
}

} // namespace audiogen::shapes
