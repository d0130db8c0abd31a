#pragma once
// The speaker's tone as the sound card plays it.
#include <cstdint>
#include <span>

namespace morv::platform::window {

// A square wave that is band-limited (made of its harmonics below half the
// sample rate) and ramped in and out, so notes neither click nor alias. Its
// peaks, with the ripple of a band-limited edge, reach about 1.18 amplitude.
struct SquareWave {
    double sampleRate = 48000;
    double amplitude = 0.25;
    double rampMs = 3;
    double phase = 0;      // 0..1 within one period
    double increment = 0;  // frequency / sample rate of the tone sounding or fading
    int lastHarmonic = 1;  // the highest odd harmonic it is made of
    double gain = 0;       // the envelope, 0..1
    bool on = false;
};

// The tone from now on, 0 for silence; the phase runs on across changes.
void setTone(SquareWave& wave, std::uint16_t hz);
void renderSquareWave(SquareWave& wave, std::span<float> samples);

}  // namespace morv::platform::window
