#pragma once
// The coin and diamond pickup sounds, played when the scene asks for them.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class AudioSource;
}

namespace vortelo {

class coinDimondHit : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "coinDimondHit"; }
  const engine::Operations& operations() const override;

  engine::Handle<engine::AudioSource> coinHit;    // the coin sound
  engine::Handle<engine::AudioSource> dimondHit;  // the diamond sound

  void coin_hit();
  void dimond_hit();
};

}  // namespace vortelo
