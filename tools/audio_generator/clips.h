#pragma once
// Every sound clip of the game, synthesised. The generator writes them to data/audio/ as
// <name>.wav; a scene names a clip by that name on its audio sources (`AudioSource::set_clip`).
//
// Race: "engine_loop" (the car's engine; its pitch follows the car's speed), "nitro", "skid",
// "crash", "coin", "diamond", "star", "crown", "tick", "race_music_1" to "race_music_4" and
// "result_music".
// Menu: "menu_music", "click" (the menu's sound source), "wheel_spin" (one spin of the fortune
// wheel, as long as the spin), the wheel's prize sounds "prize_nitro", "prize_cash",
// "prize_gems", "prize_empty" and "prize_parts" (in the order of the wheel's prize-sound list),
// and the daily prize sounds "daily_cash" and "daily_gems".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace audio_gen {

struct Clip {
  std::string name;              // file stem under data/audio/, the clip's name in scenes
  int sample_rate = 22050;       // samples per second
  bool loop = false;             // made to repeat without a seam
  std::vector<int16_t> samples;  // 16-bit mono
  double seconds() const { return static_cast<double>(samples.size()) / sample_rate; }
};

// Every clip, in a fixed order; the same on every run.
std::vector<Clip> make_clips();

// The names of make_clips(), in the same order, without synthesising anything.
std::vector<std::string_view> clip_names();

}  // namespace audio_gen
