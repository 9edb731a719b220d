/*
 * Synthesises the game's sound effects, jingles and music from tones and noise, with no recorded
 * input. A table of recipes ties a clip name, sample rate and loop flag to the function that
 * renders it. make_clips walks that table, calls each function at its rate and turns the float
 * result into 16-bit samples, while clip_names reads the names without rendering. The effect
 * functions build short layers, shape them, mix them at their start times and set the final level
 * near the end. Random generators start from constant seeds and are passed by reference, so the
 * order of the noise calls is part of the sound.
 */
#include "audio_generator/clips.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "audio_generator/instruments.h"
#include "audio_generator/music.h"
#include "audio_generator/synth.h"
#include "engine/random.h"

namespace audio_gen {

namespace {

constexpr int kEffectRate = 22050;  // sound effects
constexpr int kMusicRate = 16000;   // music loops and prize jingles: enough for their tones
// A sample rate carries tones up to half its value, so 4000 Hz here, which leaves room for the
// knock's band at 2200 Hz. At 10.3 seconds the clip takes 82,400 samples, or 164,800 bytes in 16
// bits.
constexpr int kWheelRate = 8000;    // the wheel's ten seconds of knocks, kept small

// Extra tail rendered for the cross-fade that closes a noise loop.
constexpr double kSeamSeconds = 0.08;

// Adds `layer` × `level` × (1 + depth × sin(2π × hz × t)) to `into`; with a whole number of
// cycles in a loop the wobble is seamless too.
void mix_wobbled(Samples& into, const Samples& layer, float level, double hz, double depth, int rate) {
  for (size_t i = 0; i < into.size() && i < layer.size(); ++i) {
    // The gain swings between `level` × (1 - depth) and `level` × (1 + depth); a depth of 0.12
    // gives 0.88 to 1.12 of the level.
    const double wobble = 1.0 + depth * std::sin(kTau * hz * static_cast<double>(i) / rate);
    into[i] += static_cast<float>(layer[i] * level * wobble);
  }
}

// Filtered noise for a loop of `seconds`: seamless at its ends.
Samples noise_loop(double seconds, int rate, engine::Random& random, Biquad filter) {
  // Filtering comes before the cut to length: a filter run over the finished loop would start from
  // rest at the first sample and spoil the join. The filter arrives by value, so the caller's copy
  // keeps its state.
  Samples longer = noise(sample_count(seconds + kSeamSeconds, rate), random);
  filter.process(longer);
  return seamless(longer, sample_count(seconds, rate));
}

// A sine whose frequency moves from `from_hz` to `to_hz` (exponentially) over its length.
Samples chirp(double from_hz, double to_hz, double seconds, int rate) {
  Samples out(sample_count(seconds, rate));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(out.size());
    // The phase is summed step by step because the frequency changes; multiplying the current
    // frequency by the elapsed time would bend the pitch wrongly. The ratio is raised to `t`, so
    // 90 to 40 Hz passes 60 Hz halfway, not 65. Both frequencies must be above zero.
    phase += kTau * from_hz * std::pow(to_hz / from_hz, t) / rate;
    out[i] = static_cast<float>(std::sin(phase));
  }
  return out;
}

// A sine with vibrato, periodic over one second when `hz` and `vibrato_hz` are whole numbers.
Samples vibrato_tone(double hz, double vibrato_hz, double depth, double seconds, int rate) {
  Samples out(sample_count(seconds, rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // `depth` is in radians of phase, not in hertz. The pitch strays by at most `depth` ×
    // `vibrato_hz`, so 3.0 at 9 Hz moves a 1250 Hz tone by 27 Hz either way.
    out[i] = static_cast<float>(std::sin(kTau * hz * t + depth * std::sin(kTau * vibrato_hz * t)));
  }
  return out;
}

// Inharmonic partials that ring like struck metal.
Samples metal(const std::vector<double>& partials, double seconds, double decay, int rate) {
  Samples out(sample_count(seconds, rate));
  for (size_t p = 0; p < partials.size(); ++p) {
    const double step = kTau * partials[p] / rate;
    // Each later partial is weaker, at 1, 1/2, 1/3 and so on, so the order of the list sets the
    // balance and the first entry dominates.
    for (size_t i = 0; i < out.size(); ++i) out[i] += static_cast<float>(std::sin(step * i) / (1.0 + p));
  }
  envelope(out, rate, 0.0008, decay, 0.01);
  return out;
}

Samples silence(double seconds, int rate) { return Samples(sample_count(seconds, rate)); }

// Adds `what` at `seconds` into `into`.
void put(Samples& into, const Samples& what, double seconds, int rate, float level) {
  // The start time becomes a sample index by the same sample_count that sizes the buffers, so
  // times and lengths round alike.
  mix(into, what, sample_count(seconds, rate), level);
}

// --- race ---

// One second of an engine at idle-ish revs. The car sets its pitch from its speed, so the
// fundamental sits low (70 Hz) and every periodic part has a whole number of cycles.
Samples engine_loop(int rate) {
  const double seconds = 1.0;
  Samples out = harmonic_tone(70.0, seconds, rate,
                              {0.6f, 1.0f, 0.5f, 0.7f, 0.3f, 0.35f, 0.18f, 0.2f, 0.09f, 0.08f, 0.07f, 0.06f});
  // The firing of alternate cylinders gives the beat at half the fundamental.
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The gain runs from 0.75 to 1.25. With 35 whole cycles in the one-second loop it ends where
    // it began; a fractional rate would make a step at the repeat.
    out[i] *= static_cast<float>(1.0 + 0.25 * std::sin(kTau * 35.0 * t));
  }
  engine::Random random(11);
  const Samples rumble = noise_loop(seconds, rate, random, Biquad(Biquad::Kind::LowPass, 900.0, 0.7, rate));
  // The rumble comes in puffs, one per firing.
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The fourth power narrows the raised cosine into short pulses: 1 at the crest, 0.0625 a
    // quarter cycle later and 0 at half a cycle. At 22050 Hz one puff spans 315 samples.
    const double puff = std::pow(0.5 + 0.5 * std::cos(kTau * 70.0 * t), 4.0);
    out[i] += static_cast<float>(rumble[i] * 0.9 * puff);
  }
  // The level is set after the last layer is in, so the factors above matter only relative to one
  // another. No fade follows, since a fade would be heard as a dip at each repeat.
  normalize(out, 0.8f);
  return out;
}

