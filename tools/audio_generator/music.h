#pragma once
// A tiny step sequencer for the game's music loops. A song is a chord progression and a few
// step patterns (drums, bass, arpeggio, chords) over a whole number of sixteenth-note steps;
// notes that ring past the loop's end are wrapped to its start, so the loop has no seam.

#include <string>
#include <vector>

#include "audio_generator/synth.h"

namespace audio_gen {

// A chord: its root (a MIDI note) and the intervals of its tones above the root.
struct Chord {
  int root = 60;                        // MIDI note of the root
  std::vector<int> intervals{0, 4, 7};  // semitones above the root, lowest first
  // Tone `index` counted upwards through the chord (index 3 of a triad is the root an octave
  // up).
  int tone(int index) const;
};

inline Chord major(int root) { return {root, {0, 4, 7}}; }
inline Chord minor(int root) { return {root, {0, 3, 7}}; }

// Which instrument plays the arpeggio pattern.
enum class Lead { Pluck, Bell, Brass };

struct Song {
  int rate = 16000;           // samples per second
  double bpm = 120.0;         // beats per minute; a beat is four steps
  int steps = 32;             // loop length in sixteenth-note steps
  int chord_steps = 8;        // steps each chord lasts
  std::vector<Chord> chords;  // the progression, repeated to fill the loop
  // Step patterns, repeated to fill the loop. Drums: 'x' a hit, 'o' a soft hit, '.' none.
  std::string kick;
  std::string snare;
  std::string hat;
  // Tone patterns: a digit is a chord tone index (see Chord::tone), '-' holds the previous
  // note one more step, '.' is a rest.
  std::string bass;         // two octaves below the chord
  std::string arp;          // one octave above the chord
  std::string stab;         // the whole chord at once, at the chord's pitch
  Lead lead = Lead::Pluck;  // instrument of `arp`
  float kick_level = 0.9f;  // mix levels of the parts
  float snare_level = 0.45f;
  float hat_level = 0.16f;
  float bass_level = 0.42f;
  float arp_level = 0.24f;
  float stab_level = 0.12f;
  unsigned seed = 1;  // seed of the drums' noise
};

// Renders one seamless loop of `song`, normalised to `peak_level`.
Samples render_song(const Song& song, float peak_level);

// Samples in one step of `song` (whole, so every step starts on a sample).
size_t step_samples(const Song& song);

}  // namespace audio_gen
