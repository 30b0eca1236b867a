// Effect synthesis: a few building blocks (tones, FM bells, filtered noise, bubbles, metal,
// gull calls) combined per recipe. Variants change seeds, pitches and timings a little, so the
// members of a group sound related but never identical.
#include "EffectRecipes.h"

#include "Biquad.h"
#include "Rng.h"
#include "Shapes.h"

#include <cmath>
#include <functional>
#include <map>

namespace audiogen {
namespace {

using shapes::RATE;
using Buffer = std::vector<double>;

// Renders a named effect by letting its recipe add layers to one shared buffer of doubles, then
// filtering and fading the sum. make looks the name up in a table, seeds a random generator from
// name and variant, and runs the recipe. The blocks take times in seconds, grow the buffer as
// needed and add to what is there, so layers may overlap freely. Layers that use noise or scatter
// draw from the same generator, so adding, removing or resizing one changes the random values of
// those after it. Negative times count as zero, and fractions of a sample are dropped.
std::size_t at(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * RATE);
}

// Only ever grows the buffer, with silence, so layers already written survive. The extra sample
// gives headroom for start and length being rounded down separately from their sum. Code that
// writes by index must call this first, since nothing else checks the bounds.
void ensure(Buffer& out, double endSeconds) {
    if (out.size() < at(endSeconds) + 1) {
        out.resize(at(endSeconds) + 1, 0.0);
    }
}

// A sine sweeping exponentially from f0 to f1 over `dur`, with a percussive envelope.
void tone(Buffer& out, double start, double dur, double f0, double f1, double amp, double attack,
          double tau, double harmonic2 = 0.0) {
    ensure(out, start + dur);
    // Phases count cycles and are summed sample by sample. Computing sin(2 * pi * f * t) from a
    // changing f would give the wrong pitch during a sweep.
    double phase = 0, phase2 = 0;
    std::size_t n = at(dur);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        // Equal times cover equal musical intervals: from 560 to 280 Hz over 0.1 s, the pitch at
        // 0.05 s is about 396 Hz. Both frequencies must be above zero, or the ratio and its power
        // break down.
        double f = f0 * std::pow(f1 / f0, t / dur);
        phase += f / RATE;
        phase2 += 2 * f / RATE;
        // The last two adsr times add up to dur, so the closing ramp ends with the block even if
        // the percussive decay has not died out. dur therefore has to be longer than 0.01 s.
        double env = shapes::hit(t, attack, tau) * shapes::adsr(t, 1e-4, 1, 1, dur - 0.01, 0.01);
        // Adding instead of assigning is what mixes layers. Nothing is clipped here, so sums
        // beyond 1.0 are kept.
        out[at(start) + i] +=
            amp * env * (std::sin(2 * M_PI * phase) + harmonic2 * std::sin(2 * M_PI * phase2));
    }
}

// Two-operator FM: bells (ratio 3.5), glass (ratio 5), soft keys (ratio 1).
void fm(Buffer& out, double start, double dur, double freq, double ratio, double index,
        double indexTau, double amp, double attack, double tau) {
    ensure(out, start + dur);
    std::size_t n = at(dur);
    // Carrier and modulator keep separate phases, both in cycles.
    double pc = 0, pm = 0;
    // High notes get a smaller index so that their sidebands stay under the Nyquist limit.
    index *= std::min(1.0, 1500.0 / freq);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        pm += freq * ratio / RATE;
        // The index decays on its own time constant, so a note starts bright and mellows towards a
        // plain sine while it is still sounding. mod is already in radians, which is why it is
        // added outside the 2 * pi factor.
        double mod = index * std::exp(-t / indexTau) * std::sin(2 * M_PI * pm);
        pc += freq / RATE;
        double env = shapes::hit(t, attack, tau) * shapes::adsr(t, 1e-4, 1, 1, dur - 0.02, 0.02);
        out[at(start) + i] += amp * env * std::sin(2 * M_PI * pc + mod);
    }
}

// Noise through a swept filter with a swell-shaped envelope (rise for `attack`, then decay).
void noise(Buffer& out, Rng& rng, double start, double dur, Biquad::Kind kind, double f0, double f1,
           double q, double amp, double attack, double tau) {
    ensure(out, start + dur);
    // Two equal filters in series double the slope. Each has its own delay values, so one object
    // cannot do both passes.
    Biquad filter;
    Biquad second;
    std::size_t n = at(dur);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        // Retuning every 16 samples, about 0.36 ms, spares a power, sine and cosine per sample and
        // is still fine enough for a smooth sweep. Sample 0 always tunes the filters before they
        // are used.
        if (i % 16 == 0) {
            double f = f0 * std::pow(f1 / f0, t / dur);
            filter.set(kind, f, q);
            second.set(kind, f, q);
        }
        double env = shapes::hit(t, attack, tau) * shapes::adsr(t, 1e-4, 1, 1, dur - 0.02, 0.02);
        // One random value is drawn per sample, so a change to dur also shifts the random sequence
        // for later layers.
        out[at(start) + i] += amp * env * second.process(filter.process(rng.bipolar()));
    }
}