Samples nitro(int rate) {
  const double seconds = 1.0;
  engine::Random random(12);
  Samples out(sample_count(seconds, rate));
  // The three noise layers draw in turn from one generator, so swapping or adding a layer changes
  // those after it. The wobble's 12 cycles fit the one-second loop exactly.
  mix_wobbled(out, noise_loop(seconds, rate, random, Biquad(Biquad::Kind::BandPass, 1200.0, 0.5, rate)), 1.0f, 12.0,
              0.12, rate);
  mix(out, noise_loop(seconds, rate, random, Biquad(Biquad::Kind::LowPass, 160.0, 0.8, rate)), 0, 1.4f);
  mix(out, noise_loop(seconds, rate, random, Biquad(Biquad::Kind::HighPass, 4500.0, 0.7, rate)), 0, 0.25f);
  mix(out, vibrato_tone(880.0, 6.0, 2.0, seconds, rate), 0, 0.05f);
  normalize(out, 0.75f);
  return out;
}

Samples skid(int rate) {
  const double seconds = 1.0;
  engine::Random random(13);
  Samples out(sample_count(seconds, rate));
  mix_wobbled(out, vibrato_tone(1250.0, 9.0, 3.0, seconds, rate), 0.6f, 4.0, 0.15, rate);
  // Doubling both the frequency and the depth keeps this tone exactly one octave above the first
  // through the whole vibrato, as its phase is always twice the other's.
  mix_wobbled(out, vibrato_tone(2500.0, 9.0, 6.0, seconds, rate), 0.2f, 4.0, 0.15, rate);
  mix(out, noise_loop(seconds, rate, random, Biquad(Biquad::Kind::BandPass, 2500.0, 1.5, rate)), 0, 0.9f);
  normalize(out, 0.7f);
  return out;
}

