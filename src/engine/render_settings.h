#pragma once
// Drawing settings of a whole scene, which the game sets and the renderer reads: the sky
// material (the race picks one per level group). They sit on one object of the scene, made
// when first asked for, so they go with the scene like everything else in it.

#include <string>
#include <string_view>

#include "engine/behaviour.h"

namespace engine {

class Scene;

class RenderSettings : public Component {
 public:
  std::string skybox;  // sky material name from the scene's assets; empty: the default sky
};

// The settings of `scene`: those on its root object "RenderSettings", made there (shown) when
// the scene has none yet.
RenderSettings& render_settings(Scene& scene);

}  // namespace engine