// An underwater bubble: a short sine whose pitch rises as it closes.
void bubble(Buffer& out, double start, double freq, double amp, double dur = 0.06) {
    ensure(out, start + dur);
    std::size_t n = at(dur);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        // The rise is linear and ends near 2.2 times the starting pitch: a 700 Hz bubble closes at
        // about 1540 Hz.
        double f = freq * (1.0 + 1.2 * t / dur);
        phase += f / RATE;
        // The decay scales with dur while the 3 ms attack stays fixed, so longer bubbles keep the
        // same soft onset.
        double env = shapes::hit(t, 0.003, dur * 0.35);
        out[at(start) + i] += amp * env * std::sin(2 * M_PI * phase);
    }
}

// Scatters bubbles at random over spread seconds. spread limits the start times only: the last
// bubble can ring up to 0.08 s longer, and the buffer grows to fit. A count of zero adds nothing.
void bubbles(Buffer& out, Rng& rng, double start, double spread, int count, double lo, double hi,
             double amp) {
    for (int i = 0; i < count; ++i) {
        bubble(out, start + rng.uniform() * spread, rng.range(lo, hi), amp * rng.range(0.5, 1.0),
               rng.range(0.04, 0.08));
    }
}

// Struck metal: inharmonic partials that die away faster the higher they are.
void metal(Buffer& out, double start, double f0, double amp, double tau) {
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double gains[] = {1.0, 0.6, 0.35, 0.2};
    for (int k = 0; k < 4; ++k) {
        double f = f0 * ratios[k];
        // High partials are dropped rather than left to alias. With f0 = 3100 the third would be
        // 16740 Hz, so only 3100 and 8556 Hz sound.
        if (f > 16000) {
            continue;
        }
        // Length and decay shrink by the same divisor, so each partial lasts five time constants.
        // With tau = 0.05 the four decays are about 50, 29, 21 and 16 ms. A very small tau would
        // bring the length under the 0.01 s that tone needs for its ending.
        tone(out, start, tau * 5 / (1 + k * 0.7), f, f * 0.998, amp * gains[k], 0.0008,
             tau / (1 + k * 0.7));
    }
}

// A gull's call: a buzzy voice that rises and falls, shaped by two formants.
void gull(Buffer& out, double start, double dur, double f0, double amp) {
    ensure(out, start + dur);
    // The two formants run side by side on the same source and are summed, unlike the pair in
    // noise, which runs in series. They stay fixed while the voice moves, as a throat would.
    Biquad f1, f2;
    f1.set(Biquad::Kind::BandPass, 1700, 3);
    f2.set(Biquad::Kind::BandPass, 3100, 4);
    std::size_t n = at(dur);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double u = t / dur;
        // The pitch factor is 1 at the start, 1.475 halfway and 0.75 at the end. From 560 Hz that
        // is about 826 Hz and then 420 Hz, with a 2% flutter 28 times a second on top.
        double f = f0 * (1.0 + 0.6 * std::sin(M_PI * u) - 0.25 * u) *
                   (1 + 0.02 * std::sin(2 * M_PI * 28 * t));
        double inc = f / RATE;
        phase += inc;
        // The phase is wrapped to 0..1 before it goes to saw, together with the step per sample.
        // The recipes with their own oscillator loops do the same.
        phase -= std::floor(phase);
        double x = shapes::saw(phase, inc);
        double env = shapes::adsr(t, 0.015, 0.2, 0.7, dur - 0.06, 0.06);
        out[at(start) + i] += amp * env * (f1.process(x) * 1.2 + f2.process(x) * 0.6);
    }
}

// Pairs a sine that falls to 45% of its pitch over six time constants with a 60 ms burst of dull
// noise for the contact. With f0 = 90 and tau = 0.12 the sine drops to 40.5 Hz in 0.72 s. The
// noise length does not follow tau.
void thump(Buffer& out, Rng& rng, double start, double f0, double amp, double tau) {
    tone(out, start, tau * 6, f0, f0 * 0.45, amp, 0.002, tau);
    noise(out, rng, start, 0.06, Biquad::Kind::LowPass, 900, 300, 0.7, amp * 0.5, 0.001, 0.015);
}

// Scatters short noise bursts, each with its own pitch, level and decay. As with bubbles, spread
// limits the starts, so the last grain may run 0.07 s past it.
void grains(Buffer& out, Rng& rng, double start, double spread, int count, double lo, double hi,
            double amp) {
    for (int i = 0; i < count; ++i) {
        double f = rng.range(lo, hi);
        noise(out, rng, start + rng.uniform() * spread, 0.07, Biquad::Kind::BandPass, f, f * 0.8,
              2.0, amp * rng.range(0.4, 1.0), 0.001, rng.range(0.008, 0.02));
    }
}

