// The arranger and the instruments of the music. Every source is periodic in the loop length:
// the notes of one pass are rendered twice and the second pass is kept, so tails and the room
// carry over the loop point exactly as they would in an endless repeat.
#include "MusicRecipes.h"

#include "Biquad.h"
#include "Reverb.h"
#include "Rng.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace audiogen {
namespace {

using shapes::RATE;

// Turns a recipe name into a finished stereo track computed from oscillators and seeded noise. The
// name selects a Style, the arranger turns that into a list of notes, and each note goes to the
// instrument for its voice, which adds into a shared Mix. The ocean skips the arranger and writes
// its surf straight into the Mix. Only when everything is mixed does the send run through one
// reverb and join the dry sides in the master filters. Random choices come from generators seeded
// by the style, so changing the order of draws changes the music.
enum class Voice {
    Pad,
    Pluck,
    Piano,
    Bell,
    Bass,
    Lead,
    Kick,
    Snare,
    Hat,
    Bubble,
    Gull,
    Surf,
    Drone
};

// Built by position in brace lists throughout, so the field order matters. Braces also evaluate
// their entries left to right, which fixes the order of random draws made inside them.
struct Note {
    double time = 0;  // seconds into the loop
    // Renderers with a release add it after this time, so a note usually sounds longer than `dur`.
    double dur = 0;   // seconds the key is held
    double pitch = 0; // MIDI note
    double vel = 1;
    Voice voice = Voice::Pad;
    double pan = 0; // -1..1
    // Seeds the noise of plucks and drums. Both passes of a loop render the same Note, so the
    // noise in them is identical too.
    std::uint64_t seed = 0;
};

struct Style {
    double bpm = 100;
    int bars = 16;
    int root = 60;
    std::vector<int> scale{0, 2, 4, 5, 7, 9, 11};
    std::vector<std::vector<int>> chords; // semitones from the root, one chord per bar
    // Level of each layer; arrange leaves a layer out when its level is 0. For arp and melody the
    // level travels in the note's velocity, while the other layers get it from renderNote.
    double pad = 0, arp = 0, bass = 0, melody = 0, drums = 0, bubbles = 0, drone = 0;
    Voice arpVoice = Voice::Pluck, melodyVoice = Voice::Bell;
    int arpStep = 2; // sixteenths per arpeggio note
    // Widens the draw of rhythm cells in makePhrase: 0 draws from the first three cells, and each
    // step up admits one more.
    int melodyDensity = 2;
    std::string kick, snare, hat; // 16 steps a bar, 'x' loud, 'o' soft
    // padCutoff and brightness are low-pass cutoffs in Hz, the first for each pad note (halved for
    // the drone), the second for the whole track. reverb sets both the room's first parameter and
    // how loud it returns.
    double padCutoff = 2500, brightness = 9000, reverb = 0.3;
    bool loop = true;
    bool ocean = false;
    double seconds = 0; // for the ocean: the loop length
    std::uint64_t seed = 1;
};

// Stereo track with a reverb send.
struct Mix {
    // The send is mono and taken before panning; the stereo width of the room comes from the
    // reverb's two outputs.
    std::vector<double> l, r, send;
    explicit Mix(std::size_t frames) : l(frames, 0.0), r(frames, 0.0), send(frames, 0.0) {}
    void add(std::size_t i, double x, double pan, double sendLevel) {
        // Samples past the end are dropped, so instruments can render their full tails without
        // knowing where the track stops.
        if (i >= l.size()) {
            return;
        }
        // Equal-power panning, scaled so that the centre has unit gain. Pan 0 gives an angle of 45
        // degrees and 0.707 * 1.414 = 1 on both sides; pan -1 gives 1.414 on the left and 0 on the
        // right.
        double a = (pan + 1) * M_PI / 4;
        l[i] += x * std::cos(a) * M_SQRT2;
        r[i] += x * std::sin(a) * M_SQRT2;
        send[i] += x * sendLevel;
    }
};

// Share of a voice that reaches the reverb. The low voices stay almost dry so the room does not
// blur them; plucks, keys, lead, bubbles and gulls take the default.
double sendOf(Voice v) {
    switch (v) {
    case Voice::Kick:
    case Voice::Bass:
        return 0.02;
    case Voice::Hat:
    case Voice::Snare:
        return 0.15;
    case Voice::Pad:
    case Voice::Drone:
        return 0.35;
    case Voice::Surf:
        return 0.1;
    default:
        return 0.5;
    }
}

// A plucked string in the Karplus-Strong manner: a short line of noise is read round and round,
// and each trip averages neighbouring samples and loses a little level. High harmonics die first,
// so the tone starts bright and turns mellow.
void renderPluck(Mix& m, const Note& n, std::size_t start, double level) {
    double f = shapes::midiToHz(n.pitch);
    double delay = RATE / f;
    std::size_t len = static_cast<std::size_t>(delay);
    double frac = delay - static_cast<double>(len);
    std::vector<double> line(len + 2, 0.0);
    Rng rng(n.seed);
    Biquad soft;
    // Softens the noise before it enters the string, in proportion to the pitch up to 9000 Hz, so
    // low notes are not all hiss at the attack.
    soft.set(Biquad::Kind::LowPass, std::min(9000.0, f * 8), 0.7);
    for (auto& x : line) {
        x = soft.process(rng.bipolar());
    }
    std::size_t frames = static_cast<std::size_t>((n.dur + 1.2) * RATE);
    std::size_t at = 0;
    double prev = 0;
    // Higher notes lose more per trip: the factor is 0.9938 at 110 Hz and 0.9784 at 880 Hz. It has
    // to stay below 1 or the string would not die away.
    double decay = 0.996 - 0.00002 * f;
    for (std::size_t i = 0; i < frames; ++i) {
        std::size_t j = (at + 1) % line.size();
        double y = line[at] * (1 - frac) + line[j] * frac;
        // The mean of this output and the previous one is a mild low-pass inside the loop, which
        // is what darkens the tone over time.
        double next = decay * 0.5 * (y + prev);
        prev = y;
        line[at] = next;
        at = j;
        double t = static_cast<double>(i) / RATE;
        double env = shapes::adsr(t, 0.002, 10, 1, n.dur + 0.8, 0.4);
        m.add(start + i, level * n.vel * env * y, n.pan, sendOf(n.voice));
    }
}

// Two-operator FM, done by adding the modulator to the carrier's phase. `ratio` is the modulator's
// frequency relative to the note and `index` its depth; the depth fades with `indexTau`, so the
// overtones fade ahead of the note itself, which follows `tau`.
void renderFm(Mix& m, const Note& n, std::size_t start, double level, double ratio, double index,
              double indexTau, double tau, double release) {
    double f = shapes::midiToHz(n.pitch);
    std::size_t frames = static_cast<std::size_t>((n.dur + release) * RATE);
    double pc = 0, pm = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / RATE;
        pm += f * ratio / RATE;
        pc += f / RATE;
        double mod = index * std::exp(-t / indexTau) * std::sin(2 * M_PI * pm);
        // The struck envelope decays exponentially and so has no end of its own; the second factor
        // closes it over `release`, where the loop stops, to avoid a click.
        double env = shapes::hit(t, 0.003, tau) * shapes::adsr(t, 1e-4, 1, 1, n.dur, release);
        m.add(start + i, level * n.vel * env * std::sin(2 * M_PI * pc + mod), n.pan,
              sendOf(n.voice));
    }
}

