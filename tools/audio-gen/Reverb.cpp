// Comb and all-pass lengths are mutually prime-ish so the tail stays smooth.
#include "Reverb.h"

namespace audiogen {

// A roomSize of 0..1 maps to a feedback of 0.7..0.98; it must stay below 1 or the combs would
// never die away.
Reverb::Reverb(double roomSize, double damping)
    : feedback(0.7 + 0.28 * roomSize), damp(0.2 + 0.6 * damping) {
    const int combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int passLengths[] = {556, 441, 341, 225};
    // The right-hand lines are 23 samples longer, 1139 against 1116 for the first comb, which is
    // what makes the sides differ.
    const int spread = 23;
    for (int n : combLengths) {
        combsL.push_back({std::vector<double>(static_cast<std::size_t>(n), 0.0)});
        combsR.push_back({std::vector<double>(static_cast<std::size_t>(n + spread), 0.0)});
    }
    for (int n : passLengths) {
        passesL.push_back({std::vector<double>(static_cast<std::size_t>(n), 0.0)});
        passesR.push_back({std::vector<double>(static_cast<std::size_t>(n + spread), 0.0)});
    }
}

double Reverb::comb(Comb& c, double in) {
    double out = c.buffer[c.at];
    // A one-pole low-pass inside the feedback loop: high frequencies lose more on each pass, so
    // the tail darkens as it fades.
    c.store = out * (1.0 - damp) + c.store * damp;
    c.buffer[c.at] = in + c.store * feedback;
    if (++c.at == c.buffer.size()) {
        c.at = 0;
    }
    return out;
}

double Reverb::allPass(AllPass& a, double in) {
    double buffered = a.buffer[a.at];
    double out = buffered - in;
    // The old sample is read before this overwrites it, so the delay equals the buffer length.
    a.buffer[a.at] = in + buffered * 0.5;
    if (++a.at == a.buffer.size()) {
        a.at = 0;
    }
    return out;
}

void Reverb::process(double in, double& left, double& right) {
    double l = 0, r = 0;
    // Scaled down first because eight resonating combs are summed on each side.
    double x = in * 0.015;
    for (auto& c : combsL) {
        l += comb(c, x);
    }
    for (auto& c : combsR) {
        r += comb(c, x);
    }
    for (auto& a : passesL) {
        l = allPass(a, l);
    }
    for (auto& a : passesR) {
        r = allPass(a, r);
    }
    left = l;
    right = r;
}

} // namespace audiogen
