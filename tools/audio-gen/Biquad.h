// Second-order filter (the usual cookbook shapes), retunable per sample for sweeps.
#pragma once

#include <cmath>

namespace audiogen {

// Filters one signal sample by sample with two poles and two zeros. set turns a shape, frequency
// and Q into coefficients, and process applies them while carrying two delay values from call to
// call. Retuning leaves those delays alone, so set can be called mid-stream. Each signal needs its
// own object, and before the first set the input passes through unchanged.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };

    void set(Kind kind, double freq, double q, double gainDb = 0.0) {
        const double rate = 44100.0;
        // The cap is 0.45 * 44100 = 19845 Hz, below Nyquist, so sin(w) and alpha stay positive.
        freq = std::fmin(std::fmax(freq, 10.0), rate * 0.45);
        q = std::fmax(q, 0.05);
        double w = 2.0 * M_PI * freq / rate;
        double cw = std::cos(w), sw = std::sin(w);
        double alpha = sw / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
        switch (kind) {
        case Kind::LowPass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Kind::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Kind::BandPass: // unity gain at the centre
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Kind::Peak: {
            // Dividing by 40 gives the square root of the gain, because the centre gain works out
            // as a * a.
            double a = std::pow(10.0, gainDb / 40.0);
            b0 = 1 + alpha * a;
            b1 = -2 * cw;
            b2 = 1 - alpha * a;
            a0 = 1 + alpha / a;
            a1 = -2 * cw;
            a2 = 1 - alpha / a;
            break;
        }
        }
        nb0 = b0 / a0;
        nb1 = b1 / a0;
        nb2 = b2 / a0;
        na1 = a1 / a0;
        na2 = a2 / a0;
    }

    double process(double x) {
        double y = nb0 * x + z1;
        // z1 goes first because it needs the old z2.
        z1 = nb1 * x - na1 * y + z2;
        z2 = nb2 * x - na2 * y;
        return y;
    }

private:
    double nb0 = 1, nb1 = 0, nb2 = 0, na1 = 0, na2 = 0;
    double z1 = 0, z2 = 0;
};

} // namespace audiogen
