#pragma once
// Small sound-synthesis kit for the clip generator: sample buffers, oscillators, noise,
// envelopes and filters. Everything is deterministic: noise comes from the engine's seeded
// random source, so the same code always writes the same clips.

#include <cstddef>
#include <vector>

namespace engine {
class Random;
}

namespace audio_gen {

// Mono samples, nominally in -1..1.
using Samples = std::vector<float>;

inline constexpr double kTau = 6.283185307179586;

// Frequency of a MIDI note number (69 is A4 = 440 Hz).
double note_hz(double midi);

// Number of samples in `seconds` at `rate`, rounded.
size_t sample_count(double seconds, int rate);

// Adds `what` × `gain` into `into` from sample `at` on. Past the end of `into` the samples are
// dropped (one-shots) or, with `wrap`, continue from its start (loops: a note that rings over
// the loop's end sounds at its beginning, so the loop has no seam).
void mix(Samples& into, const Samples& what, size_t at, float gain = 1.0f, bool wrap = false);

void scale(Samples& samples, float gain);
// Scales so that the loudest sample has magnitude `peak`; silence stays silence.
void normalize(Samples& samples, float peak);
float peak(const Samples& samples);
float rms(const Samples& samples);

// Linear ramps from and to silence over the first / last `count` samples.
void fade_in(Samples& samples, size_t count);
void fade_out(Samples& samples, size_t count);

// White noise in -1..1.
Samples noise(size_t count, engine::Random& random);

// A loop of `count` samples from a layer rendered `count` + `overlap` samples long whose
// material is not periodic (noise, filtered noise): the extra tail is cross-faded into the
// head at equal power, so the sample after the last one is the continuation of the first.
Samples seamless(const Samples& longer, size_t count);

// A tone of harmonics: amplitudes[k] is the level of harmonic k + 1 of `hz`. Harmonics at or
// above 0.45 × rate are left out (no aliasing). Each harmonic k + 1 decays as
// exp(-decay × (k + 1) × t), so higher ones fade first, like a plucked string.
Samples harmonic_tone(double hz, double seconds, int rate, const std::vector<float>& amplitudes, double decay = 0.0);

// Amplitude envelope shapes applied in place.
// Attack (linear), hold at 1, then exponential decay with time constant `decay_seconds`;
// the last `release_seconds` ramp to silence so that the sound ends on zero.
void envelope(Samples& samples, int rate, double attack_seconds, double decay_seconds, double release_seconds = 0.01);

// Biquad filter (after the well-known audio cookbook formulas), keeps its state between calls.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double hz, double q, int rate);
  // Moves the corner or centre frequency, keeping the state (for sweeps).
  void tune(double hz);
  float process(float x);
  void process(Samples& samples);

 private:
  Kind kind_;                                          // which response
  double q_;                                           // resonance
  int rate_;                                           // samples per second
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;  // normalised coefficients
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;           // last inputs and outputs
};

}  // namespace audio_gen
