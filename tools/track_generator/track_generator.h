#pragma once
// The track generator: builds the 21 levels from their designs (track_designs.cpp) and writes
// them as the JSON the race loads. Deterministic: the same designs give the same bytes.

#include <string>
#include <vector>

#include "engine/math.h"
#include "scenes/level_data.h"

namespace vortelo::tracks {

// What a level's designer chooses; the generator works out the rest.
struct LevelDesign {
  int number = 0;                     // 1..21
  std::string theme;                  // surroundings: props, obstacle looks
  std::vector<engine::Vec2> outline;  // control points (x, z) in driving order, any scale
  float lap_length = 0.0f;            // metres; the outline is scaled to it
  float road_width = 0.0f;            // metres
  int hurdles = 0;                    // obstacles, at the inside of bends first
  int ramps = 0;                      // ramps with jump triggers, on straights
  int speed_zone_pairs = 0;           // "speedPicker"/"speedDowner" pairs, on the longest straights
  int torque_zones = 0;               // loose cars in torque zones beside straights
};

// The 21 designs, level 1 first.
const std::vector<LevelDesign>& level_designs();

// How fast the opponents drive a level, and what that was derived from.
struct Pace {
  float reference_speed = 0.0f;  // maximum velocity of the car a player of this stage drives
  float clean_lap_time = 0.0f;   // seconds for a clean lap at the grip limit with that car
  float clean_race_time = 0.0f;  // the whole race from the grid, standing start included
  float factors[3] = {};         // opponents' race times as multiples of clean_race_time
};

// The pace model of level `number` (see track_generator.cpp for the reasoning).
float reference_speed(int level);
void pace_factors(int level, float factors[3]);

// Builds one level from its design.
LevelData build_level(const LevelDesign& design);
// The pace a built level's opponent speeds were derived from.
Pace level_pace(const LevelData& level);

// One file of data/levels/.
struct GeneratedFile {
  std::string name;  // "level07.json"
  std::string text;  // its contents
};

// All 21 levels as the files the generator writes.
std::vector<GeneratedFile> generate_level_files();

}  // namespace vortelo::tracks
