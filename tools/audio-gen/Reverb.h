// A small stereo room (parallel combs into series all-passes) to put the music in one space.
#pragma once

#include <vector>

namespace audiogen {

class Reverb {
public:
    // roomSize 0..1 sets the decay; damping 0..1 darkens the tail.
    Reverb(double roomSize, double damping);
    // Wet signal only, for a mono input; the two sides differ so the tail is wide.
    void process(double in, double& left, double& right);

private:
    struct Comb {
        std::vector<double> buffer;
        std::size_t at = 0;
        double store = 0;
    };
    struct AllPass {
        std::vector<double> buffer;
        std::size_t at = 0;
    };
    double comb(Comb& c, double in);
    double allPass(AllPass& a, double in);

    std::vector<Comb> combsL, combsR;
    std::vector<AllPass> passesL, passesR;
    double feedback, damp;
};

} // namespace audiogen