void renderPad(Mix& m, const Note& n, std::size_t start, double level, double cutoff) {
    double f = shapes::midiToHz(n.pitch);
    // Offsets in semitones. At 440 Hz the three saws run at about 437.2, 440 and 443.3 Hz, and
    // their slow beating gives the pad its width of tone.
    const double detune[] = {-0.11, 0.0, 0.13};
    // Spread starting points keep the three saws from jumping together at the start of the note.
    double phases[3] = {0.1, 0.4, 0.7};
    Biquad lp;
    lp.set(Biquad::Kind::LowPass, std::min(cutoff, 12000.0), 0.6);
    // Longer than the 0.6 s attack, so the outgoing chord is still fading while the next one
    // rises.
    double release = 1.2;
    std::size_t frames = static_cast<std::size_t>((n.dur + release) * RATE);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / RATE;
        double x = 0;
        for (int k = 0; k < 3; ++k) {
            double fk = f * std::pow(2.0, detune[k] / 12.0);
            double inc = fk / RATE;
            phases[k] += inc;
            phases[k] -= std::floor(phases[k]);
            x += shapes::saw(phases[k], inc);
        }
        double env = shapes::adsr(t, 0.6, 1, 1, n.dur, release);
        m.add(start + i, level * n.vel * env * lp.process(x / 3), n.pan, sendOf(n.voice));
    }
}

// A plain sine carries the weight of the note and a quiet saw, dulled at 600 Hz, adds enough
// overtones to make the pitch audible on small speakers.
void renderBass(Mix& m, const Note& n, std::size_t start, double level) {
    double f = shapes::midiToHz(n.pitch);
    std::size_t frames = static_cast<std::size_t>((n.dur + 0.1) * RATE);
    double phase = 0, phase2 = 0;
    Biquad lp;
    lp.set(Biquad::Kind::LowPass, 600, 0.8);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / RATE;
        double inc = f / RATE;
        phase += inc;
        phase -= std::floor(phase);
        // Same frequency as `phase` but left unwrapped: the sine does not care about whole cycles,
        // while the saw is given a phase in 0..1.
        phase2 += inc;
        double x = 0.8 * std::sin(2 * M_PI * phase2) + 0.25 * lp.process(shapes::saw(phase, inc));
        double env = shapes::adsr(t, 0.006, 0.25, 0.7, n.dur, 0.08);
        m.add(start + i, level * n.vel * env * x, n.pan, sendOf(n.voice));
    }
}

void renderLead(Mix& m, const Note& n, std::size_t start, double level) {
    double f = shapes::midiToHz(n.pitch);
    std::size_t frames = static_cast<std::size_t>((n.dur + 0.3) * RATE);
    double phase = 0;
    Biquad lp;
    // The cutoff follows the pitch at four times the fundamental, so the tone keeps the same
    // colour across the range.
    lp.set(Biquad::Kind::LowPass, f * 4, 0.7);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / RATE;
        // Vibrato of 0.4 percent at 5 Hz, faded in over the first 0.3 s so short notes stay
        // steady. At 0.15 s it has reached half its depth.
        double vib = 1 + 0.004 * std::sin(2 * M_PI * 5 * t) * std::min(1.0, t / 0.3);
        double inc = f * vib / RATE;
        phase += inc;
        phase -= std::floor(phase);
        double x = lp.process(0.5 * shapes::square(phase, inc) + 0.5 * std::sin(2 * M_PI * phase));
        double env = shapes::adsr(t, 0.03, 0.3, 0.75, n.dur, 0.25);
        m.add(start + i, level * n.vel * env * x, n.pan, sendOf(n.voice));
    }
}