Samples crash(int rate) {
  engine::Random random(14);
  Samples out = silence(0.8, rate);
  // The bang: noise that darkens quickly.
  Samples bang = noise(sample_count(0.6, rate), random);
  Biquad dark(Biquad::Kind::LowPass, 6000.0, 0.9, rate);
  for (size_t i = 0; i < bang.size(); ++i) {
    // The cutoff starts at 6000 Hz and sinks towards 400; after 1/8 second it is 400 + 5600 / e,
    // about 2460 Hz. Retuning each 32 samples, about 1.5 ms at 22050 Hz, avoids recomputing the
    // filter for each sample.
    if (i % 32 == 0) dark.tune(400.0 + 5600.0 * std::exp(-static_cast<double>(i) / rate * 8.0));
    bang[i] = dark.process(bang[i]);
  }
  envelope(bang, rate, 0.001, 0.12, 0.03);
  put(out, bang, 0.0, rate, 1.0f);
  Samples thump = chirp(90.0, 40.0, 0.3, rate);
  envelope(thump, rate, 0.002, 0.12, 0.03);
  put(out, thump, 0.0, rate, 0.8f);
  put(out, metal({437.0, 1011.0, 1533.0, 2270.0}, 0.6, 0.2, rate), 0.005, rate, 0.3f);
  // Bits that fall off after the hit.
  for (const double at : {0.14, 0.23, 0.31, 0.42}) {
    Samples bit = noise(sample_count(0.03, rate), random);
    // A new filter for each bit means no ringing carries over from the one before. Its centre is
    // drawn after the bit's noise, from the same generator, so the four bits differ in colour.
    Biquad(Biquad::Kind::BandPass, 3000.0 + 2000.0 * random.value(), 2.0, rate).process(bit);
    envelope(bit, rate, 0.0005, 0.008, 0.005);
    put(out, bit, at, rate, 0.35f);
  }
  normalize(out, 0.85f);
  fade_out(out, sample_count(0.03, rate));
  return out;
}

// A two-note coin chime; `shift` transposes it in semitones.
Samples coin_chime(double shift, int rate) {
  // The second note starts at 0.075 s, 5 ms before the first ends, and finishes at 0.355 s, just
  // inside the buffer. The level is left alone here because callers overlap several chimes and
  // normalize the sum.
  Samples out = silence(0.36, rate);
  // Only the odd harmonics sound, which gives the hollow colour of a square wave.
  const std::vector<float> squareish{1.0f, 0.0f, 0.3f, 0.0f, 0.15f};
  Samples first = harmonic_tone(note_hz(83 + shift), 0.08, rate, squareish);
  envelope(first, rate, 0.001, 0.0, 0.006);
  Samples second = harmonic_tone(note_hz(88 + shift), 0.28, rate, squareish);
  envelope(second, rate, 0.001, 0.09, 0.02);
  put(out, first, 0.0, rate, 1.0f);
  put(out, second, 0.075, rate, 1.0f);
  return out;
}

Samples coin(int rate) {
  Samples out = coin_chime(0, rate);
  normalize(out, 0.7f);
  return out;
}

// Bell notes `notes` (MIDI) struck one after another every `spacing` seconds.
Samples bell_run(const std::vector<double>& notes, double spacing, double ring, double seconds, int rate,
                 double brightness) {
  // `seconds` should cover the last strike and its ring: `spacing` × (count - 1) + `ring`. For the
  // diamond that is 0.06 × 3 + 0.36 = 0.54 s in a 0.56 s buffer.
  Samples out = silence(seconds, rate);
  for (size_t n = 0; n < notes.size(); ++n) {
    put(out, bell_note(note_hz(notes[n]), ring, rate, brightness), spacing * static_cast<double>(n), rate, 1.0f);
  }
  return out;
}

