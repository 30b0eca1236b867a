// Mixing of the shared voices; everything here runs with the core's mutex held.
#include "platform/audio/MixerCore.h"

#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include <algorithm>
#include <cmath>

namespace platform {

void MixerCore::gainsFor(const SoundTransform& t, float& left, float& right) {
    double volume = std::isfinite(t.volume) ? std::max(0.0, t.volume) : 0.0;
    double pan = std::isfinite(t.pan) ? std::clamp(t.pan, -1.0, 1.0) : 0.0;
    // Panning only takes away from the far side, so the centre is the sound as recorded.
    left = static_cast<float>(volume * std::min(1.0, 1.0 - pan));
    right = static_cast<float>(volume * std::min(1.0, 1.0 + pan));
}

void MixerCore::setTargetLocked(Voice& v, float left, float right, int rampFrames) {
    v.targetL = left;
    v.targetR = right;
    if (rampFrames <= 0) {
        v.gainL = left;
        v.gainR = right;
        v.rampLeft = 0;
        return;
    }
    v.rampLeft = rampFrames;
    v.stepL = (left - v.gainL) / static_cast<float>(rampFrames);
    v.stepR = (right - v.gainR) / static_cast<float>(rampFrames);
}

void MixerCore::renderLocked(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (Voice& v : voices) {
        if (v.state != VoiceState::Playing && v.state != VoiceState::Releasing) {
            continue;
        }
        if (v.source != nullptr) {
            // Music decodes as it plays: this buffer's frames first. At the end the decoder
            // finds the exact length, and a loop restarts within what is decoded already.
            v.source->decodeTo(std::min(v.cursor + frames, v.frames));
            v.frames = v.source->frameCount();
            v.startFrame = std::min(v.startFrame, v.frames);
            if (!v.source->streaming()) {
                v.source = nullptr;
            }
        }
        if (v.cursor >= v.frames) {
            // Nothing left to play (a start offset past the end): done at once.
            v.state = v.state == VoiceState::Playing ? VoiceState::Finished : VoiceState::Free;
            continue;
        }
        for (std::size_t f = 0; f < frames; ++f) {
            if (v.rampLeft > 0) {
                v.gainL += v.stepL;
                v.gainR += v.stepR;
                if (--v.rampLeft == 0) {
                    v.gainL = v.targetL;
                    v.gainR = v.targetR;
                    if (v.state == VoiceState::Releasing) {
                        v.state = VoiceState::Free;
                        break;
                    }
                }
            }
            const float* s = v.data + v.cursor * 2;
            out[2 * f] += s[0] * v.gainL;
            out[2 * f + 1] += s[1] * v.gainR;
            if (++v.cursor >= v.frames) {
                if (v.state == VoiceState::Playing && (v.endless || v.loopsLeft > 1)) {
                    if (!v.endless) {
                        --v.loopsLeft;
                    }
                    v.cursor = v.startFrame;
                } else {
                    v.state =
                        v.state == VoiceState::Playing ? VoiceState::Finished : VoiceState::Free;
                    break;
                }
            }
        }
        if (v.state == VoiceState::Releasing && v.rampLeft == 0) {
            v.state = VoiceState::Free;
        }
    }
    for (std::size_t f = 0; f < frames; ++f) {
        if (masterRamp > 0) {
            master += masterStep;
            if (--masterRamp == 0) {
                master = masterTarget;
            }
        }
        for (int c = 0; c < 2; ++c) {
            float x = out[2 * f + c] * master;
            // Hard limit at full scale; NaN from a hostile transform becomes silence.
            out[2 * f + c] = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
        }
    }
}

namespace {
// A gain glide moved on by `frames` at once; it lands on its target when it ends within them.
void advanceGlide(float& gain, float target, float step, int& left, std::size_t frames) {
    if (left <= 0) {
        return;
    }
    const auto taken =
        static_cast<int>(std::min<std::size_t>(frames, static_cast<std::size_t>(left)));
    left -= taken;
    gain = left == 0 ? target : gain + step * static_cast<float>(taken);
}

void advanceGains(Voice& v, std::size_t frames) {
    int rightLeft = v.rampLeft; // both sides glide together
    advanceGlide(v.gainL, v.targetL, v.stepL, v.rampLeft, frames);
    advanceGlide(v.gainR, v.targetR, v.stepR, rightLeft, frames);
}
} // namespace

void MixerCore::advanceLocked(std::size_t frames) {
    for (Voice& v : voices) {
        if (v.state != VoiceState::Playing && v.state != VoiceState::Releasing) {
            continue;
        }
        // A sound that still decodes keeps its scanned length: nothing is heard, so nothing
        // needs decoding.
        if (v.cursor >= v.frames) {
            v.state = v.state == VoiceState::Playing ? VoiceState::Finished : VoiceState::Free;
            continue;
        }
        if (v.state == VoiceState::Releasing) {
            // Free once its fade has run out or the sound has, whichever comes first.
            const std::size_t rest = v.frames - v.cursor;
            if (static_cast<std::size_t>(v.rampLeft) <= frames || rest <= frames) {
                v.state = VoiceState::Free;
            } else {
                advanceGains(v, frames);
                v.cursor += frames;
            }
            continue;
        }
        advanceGains(v, frames);
        std::size_t left = frames;
        const std::size_t rest = v.frames - v.cursor;
        if (left < rest) {
            v.cursor += left;
            continue;
        }
        // The end of the pass under way: a restart at the start offset, or the end.
        left -= rest;
        v.cursor = v.frames;
        if (!v.endless && v.loopsLeft <= 1) {
            v.state = VoiceState::Finished;
            continue;
        }
        if (!v.endless) {
            --v.loopsLeft;
        }
        v.cursor = v.startFrame;
        const std::size_t pass = v.frames - v.startFrame;
        if (v.endless) {
            v.cursor += left % pass;
            continue;
        }
        // Each further pass that ends within the frames restarts while passes remain.
        const std::size_t ends = left / pass;
        if (ends < static_cast<std::size_t>(v.loopsLeft)) {
            v.loopsLeft -= static_cast<int>(ends);
            v.cursor += left % pass;
        } else {
            v.cursor = v.frames;
            v.state = VoiceState::Finished;
        }
    }
    advanceGlide(master, masterTarget, masterStep, masterRamp, frames);
}

void MixerCore::collectFinishedLocked() {
    for (int i = 0; i < CHANNELS; ++i) {
        Voice& v = voices[static_cast<std::size_t>(i)];
        if (v.state == VoiceState::Finished) {
            auto it = live.find(v.serial);
            if (it != live.end()) {
                it->second->finalPositionMs = static_cast<double>(v.cursor) * 1000.0 / 44100.0;
                it->second->ended = true;
                pendingComplete.push_back(std::move(it->second));
                live.erase(it);
            }
            v.state = VoiceState::Free;
        }
        if (v.state == VoiceState::Free) {
            v.data = nullptr;
            v.source = nullptr;
            holders[static_cast<std::size_t>(i)].reset();
        }
    }
}

bool MixerCore::stopLocked(int slot, std::uint64_t serial, std::size_t& cursor) {
    if (slot < 0 || slot >= CHANNELS) {
        return false;
    }
    Voice& v = voices[static_cast<std::size_t>(slot)];
    if (v.serial != serial || v.state == VoiceState::Free) {
        return false;
    }
    cursor = v.cursor;
    if (v.state == VoiceState::Playing) {
        v.state = VoiceState::Releasing;
        setTargetLocked(v, 0.0f, 0.0f, STOP_FADE_FRAMES);
    } else if (v.state == VoiceState::Finished) {
        v.state = VoiceState::Free;
    }
    return true;
}

} // namespace platform