// Attack and decay are fractions of dur, so the swell keeps its shape at any length, peaking a
// little before the middle.
void whoosh(Buffer& out, Rng& rng, double start, double dur, double f0, double f1, double amp) {
    noise(out, rng, start, dur, Biquad::Kind::BandPass, f0, f1, 1.2, amp, dur * 0.45, dur * 0.25);
}

// Twelve steps double the frequency and negative steps lower it: 987.77 Hz with s = -2 gives about
// 880 Hz.
double semis(double freq, double s) {
    return freq * std::pow(2.0, s / 12.0);
}

using Recipe = std::function<void(Buffer&, Rng&, int)>;

// The table is built once, on the first call, and is shared and read-only afterwards. An entry
// here is all a new effect needs, since known and make both search it. Keys must be unique,
// because a map silently keeps just one of two equal keys.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = {
        {"splash",
         [](Buffer& b, Rng& r, int v) {
             // Higher variants start lower and so sound heavier. v has to stay below 8 here, since
             // 2400 - 300 * 8 is zero and the sweep needs a positive start.
             noise(b, r, 0, 0.7, Biquad::Kind::BandPass, 2400 - 300 * v, 500, 0.8, 0.9, 0.006,
                   0.16);
             noise(b, r, 0, 0.5, Biquad::Kind::LowPass, 900, 300, 0.7, 0.5, 0.004, 0.09);
             bubbles(b, r, 0.08, 0.45, 7 + v, 450, 1300, 0.35);
         }},
        {"pop",
         [](Buffer& b, Rng&, int v) {
             // Variant 3 is a separate, deeper and longer pop at 320 Hz. The others follow the
             // formula, giving 700 Hz for 1 and 840 Hz for 2.
             double f = v == 3 ? 320 : 560 + 140 * v;
             tone(b, 0, v == 3 ? 0.16 : 0.1, f, f * 0.5, 0.9, 0.001, v == 3 ? 0.045 : 0.025, 0.15);
         }},
        {"gullPop",
         [](Buffer& b, Rng& r, int v) {
             gull(b, 0, 0.22 + 0.04 * v, 560 + 70 * v, 0.7);
             // The burst comes 0.02 s before the call ends and moves with it: for v = 1 the call
             // lasts 0.26 s and the pop falls at 0.24 s. Change both formulas together.
             double p = 0.2 + 0.04 * v;
             noise(b, r, p, 0.12, Biquad::Kind::HighPass, 1500, 1200, 0.7, 0.9, 0.0008, 0.02);
             tone(b, p, 0.18, 420, 110, 0.7, 0.001, 0.04);
             noise(b, r, p + 0.02, 0.45, Biquad::Kind::LowPass, 2500, 600, 0.7, 0.25, 0.03, 0.12);
         }},
        {"balloonPop",
         [](Buffer& b, Rng& r, int v) {
             // A faint rising squeak leads in, and the burst at 0.03 s overlaps its end.
             tone(b, 0, 0.05, 900 + 80 * v, 1150 + 80 * v, 0.15, 0.004, 0.02);
             noise(b, r, 0.03, 0.15, Biquad::Kind::HighPass, 900 + 200 * v, 700, 0.7, 1.0, 0.0006,
                   0.025);
             tone(b, 0.03, 0.2, 190 - 15 * v, 60, 0.6, 0.001, 0.045);
         }},
        {"purchase",
         [](Buffer& b, Rng&, int) {
             fm(b, 0, 0.5, 1318.5, 3.5, 2.0, 0.08, 0.5, 0.002, 0.18);
             fm(b, 0.08, 0.8, 1975.5, 3.5, 1.6, 0.08, 0.45, 0.002, 0.25);
             // Above 1500 Hz fm scales the index down, so the 1.2 given here acts as about 0.68 at
             // 2637 Hz.
             fm(b, 0.16, 0.9, 2637.0, 3.5, 1.2, 0.06, 0.3, 0.002, 0.3);
             metal(b, 0.0, 3100, 0.12, 0.05);
             metal(b, 0.09, 3600, 0.1, 0.05);
         }},
        {"equip",
         [](Buffer& b, Rng& r, int) {
             noise(b, r, 0, 0.03, Biquad::Kind::HighPass, 3000, 3000, 0.7, 0.4, 0.0005, 0.005);
             tone(b, 0.01, 0.12, 330, 360, 0.6, 0.002, 0.04);
             tone(b, 0.07, 0.22, 660, 700, 0.5, 0.002, 0.07);
             metal(b, 0.08, 2300, 0.15, 0.05);
         }},
        {"upgradeAir",
         [](Buffer& b, Rng& r, int) {
             whoosh(b, r, 0, 0.7, 400, 3000, 0.9);
             bubbles(b, r, 0.05, 0.5, 9, 500, 1500, 0.3);
             fm(b, 0.55, 0.6, 1567.98, 3.5, 1.5, 0.06, 0.35, 0.003, 0.2);
         }},
        {"upgradeDrill",
         [](Buffer& b, Rng&, int) {
             // The loop below writes samples directly, so the buffer must already reach past its
             // 0.7 s. The closing chime extends it further.
             ensure(b, 0.75);
             Biquad lp;
             lp.set(Biquad::Kind::LowPass, 1800, 0.9);
             double phase = 0;
             for (std::size_t i = 0; i < at(0.7); ++i) {
                 double t = static_cast<double>(i) / RATE;
                 // The pitch doubles over the loop, from 90 to 180 Hz.
                 double f = 90 * std::pow(2.0, t / 0.7);
                 double inc = f / RATE;
                 phase += inc;
                 phase -= std::floor(phase);
                 // The level swings between 0.2 and 1.0, 32 times a second, which gives the motor
                 // its rattle.
                 double am = 0.6 + 0.4 * std::sin(2 * M_PI * 32 * t);
                 // The last two times, 0.6 and 0.1, must add up to the loop's 0.7 s, or the sound
                 // would be cut off or fade early. The other hand-written loops keep the same
                 // balance.
                 b[i] += 0.5 * am * shapes::adsr(t, 0.05, 1, 1, 0.6, 0.1) *
                         lp.process(shapes::saw(phase, inc));
             }
             fm(b, 0.6, 0.5, 1318.5, 3.5, 1.4, 0.06, 0.3, 0.003, 0.18);
         }},
        {"upgradeHarpoon",
         [](Buffer& b, Rng& r, int v) {
             const double steps[] = {0, 2, 4, 5, 7};
             // The clamp keeps the index inside the five steps: 1 gives 880 Hz, 5 gives about
             // 1318.5 Hz, and anything outside takes the nearest end. The strength and decay of
             // the chime below use v unclamped.
             double f = semis(880, steps[std::clamp(v, 1, 5) - 1]);
             whoosh(b, r, 0, 0.25, 600, 3500, 0.5);
             metal(b, 0.18, f, 0.35, 0.12);
             fm(b, 0.18, 0.8, f, 3.5, 1.0 + 0.3 * v, 0.08, 0.3, 0.002, 0.22 + 0.03 * v);
             // From the third level on, a second chime a fifth higher marks the bigger upgrades.
             if (v >= 3) {
                 fm(b, 0.26, 0.7, f * 1.5, 3.5, 1.0, 0.06, 0.18, 0.002, 0.2);
             }
         }},
        {"menuButton",
         [](Buffer& b, Rng&, int v) {
             // Variant 1 steps up a fifth; every other value steps down a fifth from a different
             // note.
             double a = v == 1 ? 880 : 1108.7, c = v == 1 ? 1318.5 : 739.99;
             fm(b, 0, 0.09, a, 1.0, 0.6, 0.03, 0.6, 0.002, 0.035);
             fm(b, 0.055, 0.14, c, 1.0, 0.6, 0.03, 0.55, 0.002, 0.045);
         }},
        {"slider",
         [](Buffer& b, Rng& r, int v) {
             noise(b, r, 0, 0.02, Biquad::Kind::BandPass, 2500, 2500, 2, 0.5, 0.0005, 0.004);
             tone(b, 0.005, 0.09, v == 1 ? 600 : 900, v == 1 ? 900 : 600, 0.5, 0.003, 0.04);
         }},
        {"popUp",
         [](Buffer& b, Rng& r, int v) {
             bool on = v == 1;
             // Sweep direction, bubble order and pitch all turn on the same flag, so the two
             // variants work as opposites: rising for 1, falling otherwise.
             whoosh(b, r, 0, 0.28, on ? 500 : 2500, on ? 2500 : 500, 0.6);
             bubble(b, on ? 0.12 : 0.02, on ? 500 : 800, 0.5, 0.08);
             bubble(b, on ? 0.17 : 0.08, on ? 700 : 560, 0.4, 0.07);
         }},
        {"hudTool",
         [](Buffer& b, Rng&, int v) {
             // Both variants use the same two notes in opposite order.
             double a = v == 1 ? 659.26 : 987.77, c = v == 1 ? 987.77 : 659.26;
             fm(b, 0, 0.08, a, 2.0, 0.8, 0.02, 0.5, 0.002, 0.03);
             fm(b, 0.05, 0.11, c, 2.0, 0.8, 0.02, 0.5, 0.002, 0.04);
         }},
        {"achievement",
         [](Buffer& b, Rng& r, int) {
             const double notes[] = {72, 76, 79, 84};
             for (int i = 0; i < 4; ++i) {
                 // Each note starts 0.09 s later and is shorter by the same amount, so all four
                 // end together at 1.3 s as a chord.
                 fm(b, 0.09 * i, 1.3 - 0.09 * i, shapes::midiToHz(notes[i]), 3.5, 1.5, 0.07, 0.4,
                    0.002, 0.35);
             }
             fm(b, 0.36, 1.0, shapes::midiToHz(88), 2.0, 0.8, 0.1, 0.2, 0.01, 0.35);
             noise(b, r, 0.3, 1.0, Biquad::Kind::HighPass, 6000, 8000, 0.7, 0.08, 0.1, 0.25);
         }},
        {"locationFound",
         [](Buffer& b, Rng& r, int) {
             const double notes[] = {69, 73, 76, 81};
             for (int i = 0; i < 4; ++i) {
                 // The same staggering as in achievement, with closer entries and a slow 0.08 s
                 // attack, makes this a swell rather than a run of struck notes.
                 fm(b, 0.04 * i, 1.6 - 0.04 * i, shapes::midiToHz(notes[i]), 2.0, 1.0, 0.2, 0.3,
                    0.08, 0.5);
             }
             whoosh(b, r, 0, 1.2, 1500, 7000, 0.12);
         }},
        {"swoosh",
         [](Buffer& b, Rng& r, int v) {
             double dur = 0.26 + 0.04 * v;
             // The sweep narrows as v grows: v = 4 runs from 540 to 1800 Hz over 0.42 s. The end
             // frequency stays positive only while v is below 13.
             whoosh(b, r, 0, dur, 300 + 60 * v, 2600 - 200 * v, 0.9);
         }},
        {"slide",
         [](Buffer& b, Rng& r, int v) {
             bool on = v == 1;
             whoosh(b, r, 0, 0.35, on ? 350 : 2200, on ? 2200 : 350, 0.8);
             tone(b, 0.05, 0.25, on ? 300 : 450, on ? 450 : 300, 0.15, 0.08, 0.1);
         }},
        {"boost",
         [](Buffer& b, Rng& r, int v) {
             // Here the variant picks a different sound altogether instead of a small change.
             // Variant 2 and any value without a case of its own get the bubbles.
             switch (v) {
             case 0: // the bell's engine winds up
             {
                 ensure(b, 1.2);
                 Biquad lp;
                 lp.set(Biquad::Kind::LowPass, 700, 0.8);
                 double phase = 0;
                 for (std::size_t i = 0; i < at(1.15); ++i) {
                     double t = static_cast<double>(i) / RATE;
                     // This rise is linear, from 45 to 91 Hz over the 1.15 s.
                     double f = 45 + 40 * t;
                     double inc = f / RATE;
                     phase += inc;
                     phase -= std::floor(phase);
                     b[i] += 0.7 * shapes::adsr(t, 0.25, 1, 1, 0.95, 0.2) *
                             lp.process(shapes::saw(phase, inc));
                 }
                 noise(b, r, 0, 1.15, Biquad::Kind::BandPass, 300, 900, 0.8, 0.3, 0.5, 0.5);
                 break;
             }
             case 1: // a bell chime and the chain letting go
                 fm(b, 0, 1.2, 523.25, 3.5, 2.2, 0.1, 0.5, 0.002, 0.4);
                 fm(b, 0.0, 1.2, 784.0, 3.5, 1.2, 0.1, 0.2, 0.002, 0.35);
                 for (int i = 0; i < 6; ++i) {
                     // The random delay is at most 0.01 s against a spacing of 0.06 s, so the
                     // links stay in order and merely lose their machine-like regularity.
                     metal(b, 0.25 + 0.06 * i + 0.01 * r.uniform(), 1800 + 300 * r.uniform(), 0.12,
                           0.02);
                 }
                 break;
             case 3: // the plunge
                 whoosh(b, r, 0, 1.1, 2500, 250, 0.9);
                 thump(b, r, 0.05, 90, 0.5, 0.12);
                 bubbles(b, r, 0.3, 0.7, 12, 300, 1000, 0.25);
                 break;
             default: // a rush of bubbles
                 noise(b, r, 0, 0.9, Biquad::Kind::BandPass, 700, 1400, 0.7, 0.5, 0.05, 0.3);
                 bubbles(b, r, 0.0, 0.8, 22, 400, 1600, 0.3);
                 break;
             }
         }},
        {"boostExplosion",
         [](Buffer& b, Rng& r, int) {
             noise(b, r, 0, 1.6, Biquad::Kind::LowPass, 3500, 180, 0.7, 1.0, 0.003, 0.35);
             tone(b, 0, 1.0, 85, 32, 0.8, 0.003, 0.25);
             grains(b, r, 0.05, 0.6, 14, 1500, 4000, 0.25);
             bubbles(b, r, 0.4, 1.0, 10, 250, 800, 0.2);
         }},
        {"boostCrash",
         [](Buffer& b, Rng& r, int) {
             metal(b, 0, 190, 0.55, 0.18);
             // 267 Hz is about 1.41 times 190 Hz, not a simple ratio, so the two strikes clash
             // instead of blending.
             metal(b, 0.02, 267, 0.4, 0.15);
             noise(b, r, 0, 0.8, Biquad::Kind::BandPass, 2500, 900, 0.9, 0.7, 0.002, 0.12);
             thump(b, r, 0, 70, 0.7, 0.12);
             grains(b, r, 0.08, 0.5, 10, 2000, 5000, 0.2);
         }},
        {"crumble",
         [](Buffer& b, Rng& r, int v) {
             grains(b, r, 0, 0.3, 10 + v, 700, 2200, 0.7);
             thump(b, r, 0, 140 + 15 * v, 0.35, 0.04);
         }},
        {"rockCrumble",
         [](Buffer& b, Rng& r, int v) {
             grains(b, r, 0, 0.35, 8 + v, 400, 1400, 0.7);
             for (int i = 0; i < 4; ++i) {
                 // The start and end ranges overlap, so most knocks fall in pitch but some may
                 // rise.
                 tone(b, r.uniform() * 0.3, 0.08, r.range(280, 620), r.range(200, 400), 0.35,
                      0.0008, 0.012);
             }
             thump(b, r, 0, 100 + 10 * v, 0.5, 0.06);
         }},
        {"chestOpen",
         [](Buffer& b, Rng& r, int v) {
             ensure(b, 0.8);
             Biquad bp;
             bp.set(Biquad::Kind::BandPass, 900 + 100 * v, 3);
             double phase = 0;
             for (std::size_t i = 0; i < at(0.35); ++i) {
                 double t = static_cast<double>(i) / RATE;
                 // The creak climbs by 25% over its 0.35 s while wavering 5% either way, 14 times
                 // a second.
                 double f = (140 + 15 * v) * (1 + 0.25 * t / 0.35) *
                            (1 + 0.05 * std::sin(2 * M_PI * 14 * t));
                 double inc = f / RATE;
                 phase += inc;
                 phase -= std::floor(phase);
                 b[i] += 0.8 * shapes::adsr(t, 0.04, 1, 1, 0.28, 0.07) *
                         bp.process(shapes::saw(phase, inc));
             }
             // The thud lands 0.02 s before the creak is over, which hides the join.
             thump(b, r, 0.33, 150, 0.35, 0.04);
             fm(b, 0.38, 0.45, shapes::midiToHz(84 + 2 * v), 3.5, 1.2, 0.05, 0.25, 0.002, 0.15);
         }},
        {"chestSmash",
         [](Buffer& b, Rng& r, int v) {
             noise(b, r, 0, 0.3, Biquad::Kind::BandPass, 1300 + 100 * v, 800, 1.2, 1.0, 0.0008,
                   0.04);
             grains(b, r, 0.02, 0.4, 12, 900, 3000, 0.45);
             thump(b, r, 0, 120 - 10 * v, 0.6, 0.06);
         }},
        {"chestThump",
         [](Buffer& b, Rng& r, int v) {
             thump(b, r, 0, 115 - 10 * v, 0.9, 0.07);
             noise(b, r, 0, 0.12, Biquad::Kind::BandPass, 600 + 80 * v, 400, 1.5, 0.3, 0.001, 0.02);
         }},
        {"chestUnlock",
         [](Buffer& b, Rng& r, int v) {
             // Such a short tau still works: the third partial lasts 0.012 * 5 / 2.4 = 0.025 s,
             // longer than the 0.01 s ending in tone.
             metal(b, 0, 2200 + 250 * v, 0.4, 0.012);
             metal(b, 0.07 + 0.01 * v, 2700 + 200 * v, 0.35, 0.012);
             thump(b, r, 0.16, 200 + 20 * v, 0.4, 0.03);
             metal(b, 0.16, 900 + 60 * v, 0.25, 0.03);
         }},
        {"clamOpen",
         [](Buffer& b, Rng& r, int v) {
             noise(b, r, 0, 0.3, Biquad::Kind::BandPass, 500 + 80 * v, 900, 2.0, 0.6, 0.03, 0.08);
             tone(b, 0.22, 0.08, 700 + 60 * v, 500, 0.4, 0.0008, 0.015);
             fm(b, 0.3, 0.6, shapes::midiToHz(86 + v), 2.0, 0.9, 0.1, 0.25, 0.004, 0.2);
         }},
        {"coin",
         [](Buffer& b, Rng&, int v) {
             // Variant 2 is the reference pitch, and each variant moves a whole tone: 1 gives
             // about 880 Hz and 3 about 1108.7 Hz. The second note is always a fourth above the
             // first.
             double f = semis(987.77, (v - 2) * 2);
             fm(b, 0, 0.08, f, 1.0, 1.2, 0.02, 0.5, 0.001, 0.05);
             fm(b, 0.055, 0.4, f * 4.0 / 3.0, 1.0, 1.2, 0.03, 0.5, 0.001, 0.12);
         }},
        {"gem",
         [](Buffer& b, Rng& r, int v) {
             // Variant 1 is note 93, or 1760 Hz, and each further variant is a whole tone higher.
             double f = shapes::midiToHz(91 + 2 * v);
             fm(b, 0, 0.6, f, 5.0, 1.2, 0.05, 0.4, 0.001, 0.2);
             fm(b, 0.05, 0.6, f * 1.5, 5.0, 0.8, 0.05, 0.25, 0.001, 0.18);
             noise(b, r, 0, 0.4, Biquad::Kind::HighPass, 7000, 9000, 0.7, 0.06, 0.02, 0.1);
         }},
        {"nugget",
         [](Buffer& b, Rng&, int v) {
             metal(b, 0, 950 + 110 * v, 0.45, 0.05);
             fm(b, 0.03, 0.35, shapes::midiToHz(81 + v), 3.5, 1.0, 0.04, 0.3, 0.001, 0.1);
         }},
        {"pearl",
         [](Buffer& b, Rng&, int v) {
             // Variants are three semitones apart, counted from 1, so variant 1 is note 88 itself.
             double f = shapes::midiToHz(88 + 3 * (v - 1));
             fm(b, 0, 0.6, f, 1.0, 0.4, 0.1, 0.45, 0.004, 0.2);
             fm(b, 0.06, 0.6, f * 1.5, 1.0, 0.4, 0.1, 0.3, 0.004, 0.2);
             bubble(b, 0.0, 700, 0.3, 0.07);
         }},
        {"harpoon",
         [](Buffer& b, Rng& r, int code) {
             // The argument packs two numbers, level in the tens and take in the units. 32 means
             // level 3, take 2: the twang is at 95 + 36 + 9 = 140 Hz behind a 2100 Hz filter.
             int level = code / 10, take = code % 10;
             whoosh(b, r, 0, 0.22, 2600 + 200 * level, 600, 0.7);
             ensure(b, 0.6);
             Biquad lp;
             lp.set(Biquad::Kind::LowPass, 1200 + 300 * level, 0.9);
             double phase = 0;
             double f0 = 95 + 12 * level + (take == 2 ? 9 : 0);
             for (std::size_t i = 0; i < at(0.4); ++i) {
                 double t = static_cast<double>(i) / RATE;
                 // The string starts 40% sharp and settles to its pitch within a few 30 ms time
                 // constants.
                 double f = f0 * (1 + 0.4 * std::exp(-t / 0.03));
                 double inc = f / RATE;
                 phase += inc;
                 phase -= std::floor(phase);
                 // The offset lines the twang up with the metal hit at 0.02 s. It ends at 0.42 s,
                 // inside the 0.6 s reserved above.
                 b[at(0.02) + i] +=
                     0.45 * shapes::hit(t, 0.002, 0.09) * lp.process(shapes::saw(phase, inc));
             }
             metal(b, 0.02, 1900 + 250 * level + (take == 2 ? 150 : 0), 0.12 + 0.03 * level, 0.03);
         }},
        {"playerHit",
         [](Buffer& b, Rng& r, int v) {
             thump(b, r, 0, 105 + 12 * v, 0.8, 0.06);
             noise(b, r, 0, 0.2, Biquad::Kind::BandPass, 700 + 120 * v, 400, 1.0, 0.5, 0.001, 0.04);
             tone(b, 0.02, 0.25, 240 + 20 * v, 150, 0.25, 0.01, 0.07);
             bubbles(b, r, 0.05, 0.2, 3, 500, 900, 0.15);
         }},
        {"playerMove",
         [](Buffer& b, Rng& r, int v) {
             // Multiplying by 3 modulo 8 shuffles the upper pitch so that neighbours differ
             // clearly: v = 1, 2, 3 give 1630, 1960 and 1410 Hz.
             double lo = 380 + 45 * v, hi = 1300 + 110 * ((v * 3) % 8);
             // Odd variants sweep up and even ones down.
             bool up = v % 2 == 1;
             whoosh(b, r, 0, 0.24 + 0.015 * v, up ? lo : hi, up ? hi : lo, 0.7);
             bubbles(b, r, 0.05, 0.18, 1 + v % 3, 500, 1100, 0.12);
         }},
        {"buff",
         [](Buffer& b, Rng& r, int v) {
             if (v == 1) {
                 bubble(b, 0, 220, 0.6, 0.25);
                 bubbles(b, r, 0.05, 0.5, 12, 400, 1400, 0.25);
                 whoosh(b, r, 0, 0.7, 300, 2500, 0.4);
             } else if (v == 2) {
                 const double notes[] = {60, 64, 67, 72, 76};
                 for (int i = 0; i < 5; ++i) {
                     fm(b, 0.06 * i, 0.4, shapes::midiToHz(notes[i]), 1.0, 2.0, 0.05, 0.35, 0.002,
                        0.08);
                 }
                 whoosh(b, r, 0, 0.5, 500, 4000, 0.3);
             } else {
                 // Any variant other than 1 or 2 gets this slow chord, whose notes enter 0.05 s
                 // apart with soft 0.15 s attacks.
                 fm(b, 0, 1.0, shapes::midiToHz(48), 1.0, 1.5, 0.4, 0.45, 0.15, 0.4);
                 fm(b, 0.05, 1.0, shapes::midiToHz(55), 1.0, 1.0, 0.4, 0.3, 0.15, 0.4);
                 fm(b, 0.1, 1.0, shapes::midiToHz(64), 2.0, 0.7, 0.3, 0.2, 0.15, 0.35);
             }
         }},
        {"lantern",
         [](Buffer& b, Rng& r, int) {
             const double notes[] = {74, 78, 81, 86, 90};
             for (int i = 0; i < 5; ++i) {
                 fm(b, 0.07 * i, 1.2 - 0.07 * i, shapes::midiToHz(notes[i]), 2.0, 0.9, 0.15, 0.25,
                    0.01, 0.35);
             }
             noise(b, r, 0, 1.1, Biquad::Kind::BandPass, 1200, 5000, 1.0, 0.12, 0.4, 0.35);
         }},
        {"addXp",
         [](Buffer& b, Rng& r, int v) {
             const double notes[] = {84, 88, 91};
             // Variants below 1 use the first note and those above 3 the last, so the index never
             // leaves the array.
             double f = shapes::midiToHz(notes[std::clamp(v, 1, 3) - 1]);
             fm(b, 0, 0.4, f, 3.5, 1.0, 0.05, 0.5, 0.001, 0.12);
             fm(b, 0.04, 0.35, f * 2, 3.5, 0.6, 0.04, 0.2, 0.001, 0.08);
             noise(b, r, 0, 0.3, Biquad::Kind::HighPass, 6000, 8000, 0.7, 0.05, 0.01, 0.08);
         }},
        {"lowAir",
         [](Buffer& b, Rng&, int) {
             for (int i = 0; i < 2; ++i) {
                 ensure(b, 0.5);
                 // Filter and phase are created anew for each beep, so the second is an exact
                 // repeat of the first. It ends at 0.33 s, within the reserved 0.5 s. Neither the
                 // variant nor the random generator has an effect here.
                 Biquad lp;
                 lp.set(Biquad::Kind::LowPass, 2200, 0.7);
                 double phase = 0;
                 std::size_t s = at(0.2 * i);
                 for (std::size_t k = 0; k < at(0.13); ++k) {
                     double t = static_cast<double>(k) / RATE;
                     double inc = 880.0 / RATE;
                     phase += inc;
                     phase -= std::floor(phase);
                     b[s + k] += 0.35 * shapes::adsr(t, 0.008, 1, 1, 0.11, 0.02) *
                                 lp.process(shapes::square(phase, inc));
                 }
             }
         }},
    };
    return table;
}