Samples diamond(int rate) {
  Samples out = bell_run({88, 92, 95, 100}, 0.06, 0.36, 0.56, rate, 0.6);
  engine::Random random(15);
  for (const double at : {0.05, 0.16, 0.27}) {
    Samples sparkle = noise(sample_count(0.04, rate), random);
    // A band centred on 7000 Hz needs a sample rate above 14000, so this sound could not be
    // rendered at the wheel's rate.
    Biquad(Biquad::Kind::BandPass, 7000.0, 3.0, rate).process(sparkle);
    envelope(sparkle, rate, 0.001, 0.01, 0.01);
    put(out, sparkle, at, rate, 0.6f);
  }
  normalize(out, 0.7f);
  return out;
}

Samples star(int rate) {
  Samples out = silence(0.45, rate);
  Samples sweep = chirp(900.0, 1800.0, 0.08, rate);
  envelope(sweep, rate, 0.002, 0.0, 0.02);
  put(out, sweep, 0.0, rate, 0.5f);
  // The bell enters 20 ms before the rising octave sweep ends, so there is no gap between them,
  // and it rings out at 0.44 s of 0.45.
  put(out, bell_note(note_hz(96), 0.38, rate, 0.8), 0.06, rate, 1.0f);
  normalize(out, 0.75f);
  return out;
}

Samples crown(int rate) {
  Samples out = silence(0.8, rate);
  // A short G major chord leads to a long C major one, the step from dominant to tonic that sounds
  // like an arrival. The second starts at 0.14 s, 10 ms after the first stops, and ends at 0.76 s.
  for (const int n : {67, 71, 74}) put(out, brass_note(note_hz(n), 0.13, rate), 0.0, rate, 1.0f);
  for (const int n : {72, 76, 79, 84}) put(out, brass_note(note_hz(n), 0.62, rate), 0.14, rate, 1.0f);
  put(out, bell_note(note_hz(96), 0.5, rate, 0.6), 0.14, rate, 0.8f);
  normalize(out, 0.8f);
  return out;
}

Samples tick(int rate) {
  Samples out = harmonic_tone(2600.0, 0.06, rate, {1.0f, 0.4f});
  envelope(out, rate, 0.0005, 0.008, 0.01);
  normalize(out, 0.6f);
  return out;
}

// --- menu ---

Samples click(int rate) {
  Samples out = chirp(2000.0, 900.0, 0.05, rate);
  envelope(out, rate, 0.0005, 0.01, 0.01);
  normalize(out, 0.5f);
  return out;
}

// The wheel turns for 10 s on the smootherstep curve of its spin, about five and a half
// turns; each of its 15 sectors passing the pointer knocks once.
Samples wheel_spin(int rate) {
  const double spin = 10.0;
  const double turn_degrees = 1980.0;
  engine::Random random(16);
  Samples out = silence(spin + 0.3, rate);
  const auto eased = [](double t) { return t * t * t * (t * (6.0 * t - 15.0) + 10.0); };
  // 1980 / 24 is 82.5, so 82 knocks are made and the last half sector makes none. They crowd
  // together in the middle of the spin: the first falls at about 1.1 s and the last at about 9.1
  // s.
  for (int k = 1; k * 24.0 <= turn_degrees; ++k) {
    // The time at which the wheel has turned k sectors (the curve rises, so bisect).
    const double goal = k * 24.0 / turn_degrees;
    double low = 0.0;
    double high = 1.0;
    // The loop keeps eased(low) < goal <= eased(high), which holds at the start because the curve
    // runs from 0 to 1. Forty halvings narrow the time to far less than one sample.
    for (int i = 0; i < 40; ++i) {
      const double middle = (low + high) / 2;
      if (eased(middle) < goal) {
        low = middle;
      } else {
        high = middle;
      }
    }
    Samples knock = noise(sample_count(0.03, rate), random);
    Biquad(Biquad::Kind::BandPass, 2200.0, 2.0, rate).process(knock);
    // The tone is mixed in before the envelope so that it dies away together with the noise.
    mix(knock, harmonic_tone(1400.0, 0.03, rate, {1.0f}), 0, 0.5f);
    envelope(knock, rate, 0.0005, 0.006, 0.01);
    put(out, knock, low * spin, rate, 0.8f + 0.2f * random.value());
  }
  // The rim's whirr follows the wheel's speed.
  Samples whirr = noise(out.size(), random);
  Biquad(Biquad::Kind::LowPass, 500.0, 0.7, rate).process(whirr);
  for (size_t i = 0; i < whirr.size(); ++i) {
    // Holding the time at 1 after the spin makes the factor below zero, so the whirr is silent
    // during the extra 0.3 s.
    const double t = std::min(1.0, static_cast<double>(i) / rate / spin);
    // 30t²(1 - t)² is the derivative of the easing curve above, that is, the wheel's speed. It is
    // zero at both ends and peaks at 1.875 halfway, where the gain becomes 0.375. A change to the
    // curve needs a matching change here.
    whirr[i] *= static_cast<float>(30.0 * t * t * (1.0 - t) * (1.0 - t) * 0.2);
  }
  mix(out, whirr, 0, 1.0f);
  Samples stop = harmonic_tone(600.0, 0.2, rate, {1.0f, 0.5f, 0.2f});
  envelope(stop, rate, 0.001, 0.04, 0.03);
  put(out, stop, spin, rate, 0.6f);
  normalize(out, 0.75f);
  fade_out(out, sample_count(0.02, rate));
  return out;
}