// Draws one of three drums and treats any voice other than kick or snare as a hat. The lengths are
// fixed and the note's `dur` and `pitch` are not read.
void renderDrum(Mix& m, const Note& n, std::size_t start, double level) {
    Rng rng(n.seed);
    if (n.voice == Voice::Kick) {
        double phase = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.35 * RATE); ++i) {
            double t = static_cast<double>(i) / RATE;
            // The pitch falls from 138 Hz towards 48 Hz and is near 81 Hz after 30 ms. Summing the
            // frequency into a phase keeps the wave continuous during the drop.
            double f = 48 + 90 * std::exp(-t / 0.03);
            phase += f / RATE;
            double env = shapes::hit(t, 0.001, 0.11) * shapes::adsr(t, 1e-4, 1, 1, 0.3, 0.05);
            m.add(start + i, level * n.vel * env * std::sin(2 * M_PI * phase), 0, sendOf(n.voice));
        }
    } else if (n.voice == Voice::Snare) {
        Biquad bp;
        bp.set(Biquad::Kind::BandPass, 1800, 0.8);
        double phase = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.25 * RATE); ++i) {
            double t = static_cast<double>(i) / RATE;
            phase += 190.0 / RATE;
            // The tuned body fades twice as fast as the noise, so it is heard as the stroke and
            // the noise as the rattle after it.
            double body = 0.4 * std::sin(2 * M_PI * phase) * shapes::hit(t, 0.001, 0.03);
            double x = body + 0.8 * bp.process(rng.bipolar()) * shapes::hit(t, 0.001, 0.06);
            m.add(start + i, level * n.vel * x * shapes::adsr(t, 1e-4, 1, 1, 0.2, 0.05), n.pan,
                  sendOf(n.voice));
        }
    } else { // hat: high noise, very short
        // Two filters in series cut twice as steeply below 7000 Hz as one would.
        Biquad hp, hp2;
        hp.set(Biquad::Kind::HighPass, 7000, 0.7);
        hp2.set(Biquad::Kind::HighPass, 7000, 0.7);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.08 * RATE); ++i) {
            double t = static_cast<double>(i) / RATE;
            double x = hp2.process(hp.process(rng.bipolar())) * shapes::hit(t, 0.0005, 0.018);
            m.add(start + i, level * n.vel * 0.6 * x * shapes::adsr(t, 1e-4, 1, 1, 0.06, 0.02),
                  n.pan, sendOf(n.voice));
        }
    }
}

// A sine whose pitch climbs in a straight line to 2.5 times its start over the note. The decay is
// 0.3 of `dur`, so short and long bubbles keep the same shape. `dur` has to exceed the 0.01 s
// release; arrange uses at least 0.05.
void renderBubble(Mix& m, const Note& n, std::size_t start, double level) {
    double f0 = shapes::midiToHz(n.pitch);
    double phase = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n.dur * RATE); ++i) {
        double t = static_cast<double>(i) / RATE;
        phase += f0 * (1 + 1.5 * t / n.dur) / RATE;
        double env =
            shapes::hit(t, 0.004, n.dur * 0.3) * shapes::adsr(t, 1e-4, 1, 1, n.dur - 0.01, 0.01);
        m.add(start + i, level * n.vel * env * std::sin(2 * M_PI * phase), n.pan, sendOf(n.voice));
    }
}

// A saw through two band-passes, which act like the resonances of a throat: they stay in place
// while the pitch moves beneath them.
void renderGull(Mix& m, const Note& n, std::size_t start, double level) {
    Biquad f1, f2;
    f1.set(Biquad::Kind::BandPass, 1700, 3);
    f2.set(Biquad::Kind::BandPass, 3000, 4);
    double f0 = shapes::midiToHz(n.pitch);
    double phase = 0;
    std::size_t frames = static_cast<std::size_t>(n.dur * RATE);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / RATE;
        double u = t / n.dur;
        // The pitch arches over the call: 1.0 of f0 at the start, 1 + 0.5 - 0.15 = 1.35 halfway
        // and 0.7 at the end. The 26 Hz wobble on top makes it rough.
        double f = f0 * (1 + 0.5 * std::sin(M_PI * u) - 0.3 * u) *
                   (1 + 0.02 * std::sin(2 * M_PI * 26 * t));
        double inc = f / RATE;
        phase += inc;
        phase -= std::floor(phase);
        double x = shapes::saw(phase, inc);
        double env = shapes::adsr(t, 0.02, 0.2, 0.7, n.dur - 0.06, 0.06);
        m.add(start + i, level * n.vel * env * (f1.process(x) + 0.5 * f2.process(x)), n.pan,
              sendOf(n.voice));
    }
}

// `offset` shifts the whole note, so the second pass of a loop can reuse the same Note unchanged.
void renderNote(Mix& m, const Note& n, double offset, const Style& s) {
    std::size_t start = static_cast<std::size_t>(std::llround((n.time + offset) * RATE));
    switch (n.voice) {
    case Voice::Pad:
        renderPad(m, n, start, s.pad, s.padCutoff);
        break;
    case Voice::Drone:
        renderPad(m, n, start, s.drone, s.padCutoff * 0.5);
        break;
    case Voice::Pluck:
        // Arp and melody notes already carry their layer's level in the velocity, so this voice,
        // like piano, bell and lead, uses a fixed level; using s.arp here would apply it twice.
        renderPluck(m, n, start, n.vel > 0 ? 1.0 : 0.0);
        break;
    case Voice::Piano:
        renderFm(m, n, start, 0.8, 1.0, 1.6, 0.25, 0.9, 0.35);
        break;
    case Voice::Bell:
        // Above 1000 Hz the modulation shrinks with pitch, 0.6 instead of 1.2 at 2000 Hz, which
        // holds back overtones that would turn shrill or fold over. The ratio of 3.5 gives the
        // inharmonic partials of a bell.
        renderFm(m, n, start, 0.6, 3.5, 1.2 * std::min(1.0, 1000.0 / shapes::midiToHz(n.pitch)),
                 0.1, 0.7, 0.6);
        break;
    case Voice::Bass:
        renderBass(m, n, start, s.bass);
        break;
    case Voice::Lead:
        renderLead(m, n, start, 0.5);
        break;
    case Voice::Kick:
    case Voice::Snare:
    case Voice::Hat:
        renderDrum(m, n, start, s.drums);
        break;
    case Voice::Bubble:
        renderBubble(m, n, start, s.bubbles);
        break;
    case Voice::Gull:
        renderGull(m, n, start, 0.45);
        break;
    // Makes no sound as a note, since renderOcean writes the surf directly.
    case Voice::Surf:
        break;
    }
}