std::uint64_t seedOf(const std::string& recipe, int variant) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : recipe) {
        // The cast makes the hash the same whether char is signed or not, and unsigned overflow
        // wraps by definition. A hand-written hash also avoids std::hash, whose values may differ
        // between libraries and would change the sounds.
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    // The multiplier is odd, so different variants of one recipe always get different seeds.
    // Variant 0 leaves the name's hash as it is.
    return h ^ (static_cast<std::uint64_t>(variant) * 0x9E3779B97F4A7C15ull);
}

} // namespace

bool EffectRecipes::known(const std::string& recipe) {
    return recipes().count(recipe) > 0;
}

std::vector<float> EffectRecipes::make(const std::string& recipe, int variant) {
    auto it = recipes().find(recipe);
    // An unknown name ends here, before any padding, so the result is truly empty and not a short
    // silence.
    if (it == recipes().end()) {
        return {};
    }
    Buffer b;
    Rng rng(seedOf(recipe, variant));
    it->second(b, rng, variant);
    // Low-cut at 25 Hz keeps DC and sub-sonic drift out; a short tail of silence lets the last
    // decay settle before the edge fade.
    b.resize(b.size() + at(0.02), 0.0);
    std::vector<float> out(b.size());
    double prevIn = 0, prevOut = 0;
    const double a = std::exp(-2 * M_PI * 25 / RATE);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // A steady input cancels out in b[i] - prevIn, and what remains shrinks by a each sample.
        // prevIn must hold the unfiltered input, not y.
        double y = a * (prevOut + b[i] - prevIn);
        prevIn = b[i];
        prevOut = y;
        out[i] = static_cast<float>(y);
    }
    // The closing fade is as long as the silence added above, so it falls on the padding and not
    // on the sound.
    shapes::fadeEdges(out, 0.0015, 0.02);
    return out;
}

} // namespace audiogen
