#pragma once
// The world round a level's road, dressed for its theme: canyon walls along the road and mesas
// beyond, dunes and cacti in the desert, pools of water and reeds in the swamp, a skyline and
// street lights in the city, houses and street lights in a town, fields, barns and hay in the
// countryside, an arena's stands and floodlights, woods and hills in the wilderness. Looks only:
// nothing here has a collider, and everything stands off the road, so a race drives the same
// with or without it. Placed from the road itself with a generator seeded by the level number,
// the same every time the level is built.

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {
class GameObject;
class Log;
}  // namespace engine

namespace vortelo {

struct LevelData;

// One landmark placed: its kind (prop_<kind> model), its base on the ground, its heading
// (degrees about the up axis) and its size, metres.
struct Landmark {
  std::string kind;
  engine::Vec3 position;
  float heading = 0.0f;
  engine::Vec3 size;
};

// The landmarks for `level`'s theme, worked out from its road (no objects made).
std::vector<Landmark> theme_landmarks(const LevelData& level);

// Makes `landmarks` under `holder` (their models, and the pool of light under each street
// light and floodlight), none with a collider.
void add_landmarks(engine::GameObject& holder, const std::vector<Landmark>& landmarks, engine::Log& log);

// A pool of light on the ground at `position` (world), `width` by `length` metres, turned to
// `heading` degrees: lit in the evening and at night only.
engine::GameObject& add_light_pool(engine::GameObject& parent, engine::Vec3 position, float heading, float width,
                                   float length, engine::Color colour);

// How far `point` lies from the road's centre line, across the ground, metres.
float distance_to_road(const LevelData& level, engine::Vec3 point);

}  // namespace vortelo