// The notes of one pass through the loop.
std::vector<Note> arrange(const Style& s, double loopSeconds) {
    std::vector<Note> notes;
    Rng rng(s.seed);
    // Divides the length already rounded to whole frames, not the nominal tempo, so the last
    // sixteenth ends on the loop point.
    double step = loopSeconds / (s.bars * 16.0);
    double bar = step * 16;
    // Counted up for each note, so no two notes of one arrangement share a seed.
    std::uint64_t serial = s.seed * 1000;
    // Chords repeat when there are fewer of them than bars: with four chords, bar 5 gets chord 1.
    auto chordOf = [&](int b) { return s.chords[static_cast<std::size_t>(b) % s.chords.size()]; };

    for (int b = 0; b < s.bars; ++b) {
        auto chord = chordOf(b);
        double t0 = b * bar;
        if (s.pad > 0) {
            for (std::size_t k = 0; k < chord.size(); ++k) {
                notes.push_back({t0, bar * 0.98, static_cast<double>(s.root + chord[k]), 0.33,
                                 Voice::Pad, k % 2 == 0 ? -0.4 : 0.4, ++serial});
            }
        }
        // Held across almost two bars on the low root and the fifth above it (-24 + 7 = -17),
        // whatever the chords do meanwhile.
        if (s.drone > 0 && b % 2 == 0) {
            notes.push_back(
                {t0, bar * 1.96, static_cast<double>(s.root - 24), 0.5, Voice::Drone, 0, ++serial});
            notes.push_back(
                {t0, bar * 1.96, static_cast<double>(s.root - 17), 0.3, Voice::Drone, 0, ++serial});
        }
        if (s.bass > 0) {
            // Folds the chord's first tone into -4..7 around the key, so the bass moves by the
            // shorter way. A tone of 9 becomes -3, and -7 becomes 5.
            int r = ((chord[0] % 12) + 12) % 12;
            if (r > 7) {
                r -= 12;
            }
            const int pattern[] = {0, 6, 8, 14};
            const int offsets[] = {0, 0, 7, 12};
            for (int k = 0; k < 4; ++k) {
                // Slow styles keep only the notes on steps 0 and 8, and hold them twice as long.
                if (s.bpm < 80 && k % 2 == 1) {
                    continue;
                }
                double len = (k == 0 ? 6 : 2) * step * (s.bpm < 80 ? 2 : 1);
                notes.push_back({t0 + pattern[k] * step, len * 0.9,
                                 static_cast<double>(s.root - 24 + r + offsets[k]),
                                 k == 0 ? 1.0 : 0.75, Voice::Bass, 0, ++serial});
            }
        }
        if (s.arp > 0) {
            int count = 16 / s.arpStep;
            for (int k = 0; k < count; ++k) {
                // Walks the chord up and back as tones 0, 1, 2, 1, and every second group of four
                // sits an octave higher. With arpStep 2 a bar has eight notes, one group of each;
                // with arpStep 8 it has just tones 0 and 1.
                int idx = k % 4 == 3 ? 1 : k % 4;
                int octave = (k / 4) % 2 == 1 ? 12 : 0;
                int tone = chord[static_cast<std::size_t>(idx) % chord.size()] + octave;
                double vel = s.arp * (k % 2 == 0 ? 1.0 : 0.7);
                notes.push_back({t0 + k * s.arpStep * step, s.arpStep * step * 0.9,
                                 static_cast<double>(s.root + tone), vel, s.arpVoice,
                                 k % 2 == 0 ? 0.35 : -0.35, ++serial});
            }
        }
        if (s.drums > 0) {
            auto hitsOf = [&](const std::string& pattern, Voice v, double pan) {
                // Characters other than 'x' and 'o' are rests, steps past the sixteenth are
                // ignored and a shorter pattern falls silent for the rest of the bar.
                for (std::size_t k = 0; k < pattern.size() && k < 16; ++k) {
                    if (pattern[k] == 'x' || pattern[k] == 'o') {
                        notes.push_back({t0 + static_cast<double>(k) * step, step, 0,
                                         pattern[k] == 'x' ? 1.0 : 0.45, v, pan, ++serial});
                    }
                }
            };
            hitsOf(s.kick, Voice::Kick, 0);
            hitsOf(s.snare, Voice::Snare, 0.1);
            hitsOf(s.hat, Voice::Hat, -0.25);
        }
        if (s.bubbles > 0) {
            // Bubbles are the only user of this generator. The melody has its own, so adding or
            // removing bubbles leaves the tune as it was.
            int count = 1 + rng.below(3);
            for (int k = 0; k < count; ++k) {
                notes.push_back({t0 + rng.uniform() * bar * 0.95, rng.range(0.05, 0.09),
                                 rng.range(70, 86), rng.range(0.4, 1.0), Voice::Bubble,
                                 rng.bipolar() * 0.8, ++serial});
            }
        }
    }

    // The melody: four-bar phrases A A' B A, moving by small steps in the scale and landing on
    // chord tones on the strong beats.
    if (s.melody > 0) {
        // Maps a scale degree to a MIDI pitch, with degree 0 an octave above the root. The
        // division rounds down for negative degrees, which nearestChordDegree can return: with
        // seven tones, degree -1 gives octave -1 and index 6, not an index below zero.
        auto scalePitch = [&](int degree) {
            int n = static_cast<int>(s.scale.size());
            int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
            int idx = degree - octave * n;
            return s.root + 12 + octave * 12 + s.scale[static_cast<std::size_t>(idx)];
        };
        // Looks up to three degrees either way for a tone of the chord, compared without regard to
        // octave. The search runs upwards and replaces only on a smaller distance, so a tie goes
        // to the lower degree: over {0, 4, 7} in major, degree 3 becomes 2 rather than 4. With no
        // match the degree comes back unchanged.
        auto nearestChordDegree = [&](int degree, const std::vector<int>& chord) {
            int best = degree;
            int bestDistance = 99;
            for (int d = degree - 3; d <= degree + 3; ++d) {
                int pc = ((scalePitch(d) - s.root) % 12 + 12) % 12;
                for (int c : chord) {
                    if (pc == ((c % 12) + 12) % 12 && std::abs(d - degree) < bestDistance) {
                        best = d;
                        bestDistance = std::abs(d - degree);
                    }
                }
            }
            return best;
        };
        // Rhythm cells in sixteenths; the density picks the busier ones.
        const std::vector<std::vector<int>> cells = {
            {8, 8}, {4, 4, 8}, {6, 2, 8}, {4, 4, 4, 4}, {12, 4}, {2, 2, 4, 8}, {4, 2, 2, 8}};
        // The two lists run in parallel and must grow together. Starts count from the phrase's own
        // first step, 0..63, so a phrase can be placed at any group of four bars.
        struct Phrase {
            std::vector<std::pair<int, int>>
                events; // (start step in phrase, length) with degree below
            std::vector<int> degrees;
        };
        auto makePhrase = [&](int firstBar, Rng& r) {
            Phrase p;
            int degree = 4 + r.below(3);
            for (int b = 0; b < 4; ++b) {
                auto chord = chordOf(firstBar + b);
                for (int half = 0; half < 2; ++half) {
                    // The min keeps the index inside the table however high the density is set.
                    const auto& cell = cells[static_cast<std::size_t>(std::min<int>(
                        static_cast<int>(cells.size()) - 1, r.below(3 + s.melodyDensity)))];
                    int at = b * 16 + half * 8;
                    int used = 0;
                    for (int len : cell) {
                        if (used >= 8) {
                            break;
                        }
                        // Each half bar uses only the first eight sixteenths of a cell and cuts
                        // what sticks out: {4, 4, 8} plays 4, 4 and {12, 4} plays a single 8. No
                        // note crosses a half-bar line as a result.
                        int l = std::min(len, 8 - used);
                        bool strong = (used == 0);
                        // Mostly steps, some skips, few repeats.
                        double u = r.uniform();
                        int move = u < 0.15 ? -2 : u < 0.45 ? -1 : u < 0.55 ? 0 : u < 0.85 ? 1 : 2;
                        int previous = degree;
                        degree = std::clamp(degree + move, 0, 9);
                        if (strong) {
                            degree = nearestChordDegree(degree, chord);
                            // Snapping to the chord may undo the move and repeat the last note.
                            // Then it tries again from two degrees further on in the direction of
                            // the move, which may still land on the same tone.
                            if (degree == previous) {
                                degree = nearestChordDegree(
                                    std::clamp(degree + (move < 0 ? -2 : 2), 0, 9), chord);
                            }
                        }
                        // The first note of a half bar never rests, and the short circuit means it
                        // draws no random number for that. A rest still moves `degree` and `used`,
                        // so the line goes on as if the note had sounded.
                        bool rest = !strong && r.uniform() < 0.15;
                        if (!rest) {
                            p.events.push_back({at + used, l});
                            p.degrees.push_back(degree);
                        }
                        used += l;
                    }
                }
            }
            // End the phrase on a chord tone of its last bar, held to the end of the phrase.
            if (!p.events.empty()) {
                p.degrees.back() = nearestChordDegree(p.degrees.back(), chordOf(firstBar + 3));
                // Closes the gap a final rest would leave: a last note at step 56 with length 4
                // becomes min(64 - 56, 12) = 8.
                p.events.back().second = std::min(64 - p.events.back().first, 12);
            }
            return p;
        };
        Rng mr(s.seed * 77 + 5);
        Phrase a = makePhrase(0, mr);
        Phrase a2 = a;
        {
            Rng vr(s.seed * 91 + 3);
            // A full phrase is written over bars 4 to 7 and only its second half is kept. No event
            // spans step 32, so the halves join without overlap.
            Phrase tail = makePhrase(4, vr);
            // A': the same first two bars, a new answer in the last two.
            a2.events.clear();
            a2.degrees.clear();
            for (std::size_t k = 0; k < a.events.size(); ++k) {
                if (a.events[k].first < 32) {
                    a2.events.push_back(a.events[k]);
                    a2.degrees.push_back(a.degrees[k]);
                }
            }
            for (std::size_t k = 0; k < tail.events.size(); ++k) {
                if (tail.events[k].first >= 32) {
                    a2.events.push_back(tail.events[k]);
                    a2.degrees.push_back(tail.degrees[k]);
                }
            }
        }
        Rng br(s.seed * 131 + 9);
        Phrase bPhrase = makePhrase(8, br);
        // Twelve bars play A, A', B without the return, and 32 bars play the round twice. Bars
        // beyond the last full group of four get no melody.
        const Phrase* order[] = {&a, &a2, &bPhrase, &a};
        int phrases = s.bars / 4;
        for (int ph = 0; ph < phrases; ++ph) {
            const Phrase& p = *order[ph % 4];
            for (std::size_t k = 0; k < p.events.size(); ++k) {
                int barIndex = ph * 4 + p.events[k].first / 16;
                auto chord = chordOf(barIndex);
                int degree = p.degrees[k];
                // A phrase can return over other chords than it was written for. In the credits'
                // eight-chord cycle, phrase A is written on chords 0 to 3 but its fourth slot has
                // chords 4 to 7. Bar starts and the last note are refitted; the notes between keep
                // their contour.
                if (p.events[k].first % 16 == 0 || k + 1 == p.events.size()) {
                    degree = nearestChordDegree(degree, chord); // fit the chords of this pass
                }
                double t = (ph * 64 + p.events[k].first) * step;
                notes.push_back({t, p.events[k].second * step * 0.92,
                                 static_cast<double>(scalePitch(degree)), s.melody, s.melodyVoice,
                                 0.05, ++serial});
            }
        }
    }
    return notes;
}