Samples prize_nitro(int rate) {
  engine::Random random(17);
  Samples out = silence(0.9, rate);
  Samples whoosh = noise(sample_count(0.55, rate), random);
  Biquad band(Biquad::Kind::BandPass, 400.0, 1.2, rate);
  for (size_t i = 0; i < whoosh.size(); ++i) {
    // The band's centre climbs tenfold, from 400 towards 4000 Hz, by equal musical steps: halfway
    // it is at about 1265 Hz.
    if (i % 32 == 0) band.tune(400.0 * std::pow(10.0, static_cast<double>(i) / whoosh.size()));
    // Half a sine cycle lifts the gain from 0 to 1 and back, so the whoosh needs no separate
    // envelope.
    whoosh[i] = band.process(whoosh[i]) * static_cast<float>(std::sin(kTau / 2 * i / whoosh.size()));
  }
  put(out, whoosh, 0.0, rate, 1.0f);
  for (const int n : {84, 91}) put(out, bell_note(note_hz(n), 0.42, rate, 0.7), 0.45, rate, 0.35f);
  normalize(out, 0.8f);
  return out;
}

Samples prize_cash(int rate) {
  Samples out = silence(0.8, rate);
  const double shifts[] = {0, 2, 0, 4, 7};
  // Chimes last 0.36 s but start 0.1 s apart, so they overlap; normalizing only the sum keeps them
  // equally loud. The last ends at 0.76 s.
  for (size_t i = 0; i < 5; ++i) put(out, coin_chime(shifts[i], rate), 0.1 * static_cast<double>(i), rate, 1.0f);
  normalize(out, 0.75f);
  return out;
}

Samples prize_gems(int rate) {
  Samples out = bell_run({76, 80, 83, 88, 92, 95}, 0.06, 0.4, 0.8, rate, 0.6);
  normalize(out, 0.75f);
  return out;
}

// The sad slide of an empty sector.
Samples prize_empty(int rate) {
  Samples out = silence(0.95, rate);
  const int notes[] = {67, 66, 65};
  for (size_t i = 0; i < 3; ++i)
    put(out, brass_note(note_hz(notes[i]), 0.2, rate), 0.18 * static_cast<double>(i), rate, 1.0f);
  Samples last = vibrato_tone(note_hz(64), 6.0, 0.6, 0.4, rate);
  envelope(last, rate, 0.02, 0.25, 0.05);
  // The held note, one semitone below the third, comes in at 3 × 0.18 s, where a fourth short note
  // would have started, and ends at 0.94 s.
  put(out, last, 0.54, rate, 0.6f);
  normalize(out, 0.75f);
  return out;
}

