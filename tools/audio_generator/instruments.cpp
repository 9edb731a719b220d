/*
 * Renders single notes and drum hits by filling a buffer from a tone or noise source, then shaping
 * its loudness in place. Shaping comes after synthesis and filtering, so the ramps bring both ends
 * of the finished sound to zero. The noisy hits advance the caller's random source, so the order
 * in which they are rendered decides their exact samples.
 */
#include "audio_generator/instruments.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"

namespace audio_gen {

Samples bass_note(double hz, double seconds, int rate) {
  Samples note = harmonic_tone(hz, seconds, rate, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f, 0.12f}, 4.0);
  envelope(note, rate, 0.004, 0.35, 0.02);
  return note;
}

Samples pluck_note(double hz, double seconds, int rate) {
  // The zeros drop the even harmonics; odd ones at about 1/k give the hollow, square-like colour.
  Samples note = harmonic_tone(hz, seconds, rate, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f, 0.0f, 0.11f}, 3.0);
  envelope(note, rate, 0.003, 0.16, 0.02);
  return note;
}

Samples pad_note(double hz, double seconds, int rate) {
  Samples note = harmonic_tone(hz, seconds, rate, {1.0f, 0.35f, 0.12f, 0.05f});
  // A gentle swell: the attack is long and the tone holds until its release.
  envelope(note, rate, 0.04, 0.0, 0.08);
  return note;
}

// The modulator runs at 3.5 times the carrier, so the sidebands fall off the harmonic series and
// sound metallic. At rate 16000 a 4000 Hz note gets room (7200 - 4000) / 14000 = 0.23, and from
// 7200 Hz up it is a plain sine.
Samples bell_note(double hz, double seconds, int rate, double brightness) {
  Samples note(sample_count(seconds, rate));
  const double carrier = kTau * hz / rate;
  const double modulator = kTau * hz * 3.5 / rate;
  // High bells get less modulation, so that their overtones stay below half the rate.
  const double room = std::clamp((0.45 * rate - hz) / (hz * 3.5), 0.0, 1.0);
  for (size_t i = 0; i < note.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double index = room * brightness * 2.2 * std::exp(-t * 9.0);
    note[i] = static_cast<float>(std::sin(carrier * i + index * std::sin(modulator * i)));
  }
  envelope(note, rate, 0.002, seconds * 0.35, 0.03);
  return note;
}

Samples brass_note(double hz, double seconds, int rate) {
  Samples note(sample_count(seconds, rate));
  const double step = kTau * hz / rate;
  // Harmonic k rises with a time constant of k / 16 s: about 62 ms for the first, 625 ms for the
  // tenth.
  for (size_t k = 1; k <= 10; ++k) {
    if (hz * k >= 0.45 * rate) break;
    for (size_t i = 0; i < note.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      // Upper harmonics come in over the first 60 ms, which is what makes it sound blown.
      const double open = 1.0 - std::exp(-t * 16.0 / static_cast<double>(k));
      note[i] += static_cast<float>(open / static_cast<double>(k) * std::sin(step * static_cast<double>(k * i)));
    }
  }
  envelope(note, rate, 0.015, seconds * 0.8, 0.05);
  return note;
}

Samples kick(int rate) {
  Samples hit(sample_count(0.32, rate));
  // Phase is accumulated because the frequency changes at each sample, from about 155 Hz down
  // towards 45 Hz.
  double phase = 0.0;
  for (size_t i = 0; i < hit.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double hz = 45.0 + 110.0 * std::exp(-t * 28.0);  // the thump drops in pitch
    phase += kTau * hz / rate;
    hit[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 9.0));
  }
  // The phase has already advanced at sample 0, so the sine does not start on zero by itself.
  fade_in(hit, sample_count(0.001, rate));
  fade_out(hit, sample_count(0.02, rate));
  return hit;
}

Samples snare(int rate, engine::Random& random) {
  Samples rattle = noise(sample_count(0.2, rate), random);
  Biquad band(Biquad::Kind::BandPass, 1900.0, 0.6, rate);
  band.process(rattle);
  envelope(rattle, rate, 0.001, 0.05, 0.02);
  Samples body = harmonic_tone(185.0, 0.2, rate, {1.0f, 0.3f});
  envelope(body, rate, 0.001, 0.04, 0.02);
  mix(rattle, body, 0, 0.6f);
  return rattle;
}

Samples hat(int rate, engine::Random& random, double seconds) {
  // The extra 20 ms leave room for the decay to die down before the release ramp.
  Samples hiss = noise(sample_count(seconds + 0.02, rate), random);
  Biquad high(Biquad::Kind::HighPass, 0.32 * rate, 0.7, rate);
  high.process(hiss);
  envelope(hiss, rate, 0.0005, seconds * 0.4, 0.01);
  return hiss;
}

}  // namespace audio_gen
