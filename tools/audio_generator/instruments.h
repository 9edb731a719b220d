#pragma once
// The generator's instruments: each renders one note or hit as a buffer that starts and ends on
// silence, ready to be mixed into a clip or a music loop.

#include "audio_generator/synth.h"

namespace engine {
class Random;
}

namespace audio_gen {

// Plucked bass with a saw-like spectrum whose upper harmonics fade first.
Samples bass_note(double hz, double seconds, int rate);
// Square-like lead that decays quickly (arpeggios).
Samples pluck_note(double hz, double seconds, int rate);
// Soft chord tone with a slow attack (pads and stabs).
Samples pad_note(double hz, double seconds, int rate);
// Frequency-modulated bell: bright strike, long ring.
Samples bell_note(double hz, double seconds, int rate, double brightness = 1.0);
// Brassy tone whose brightness swells with the attack (fanfares).
Samples brass_note(double hz, double seconds, int rate);

// Drum hits.
Samples kick(int rate);
Samples snare(int rate, engine::Random& random);
Samples hat(int rate, engine::Random& random, double seconds = 0.04);

}  // namespace audio_gen