Samples prize_parts(int rate) {
  Samples out = silence(0.9, rate);
  for (int i = 0; i < 3; ++i) put(out, metal({600.0, 1420.0, 2210.0}, 0.07, 0.02, rate), 0.08 * i, rate, 0.7f);
  // The chord waits until 0.3 s, after the third clank has ended at 0.23 s, and stops at 0.85 s.
  for (const int n : {72, 76, 79}) put(out, brass_note(note_hz(n), 0.55, rate), 0.3, rate, 1.0f);
  normalize(out, 0.8f);
  return out;
}

Samples daily_cash(int rate) {
  Samples out = silence(1.0, rate);
  const int notes[] = {72, 76, 79, 84};
  for (size_t i = 0; i < 4; ++i)
    put(out, pluck_note(note_hz(notes[i]), 0.3, rate), 0.08 * static_cast<double>(i), rate, 1.0f);
  for (int i = 0; i < 3; ++i) put(out, coin_chime(i * 2.0, rate), 0.36 + 0.1 * i, rate, 0.7f);
  normalize(out, 0.8f);
  return out;
}

Samples daily_gems(int rate) {
  Samples out = bell_run({76, 80, 83, 88}, 0.08, 0.45, 1.0, rate, 0.7);
  // The second, higher run starts while the first still rings and is placed as one block: 0.36 +
  // 0.6 = 0.96 s, inside the one-second buffer.
  mix(out, bell_run({95, 100, 104}, 0.05, 0.3, 0.6, rate, 0.4), sample_count(0.36, rate), 0.6f);
  normalize(out, 0.8f);
  return out;
}

// --- music ---

Song race_music_1() {
  // The song functions only fill in data; render_song makes the sound. Fields not set here keep
  // the defaults of Song, and the sample rate is filled in later by song(). The drum patterns in
  // these songs have 16 characters, the other patterns 16 or 8.
  Song song;
  song.bpm = 140;
  song.chords = {minor(57), major(53), major(60), major(55)};  // Am F C G
  song.kick = "x...x...x...x...";
  song.snare = "....x.......x...";
  song.hat = "o.x.o.x.o.x.o.xo";
  song.bass = "0-0.0-3.";
  song.arp = "0.1.2.3.2.1.2.1.";
  song.seed = 21;
  return song;
}

Song race_music_2() {
  Song song;
  song.bpm = 150;
  song.chords = {minor(52), major(48), major(55), major(50)};  // Em C G D
  song.kick = "x..x..x...x..x..";
  song.snare = "....x.......x..o";
  song.hat = "x.o.x.o.x.o.x.oo";
  song.bass = "0..0..0.3..0..2.";
  song.arp = "4.2.0.2.4-5.4.2.";
  song.seed = 22;
  return song;
}

Song race_music_3() {
  Song song;
  song.bpm = 132;
  song.chords = {major(62), major(55), minor(59), major(57)};  // D G Bm A
  song.kick = "x.....x.x.......";
  song.snare = "....x.......x...";
  song.hat = "xoxoxoxoxoxoxoxo";
  song.bass = "0.30.0..30.0.2.3";
  song.arp = "..2...3...2.1...";
  song.stab = "..0...0...0...0.";
  song.hat_level = 0.12f;
  song.seed = 23;
  return song;
}

Song race_music_4() {
  Song song;
  song.bpm = 160;
  song.chords = {minor(48), major(56), major(58), major(55)};  // Cm Ab Bb G
  song.kick = "x...x...x...x.x.";
  song.snare = "....x.......x...";
  song.hat = "..x...x...x...x.";
  song.bass = "00000000";
  song.arp = "0123432101234321";
  song.arp_level = 0.2f;
  song.seed = 24;
  return song;
}

Song menu_music() {
  Song song;
  // The snare is not assigned in this song, so it stays at its default.
  song.bpm = 100;
  song.chords = {major(53), minor(50), major(58), major(60)};  // F Dm Bb C
  song.kick = "x.......x.......";
  song.hat = "..o...o...o...o.";
  song.bass = "0-----..0---2-..";
  song.arp = "0...2...1...3.2.";
  song.stab = "0-------";
  song.lead = Lead::Bell;
  song.kick_level = 0.5f;
  song.hat_level = 0.1f;
  song.arp_level = 0.3f;
  song.stab_level = 0.08f;
  song.seed = 25;
  return song;
}