// White noise with period `frames`: the end is cross-faded into the start at equal power.
std::vector<double> periodicNoise(std::size_t frames, std::uint64_t seed) {
    const std::size_t overlap = 22050;
    Rng rng(seed);
    // The extra samples are the natural continuation of the kept part. The fade starts out[0] at
    // almost pure raw[frames], which follows raw[frames - 1], the last sample of the loop, so the
    // seam is like any other step.
    std::vector<double> raw(frames + overlap);
    for (auto& x : raw) {
        x = rng.bipolar();
    }
    std::vector<double> out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(frames));
    for (std::size_t i = 0; i < overlap; ++i) {
        double a = (static_cast<double>(i) + 0.5) / overlap * M_PI / 2;
        // The squares of sine and cosine add up to 1, which keeps the power of two unrelated
        // noises constant through the fade; a linear fade would dip in the middle.
        out[i] = raw[i] * std::sin(a) + raw[frames + i] * std::cos(a);
    }
    return out;
}

// Waves on a shore: noise swells that rise, break and wash back, over a low constant roar.
void renderOcean(Mix& m, std::size_t loopFrames, std::size_t passes, std::uint64_t seed) {
    auto left = periodicNoise(loopFrames, seed);
    auto right = periodicNoise(loopFrames, seed + 1);
    double loopSeconds = static_cast<double>(loopFrames) / RATE;
    // Wave crests at fixed times in the loop, with their own strength and brightness.
    Rng rng(seed + 2);
    struct Wave {
        double at, strength, bright;
    };
    std::vector<Wave> waves;
    double t = 1.5;
    while (t < loopSeconds) {
        waves.push_back({t, rng.range(0.6, 1.0), rng.range(0.7, 1.2)});
        t += rng.range(5.5, 8.5);
    }
    auto swell = [&](double time) {
        double level = 0.12, bright = 0.0;
        for (const Wave& w : waves) {
            // Each wave is also counted one loop earlier and later, so a crest near the end washes
            // out over the start and the level matches at the seam.
            for (double shift : {-loopSeconds, 0.0, loopSeconds}) {
                double d = time - (w.at + shift);
                // A bell-shaped rise and a slower exponential fall, both 1 at the crest so they
                // meet without a step. One second before the crest the level term is 0.78; 2.2 s
                // after it is 0.37.
                double e = d < 0 ? std::exp(-d * d / (2 * 1.4 * 1.4)) : std::exp(-d / 2.2);
                level += w.strength * e;
                // Brightness rises later and fades sooner than the level, 0.46 one second before
                // the crest and 0.09 at 2.2 s after, so the hiss belongs to the break and the wash
                // is dull.
                bright += w.strength * w.bright *
                          (d < 0 ? std::exp(-d * d / (2 * 0.8 * 0.8)) : std::exp(-d / 0.9));
            }
        }
        return std::pair<double, double>(level, bright);
    };
    Biquad lpL, lpR, lowL, lowR;
    lowL.set(Biquad::Kind::LowPass, 250, 0.7);
    lowR.set(Biquad::Kind::LowPass, 250, 0.7);
    for (std::size_t i = 0; i < loopFrames * passes; ++i) {
        std::size_t k = i % loopFrames;
        double time = static_cast<double>(k) / RATE;
        auto [level, bright] = swell(time);
        // Retunes once per 32 samples, starting at 0 so both filters are set before first use. The
        // cutoff moves between 500 and 4000 Hz, a little higher on the right.
        if (i % 32 == 0) {
            double cutoff = 500 + 3500 * std::min(1.0, bright);
            lpL.set(Biquad::Kind::LowPass, cutoff, 0.6);
            lpR.set(Biquad::Kind::LowPass, cutoff * 1.07, 0.6);
        }
        double l =
            lpL.process(left[k]) * level * 0.5 + lowL.process(left[(k + 7919) % loopFrames]) * 0.5;
        double r = lpR.process(right[k]) * level * 0.5 +
                   lowR.process(right[(k + 7919) % loopFrames]) * 0.5;
        m.l[i] += l;
        m.r[i] += r;
        m.send[i] += 0.1 * (l + r);
    }
}

