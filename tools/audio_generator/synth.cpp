/*
 * Does the sample arithmetic under the instruments and music: generators return new buffers, while
 * mixing, scaling, fading and filtering change a buffer in place. Durations become lengths through
 * one rounding function, so parts given the same seconds and rate have equal length. Nothing is
 * shared between calls except the state inside a filter object and the random source passed in.
 */
#include "audio_generator/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"

namespace audio_gen {

double note_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Zero and negative durations give 0, which keeps a negative number from turning into a huge
// unsigned size.
size_t sample_count(double seconds, int rate) {
  return seconds <= 0.0 ? 0 : static_cast<size_t>(std::lround(seconds * rate));
}

// With `wrap`, 30 samples mixed at 90 into a loop of 100 fill 90 to 99 and then 0 to 19. The
// modulo also handles sounds longer than the whole loop, and the early return keeps it from
// dividing by zero.
void mix(Samples& into, const Samples& what, size_t at, float gain, bool wrap) {
  if (into.empty()) return;
  for (size_t i = 0; i < what.size(); ++i) {
    size_t index = at + i;
    if (index >= into.size()) {
      if (!wrap) break;
      index %= into.size();
    }
    into[index] += what[i] * gain;
  }
}

void scale(Samples& samples, float gain) {
  for (float& s : samples) s *= gain;
}

// The parameter is not called `peak` as in the header, because that would hide the function called
// here.
void normalize(Samples& samples, float target) {
  const float loudest = peak(samples);
  if (loudest > 0.0f) scale(samples, target / loudest);
}

float peak(const Samples& samples) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  return loudest;
}

float rms(const Samples& samples) {
  if (samples.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : samples) sum += double(s) * s;
  return static_cast<float>(std::sqrt(sum / samples.size()));
}

// A count of 4 gives gains 0, 0.25, 0.5 and 0.75; a buffer shorter than `count` is ramped over its
// full length.
void fade_in(Samples& samples, size_t count) {
  count = std::min(count, samples.size());
  for (size_t i = 0; i < count; ++i) samples[i] *= static_cast<float>(i) / count;
}

void fade_out(Samples& samples, size_t count) {
  count = std::min(count, samples.size());
  const size_t start = samples.size() - count;
  // The last sample lands exactly on zero.
  for (size_t i = 0; i < count; ++i) samples[start + i] *= static_cast<float>(count - 1 - i) / count;
}

Samples noise(size_t count, engine::Random& random) {
  Samples out(count);
  for (float& s : out) s = random.range(-1.0f, 1.0f);
  return out;
}

Samples seamless(const Samples& longer, size_t count) {
  Samples out(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(std::min(count, longer.size())));
  // Without extra material there is no cross-fade and the result is a plain copy, shorter than
  // `count` if the input is.
  const size_t overlap = longer.size() > count ? longer.size() - count : 0;
  for (size_t i = 0; i < overlap && i < out.size(); ++i) {
    // At i = 0 the head is all tail: it follows the last sample of the loop without a step.
    const double t = (i + 0.5) / overlap;
    const double head = std::sin(t * kTau / 4.0);
    const double tail = std::cos(t * kTau / 4.0);
    out[i] = static_cast<float>(out[i] * head + longer[count + i] * tail);
  }
  return out;
}

Samples harmonic_tone(double hz, double seconds, int rate, const std::vector<float>& amplitudes, double decay) {
  Samples out(sample_count(seconds, rate));
  for (size_t k = 0; k < amplitudes.size(); ++k) {
    const double f = hz * static_cast<double>(k + 1);
    if (f >= 0.45 * rate || amplitudes[k] == 0.0f) continue;
    const double step = kTau * f / rate;
    // Decay as a factor per sample, which saves an exponential in the inner loop; a decay of 0
    // makes it 1, a steady level.
    const double fall = std::exp(-decay * static_cast<double>(k + 1) / rate);
    double level = amplitudes[k];
    for (size_t i = 0; i < out.size(); ++i) {
      out[i] += static_cast<float>(level * std::sin(step * static_cast<double>(i)));
      level *= fall;
    }
  }
  return out;
}

void envelope(Samples& samples, int rate, double attack_seconds, double decay_seconds, double release_seconds) {
  // At least one sample of attack, so the division below is valid and the first sample is zero.
  const size_t attack = std::max<size_t>(1, sample_count(attack_seconds, rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    double level = 1.0;
    if (i < attack) {
      level = static_cast<double>(i) / attack;
    } else if (decay_seconds > 0.0) {
      level = std::exp(-static_cast<double>(i - attack) / (decay_seconds * rate));
    }
    samples[i] *= static_cast<float>(level);
  }
  fade_out(samples, sample_count(release_seconds, rate));
}

// The tuning reads the kind, resonance and rate, so they must be set first.
Biquad::Biquad(Kind kind, double hz, double q, int rate) : kind_(kind), q_(q), rate_(rate) { tune(hz); }

void Biquad::tune(double hz) {
  // The clamp keeps the angle between 0 and pi, where the sine, and with it alpha for a positive
  // q, stays above zero.
  const double w = kTau * std::clamp(hz, 10.0, 0.49 * rate_) / rate_;
  const double alpha = std::sin(w) / (2.0 * q_);
  const double c = std::cos(w);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (kind_) {
    case Kind::LowPass:
      b0 = (1 - c) / 2;
      b1 = 1 - c;
      b2 = (1 - c) / 2;
      break;
    case Kind::HighPass:
      b0 = (1 + c) / 2;
      b1 = -(1 + c);
      b2 = (1 + c) / 2;
      break;
    case Kind::BandPass:  // peak gain 1 at the centre
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      break;
  }
  const double a0 = 1 + alpha;
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

float Biquad::process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value must be shifted before the newer one is overwritten.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

void Biquad::process(Samples& samples) {
  for (float& s : samples) s = process(s);
}

}  // namespace audio_gen