Song result_music() {
  Song song;
  song.bpm = 120;
  song.chords = {major(60), major(53), major(55), major(60)};  // C F G C
  song.kick = "x...x...x...x...";
  song.snare = "....x.......x...";
  song.hat = "o.o.o.o.o.o.o.o.";
  song.bass = "0...0.2.";
  song.arp = "2-3-4---";
  song.stab = "..0...0.";
  song.lead = Lead::Brass;
  song.arp_level = 0.22f;
  song.seed = 26;
  return song;
}

// One row of the clip table. `loop` is only passed on to the clip and does not alter the
// rendering, so a function marked as looping must itself produce ends that meet.
struct Recipe {
  std::string_view name;                  // the clip's name
  int rate;                               // samples per second
  bool loop;                              // repeats without a seam
  std::function<Samples(int rate)> make;  // synthesises it at `rate`
};

// A music recipe as a clip recipe.
std::function<Samples(int rate)> song(Song (*recipe)()) {
  // The lambda holds just the function pointer and builds a new Song on each call, so setting the
  // rate touches no shared state.
  return [recipe](int rate) {
    Song made = recipe();
    made.rate = rate;
    return render_song(made, 0.8f);
  };
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The row order is the order of both make_clips and clip_names, which lets their results be
// matched by index.
const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> table = {
      {"engine_loop", kEffectRate, true, engine_loop},
      {"nitro", kEffectRate, true, nitro},
      {"skid", kEffectRate, true, skid},
      {"crash", kEffectRate, false, crash},
      {"coin", kEffectRate, false, coin},
      {"diamond", kEffectRate, false, diamond},
      {"star", kEffectRate, false, star},
      {"crown", kEffectRate, false, crown},
      {"tick", kEffectRate, false, tick},
      {"race_music_1", kMusicRate, true, song(race_music_1)},
      {"race_music_2", kMusicRate, true, song(race_music_2)},
      {"race_music_3", kMusicRate, true, song(race_music_3)},
      {"race_music_4", kMusicRate, true, song(race_music_4)},
      {"result_music", kMusicRate, true, song(result_music)},
      {"menu_music", kMusicRate, true, song(menu_music)},
      {"click", kEffectRate, false, click},
      {"wheel_spin", kWheelRate, false, wheel_spin},
      {"prize_nitro", kMusicRate, false, prize_nitro},
      {"prize_cash", kMusicRate, false, prize_cash},
      {"prize_gems", kMusicRate, false, prize_gems},
      {"prize_empty", kMusicRate, false, prize_empty},
      {"prize_parts", kMusicRate, false, prize_parts},
      {"daily_cash", kMusicRate, false, daily_cash},
      {"daily_gems", kMusicRate, false, daily_gems},
  };
  return table;
}

std::vector<int16_t> to_pcm(const Samples& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamping before scaling keeps the value within ±32767, so the narrowing cast cannot
    // overflow. The scale is symmetric: -1 becomes -32767, and 0.5 gives 16383.5, which rounds to
    // 16384.
    const long value = std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    pcm[i] = static_cast<int16_t>(value);
  }
  return pcm;
}

}  // namespace

// Renders the whole table anew on each call and caches nothing. The clips own their names and
// samples.
std::vector<Clip> make_clips() {
  std::vector<Clip> clips;
  for (const Recipe& recipe : recipes()) {
    clips.push_back({std::string(recipe.name), recipe.rate, recipe.loop, to_pcm(recipe.make(recipe.rate))});
  }
  return clips;
}

// The views point at the string literals in the table, so they outlive the returned vector.
std::vector<std::string_view> clip_names() {
  std::vector<std::string_view> names;
  for (const Recipe& recipe : recipes()) names.push_back(recipe.name);
  return names;
}

}  // namespace audio_gen