// The table of recipes, built anew on each call. Chord tones may lie below 0 or above 11: pad and
// arp play them as written, while bass and melody fold them by octave.
std::map<std::string, Style> styles() {
    std::map<std::string, Style> all;
    const std::vector<int> major{0, 2, 4, 5, 7, 9, 11};
    const std::vector<int> dorian{0, 2, 3, 5, 7, 9, 10};
    const std::vector<int> minor{0, 2, 3, 5, 7, 8, 10};
    const std::vector<int> phrygian{0, 1, 3, 5, 7, 8, 10};

    Style title;
    title.bpm = 112;
    title.bars = 16;
    title.root = 60;
    title.scale = major;
    title.chords = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
    title.pad = 0.25;
    title.arp = 0.45;
    title.bass = 0.55;
    title.melody = 0.55;
    title.drums = 0.55;
    title.arpVoice = Voice::Pluck;
    title.melodyVoice = Voice::Bell;
    title.arpStep = 2;
    title.kick = "x.......x.x.....";
    title.snare = "....x.......x...";
    title.hat = "x.o.x.o.x.o.x.o.";
    title.padCutoff = 3000;
    title.brightness = 11000;
    title.reverb = 0.25;
    title.seed = 11;
    all["title"] = title;

    Style menu;
    menu.bpm = 92;
    menu.bars = 16;
    menu.root = 65;
    menu.scale = major;
    // The pad plays all four tones; the arp's walk reaches only the first three.
    menu.chords = {{0, 4, 7, 11}, {-3, 0, 4, 7}, {5, 9, 12, 16}, {7, 11, 14, 17}};
    menu.pad = 0.2;
    menu.arp = 0.5;
    menu.bass = 0.45;
    menu.melody = 0.35;
    menu.drums = 0.35;
    menu.bubbles = 0.15;
    menu.arpVoice = Voice::Piano;
    menu.melodyVoice = Voice::Pluck;
    menu.arpStep = 4;
    menu.melodyDensity = 1;
    menu.kick = "x.........x.....";
    menu.snare = "............o...";
    menu.hat = "..o...o...o...o.";
    menu.padCutoff = 2200;
    menu.brightness = 8000;
    menu.reverb = 0.3;
    menu.seed = 23;
    all["menu"] = menu;

    Style results;
    results.bpm = 120;
    results.bars = 16;
    results.root = 67;
    results.scale = major;
    results.chords = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    results.pad = 0.2;
    results.arp = 0.4;
    results.bass = 0.6;
    results.melody = 0.5;
    results.drums = 0.6;
    results.arpVoice = Voice::Pluck;
    results.melodyVoice = Voice::Bell;
    results.arpStep = 2;
    results.melodyDensity = 3;
    results.kick = "x...x...x...x...";
    results.snare = "....x.......x...";
    results.hat = "oxoxoxoxoxoxoxox";
    results.padCutoff = 3200;
    results.brightness = 11000;
    results.reverb = 0.22;
    results.seed = 37;
    all["results"] = results;

    // From dive1 to dive5 the tempo, padCutoff and brightness fall step by step while reverb
    // grows, so keep that order when retuning one of them.
    Style d1;
    d1.bpm = 104;
    d1.bars = 16;
    d1.root = 62;
    d1.scale = {0, 2, 4, 6, 7, 9, 11};
    d1.chords = {{0, 4, 7}, {2, 6, 9}, {-3, 2, 6}, {-5, -1, 2}};
    d1.pad = 0.25;
    d1.arp = 0.4;
    d1.bass = 0.45;
    d1.melody = 0.4;
    d1.drums = 0.4;
    d1.bubbles = 0.3;
    d1.arpVoice = Voice::Bell;
    d1.melodyVoice = Voice::Pluck;
    d1.arpStep = 2;
    d1.kick = "x.......x.......";
    d1.snare = "....o.......x...";
    d1.hat = "..o...o...o...o.";
    d1.padCutoff = 3000;
    d1.brightness = 12000;
    d1.reverb = 0.35;
    d1.seed = 41;
    all["dive1"] = d1;

    Style d2;
    d2.bpm = 96;
    d2.bars = 16;
    d2.root = 57;
    d2.scale = {0, 2, 4, 5, 7, 9, 10};
    d2.chords = {{0, 4, 7}, {-2, 2, 5}, {-7, -3, 0}, {0, 4, 7, 10}};
    d2.pad = 0.3;
    d2.arp = 0.4;
    d2.bass = 0.45;
    d2.melody = 0.35;
    d2.drums = 0.35;
    d2.bubbles = 0.3;
    d2.arpVoice = Voice::Pluck;
    d2.melodyVoice = Voice::Bell;
    d2.arpStep = 2;
    d2.melodyDensity = 1;
    d2.kick = "x.......x.....o.";
    d2.snare = "........x.......";
    d2.hat = "o.o.o.o.o.o.o.o.";
    d2.padCutoff = 2000;
    d2.brightness = 5000;
    d2.reverb = 0.4;
    d2.seed = 53;
    all["dive2"] = d2;

    Style d3;
    d3.bpm = 88;
    d3.bars = 12;
    d3.root = 64;
    d3.scale = dorian;
    // The -4 in the third chord is not in the dorian scale, so the melody can land only on that
    // chord's other tones, 0, 3 and 7.
    d3.chords = {{0, 3, 7, 10}, {5, 9, 12}, {-4, 0, 3, 7}, {-2, 2, 5}};
    d3.pad = 0.35;
    d3.arp = 0.35;
    d3.bass = 0.45;
    d3.melody = 0.3;
    d3.drums = 0.3;
    d3.bubbles = 0.25;
    d3.arpVoice = Voice::Piano;
    d3.melodyVoice = Voice::Lead;
    d3.arpStep = 4;
    d3.melodyDensity = 0;
    d3.kick = "x.........x.....";
    d3.snare = "........o.......";
    d3.hat = "....o.......o...";
    d3.padCutoff = 1300;
    d3.brightness = 2800;
    d3.reverb = 0.45;
    d3.seed = 67;
    all["dive3"] = d3;

    Style d4;
    d4.bpm = 76;
    d4.bars = 12;
    d4.root = 60;
    d4.scale = minor;
    d4.chords = {{0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-5, -1, 2}};
    d4.pad = 0.45;
    d4.arp = 0.3;
    d4.bass = 0.4;
    d4.drone = 0.3;
    d4.drums = 0.22;
    d4.bubbles = 0.2;
    d4.arpVoice = Voice::Bell;
    d4.arpStep = 8;
    d4.kick = "x...............";
    d4.snare = "................";
    d4.hat = "........o.......";
    d4.padCutoff = 900;
    d4.brightness = 1900;
    d4.reverb = 0.55;
    d4.seed = 79;
    all["dive4"] = d4;

    Style d5;
    // With bass and melody left at 0, the drone alone holds the low end.
    d5.bpm = 62;
    d5.bars = 8;
    d5.root = 57;
    d5.scale = phrygian;
    d5.chords = {{0, 3, 7}, {1, 5, 8}, {0, 3, 7}, {-2, 1, 5}};
    d5.pad = 0.5;
    d5.arp = 0.22;
    d5.drone = 0.5;
    d5.drums = 0.25;
    d5.bubbles = 0.12;
    d5.arpVoice = Voice::Bell;
    d5.arpStep = 8;
    d5.kick = "x..o............";
    d5.snare = "................";
    d5.hat = "................";
    d5.padCutoff = 600;
    d5.brightness = 1100;
    d5.reverb = 0.65;
    d5.seed = 97;
    all["dive5"] = d5;

    Style credits;
    credits.bpm = 124;
    credits.bars = 32;
    credits.root = 58;
    credits.scale = major;
    credits.chords = {{0, 4, 7},  {7, 11, 14}, {9, 12, 16}, {5, 9, 12},
                      {5, 9, 12}, {7, 11, 14}, {4, 7, 11},  {9, 12, 16}};
    credits.pad = 0.25;
    credits.arp = 0.4;
    credits.bass = 0.55;
    credits.melody = 0.55;
    credits.drums = 0.55;
    credits.arpVoice = Voice::Pluck;
    credits.melodyVoice = Voice::Lead;
    credits.arpStep = 2;
    credits.melodyDensity = 2;
    credits.kick = "x...x...x...x...";
    credits.snare = "....x.......x...";
    credits.hat = "o.x.o.x.o.x.o.x.";
    credits.padCutoff = 3000;
    credits.brightness = 10000;
    credits.reverb = 0.3;
    // Renders a single pass with a closing chord and fade instead of a seamless repeat.
    credits.loop = false;
    credits.seed = 101;
    all["credits"] = credits;

    Style ocean;
    // Takes the surf path in make, so it needs a length in seconds and no chords; arrange would
    // fail on the empty chord list.
    ocean.ocean = true;
    ocean.seconds = 48;
    ocean.reverb = 0.25;
    ocean.brightness = 12000;
    ocean.seed = 131;
    all["ocean"] = ocean;
    return all;
}

} // namespace

