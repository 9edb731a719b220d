#pragma once
// Drawing settings of a whole scene, which the game sets and the renderer reads: the sky
// material (the race picks one per level group, for the time of day) and the level's theme
// (where the race is: the haze at the horizon, the fog, the ground's pattern). They sit on one object of the scene,
// made when first asked for, so they go with the scene like everything else in it.
//
// How much each frame may cost (the player's graphics choice) holds for the whole run: it sits on
// the settings of the persistent scene, so every scene after the choice is drawn the same way.

#include <string>
#include <string_view>

#include "engine/behaviour.h"

namespace engine {

class Engine;
class Scene;

// How the renderer spends its time on a frame.
struct DrawQuality {
  // The world is drawn at this share of the window's width and height, then stretched over the
  // window (the interface is always drawn at the window's own size); 0.25 to 1.
  float render_scale = 1.0f;
  bool camera_effects = true;  // the main camera's radial blur, speed lines and white flash
  // The nitro's streaks are worked out at this share of the window's width and height and laid
  // over the sharp picture: 0.25 to 0.5 (finer streaks cost four times as much per halving).
  float blur_scale = 0.25f;
  int samples = 0;  // smoothed edges of the world: 0 none, 4 for 4x multisampling
  // Share of each effect's particles that are made (smoke, dust, sparks, confetti), 0.1 to 1;
  // with fewer, each cloud puff is a little denser, so the smoke reads much the same. A cloud
  // close to the camera costs its whole area in every puff.
  float particles = 1.0f;
  constexpr bool operator==(const DrawQuality&) const = default;
};

class RenderSettings : public Component {
 public:
  std::string skybox;   // sky material name from the scene's assets; empty: the default sky
  std::string theme;    // the surroundings the level file names (city, desert, ...): the air and ground under the sky
  // How much the ground mirrors what stands on it, 0..1 (a polished showroom floor); 0 for a
  // level's ground, which mirrors nothing.
  float floor_reflection = 0.0f;
  DrawQuality quality;  // read from the persistent scene's settings only (see draw_quality)
};

// The settings of `scene`: those on its root object "RenderSettings", made there (shown) when
// the scene has none yet.
RenderSettings& render_settings(Scene& scene);

// The quality the whole run is drawn with, for the game to set: on the persistent scene's settings.
DrawQuality& draw_quality(Engine& engine);
// The same for the renderer, which only reads: the defaults when none has been set.
DrawQuality current_draw_quality(Engine& engine);

}  // namespace engine
