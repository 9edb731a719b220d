#pragma once
// Writing a level file: what the track generator commits to data/levels/ and what the tests
// read back to check that nothing is lost. The game itself only reads levels.

#include <string>

#include "scenes/level_data.h"

namespace vortelo {

// The JSON text of a level, the way the generator commits it: fixed key order, one record a
// line, numbers rounded (positions to centimetres, rotations to 4 decimals), so the same level
// gives the same bytes on every run and diffs stay readable.
std::string level_to_json(const LevelData& level);

}  // namespace vortelo