bool MusicRecipes::known(const std::string& recipe) {
    return styles().count(recipe) > 0;
}

// Returns interleaved stereo, or an empty vector for an unknown name. Looped recipes return
// exactly one pass. Levels are not normalised or clamped here.
std::vector<float> MusicRecipes::make(const std::string& recipe) {
    auto all = styles();
    auto it = all.find(recipe);
    if (it == all.end()) {
        return {};
    }
    const Style& s = it->second;
    // Four beats a bar: 16 bars at 112 bpm last 16 * 4 * 60 / 112 = 34.29 s.
    double loopSeconds = s.ocean ? s.seconds : s.bars * 4 * 60.0 / s.bpm;
    std::size_t loopFrames = static_cast<std::size_t>(std::llround(loopSeconds * RATE));
    // Taking the length back from whole frames makes the second pass start exactly loopFrames
    // after the first; otherwise the copies could drift a sample apart.
    loopSeconds = static_cast<double>(loopFrames) / RATE;
    const double tailSeconds = 4.0;
    std::size_t total =
        s.loop ? loopFrames * 2 : loopFrames + static_cast<std::size_t>(tailSeconds * RATE);
    Mix mix(total + static_cast<std::size_t>(3 * RATE));

    if (s.ocean) {
        renderOcean(mix, loopFrames, 2, s.seed);
        Rng rng(s.seed + 9);
        double t = 1.0;
        std::uint64_t serial = 1;
        while (t < loopSeconds - 1.0) {
            int calls = 1 + rng.below(3);
            double pan = rng.bipolar() * 0.8;
            double pitch = rng.range(74, 79);
            for (int c = 0; c < calls; ++c) {
                // All calls of a group share pan and come from a narrow band of pitch, so they
                // sound like one bird.
                Note n{t + c * rng.range(0.28, 0.4),
                       rng.range(0.22, 0.38),
                       pitch + rng.range(-1, 1),
                       rng.range(0.5, 0.9),
                       Voice::Gull,
                       pan,
                       serial++};
                renderNote(mix, n, 0, s);
                renderNote(mix, n, loopSeconds, s);
            }
            t += rng.range(3.5, 8.0);
        }
    } else {
        auto notes = arrange(s, loopSeconds);
        if (!s.loop) {
            // The credits end on the home chord, held and left to ring.
            double end = loopSeconds;
            // The longest of these sounds for 2.5 + 1.2 = 3.7 s, inside the 4 s tail.
            for (int k : {0, 4, 7, 12}) {
                notes.push_back({end, 2.5, static_cast<double>(s.root + k), 0.33, Voice::Pad,
                                 k % 2 ? 0.3 : -0.3, 9000u + static_cast<std::uint64_t>(k)});
            }
            notes.push_back(
                {end, 2.0, static_cast<double>(s.root + 12), 0.6, Voice::Bell, 0, 9100});
            notes.push_back(
                {end, 1.5, static_cast<double>(s.root - 24), 1.0, Voice::Bass, 0, 9101});
            notes.push_back({end, 0.1, 0, 1.0, Voice::Kick, 0, 9102});
        }
        for (const Note& n : notes) {
            renderNote(mix, n, 0, s);
            if (s.loop) {
                renderNote(mix, n, loopSeconds, s);
            }
        }
    }

    // The room, then a gentle master low-pass that sets how bright the track sounds.
    Reverb room(0.55 + 0.4 * s.reverb, 0.5);
    Biquad toneL, toneR, lowCutL, lowCutR;
    lowCutL.set(Biquad::Kind::HighPass, 28, 0.7);
    lowCutR.set(Biquad::Kind::HighPass, 28, 0.7);
    toneL.set(Biquad::Kind::LowPass, s.brightness, 0.7);
    toneR.set(Biquad::Kind::LowPass, s.brightness, 0.7);
    std::vector<float> out;
    std::size_t from = s.loop ? loopFrames : 0;
    std::size_t frames = s.loop ? loopFrames : total;
    out.resize(frames * 2);
    // For loops the first pass is processed and thrown away, so the room and the filters are
    // already ringing at the first kept frame. Starting at `from` would open the loop with a dry
    // room and a seam.
    for (std::size_t i = 0; i < from + frames; ++i) {
        double wl = 0, wr = 0;
        room.process(mix.send[i], wl, wr);
        double l = lowCutL.process(toneL.process(mix.l[i] + wl * s.reverb * 2.5));
        double r = lowCutR.process(toneR.process(mix.r[i] + wr * s.reverb * 2.5));
        if (i >= from) {
            out[2 * (i - from)] = static_cast<float>(l);
            out[2 * (i - from) + 1] = static_cast<float>(r);
        }
    }
    if (!s.loop) {
        // Fade the ringing end, and the first 5 ms in.
        std::size_t fade = static_cast<std::size_t>(2.5 * RATE);
        for (std::size_t i = 0; i < fade; ++i) {
            double g =
                0.5 + 0.5 * std::cos(M_PI * static_cast<double>(i + 1) / static_cast<double>(fade));
            std::size_t k = frames - fade + i;
            out[2 * k] = static_cast<float>(out[2 * k] * g);
            out[2 * k + 1] = static_cast<float>(out[2 * k + 1] * g);
        }
        for (std::size_t i = 0; i < 220; ++i) {
            double g = static_cast<double>(i) / 220.0;
            out[2 * i] = static_cast<float>(out[2 * i] * g);
            out[2 * i + 1] = static_cast<float>(out[2 * i + 1] * g);
        }
    }
    return out;
}

} // namespace audiogen
