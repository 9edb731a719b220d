#include "audio_generator/music.h"

#include <cmath>

#include "audio_generator/instruments.h"
#include "engine/random.h"

namespace audio_gen {

int Chord::tone(int index) const {
  const int count = static_cast<int>(intervals.size());
  return root + intervals[static_cast<size_t>(index % count)] + 12 * (index / count);
}

size_t step_samples(const Song& song) { return static_cast<size_t>(std::lround(song.rate * 60.0 / song.bpm / 4.0)); }

namespace {

// The pattern's symbol at `step`, '.' for an empty pattern.
char at(const std::string& pattern, int step) {
  return pattern.empty() ? '.' : pattern[static_cast<size_t>(step) % pattern.size()];
}

// Steps the note starting at `step` lasts: one, plus one for each '-' after it.
int held_steps(const std::string& pattern, int step, int total) {
  int length = 1;
  while (length < total && at(pattern, step + length) == '-') ++length;
  return length;
}

void play_drums(const Song& song, Samples& loop, engine::Random& random) {
  const size_t step = step_samples(song);
  for (int s = 0; s < song.steps; ++s) {
    const size_t start = static_cast<size_t>(s) * step;
    const auto hit = [&](char symbol, const Samples& sound, float level) {
      if (symbol == 'x') mix(loop, sound, start, level, true);
      if (symbol == 'o') mix(loop, sound, start, level * 0.5f, true);
    };
    if (at(song.kick, s) != '.') hit(at(song.kick, s), kick(song.rate), song.kick_level);
    if (at(song.snare, s) != '.') hit(at(song.snare, s), snare(song.rate, random), song.snare_level);
    if (at(song.hat, s) != '.') hit(at(song.hat, s), hat(song.rate, random), song.hat_level);
  }
}

// Plays a tone pattern: each digit starts a note of `instrument` at the chord tone it names,
// `octave` octaves from the chord.
template <class Instrument>
void play_tones(const Song& song, const std::string& pattern, int octave, float level, Samples& loop,
                const Instrument& instrument) {
  const size_t step = step_samples(song);
  for (int s = 0; s < song.steps; ++s) {
    const char symbol = at(pattern, s);
    if (symbol < '0' || symbol > '9') continue;
    const Chord& chord = song.chords[static_cast<size_t>(s / song.chord_steps) % song.chords.size()];
    const double hz = note_hz(chord.tone(symbol - '0') + 12 * octave);
    // A note rings a little past its last step: plucks and bells die away by themselves.
    const double seconds = (held_steps(pattern, s, song.steps) * static_cast<double>(step)) / song.rate + 0.12;
    mix(loop, instrument(hz, seconds, song.rate), static_cast<size_t>(s) * step, level, true);
  }
}

}  // namespace

Samples render_song(const Song& song, float peak_level) {
  Samples loop(step_samples(song) * static_cast<size_t>(song.steps));
  if (song.chords.empty()) return loop;
  engine::Random random(song.seed);
  play_drums(song, loop, random);
  play_tones(song, song.bass, -2, song.bass_level, loop, bass_note);
  switch (song.lead) {
    case Lead::Pluck: play_tones(song, song.arp, 1, song.arp_level, loop, pluck_note); break;
    case Lead::Bell:
      play_tones(song, song.arp, 1, song.arp_level, loop,
                 [](double hz, double seconds, int rate) { return bell_note(hz, seconds + 0.4, rate); });
      break;
    case Lead::Brass: play_tones(song, song.arp, 0, song.arp_level, loop, brass_note); break;
  }
  // A chord stab is the three (or more) chord tones together.
  const size_t step = step_samples(song);
  for (int s = 0; s < song.steps; ++s) {
    const char symbol = at(song.stab, s);
    if (symbol < '0' || symbol > '9') continue;
    const Chord& chord = song.chords[static_cast<size_t>(s / song.chord_steps) % song.chords.size()];
    const double seconds = (held_steps(song.stab, s, song.steps) * static_cast<double>(step)) / song.rate;
    for (size_t t = 0; t < chord.intervals.size(); ++t) {
      const double hz = note_hz(chord.tone(static_cast<int>(t) + (symbol - '0')));
      mix(loop, pad_note(hz, seconds, song.rate), static_cast<size_t>(s) * step, song.stab_level, true);
    }
  }
  normalize(loop, peak_level);
  return loop;
}

}  // namespace audio_gen
