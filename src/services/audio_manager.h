#pragma once
// The menu's music and sound volumes: two sliders from 0 to 1 whose values are kept under
// "menuMusic" and "menuAudio" and applied at once to the menu's music source, its sound source
// and the further sound sources of the menu (the daily prizes play entries 6 and 7). The race
// reads the same two values when it starts.

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace vortelo {

class AudioManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "AudioManager"; }
  const engine::Operations& operations() const override;
  const engine::Fields& fields() const override;

  // The menu's audio controller; set when it starts, empty once its scene is gone.
  static engine::Handle<AudioManager> instance;

  engine::Handle<engine::GameObject> MenuMusic;                // element with the music source
  engine::Handle<engine::GameObject> MenuAudio;                // element with the sound source
  engine::Handle<engine::GameObject> MusicSlider;              // element with the music slider, 0..1
  engine::Handle<engine::GameObject> AudioSlider;              // element with the sound slider, 0..1
  std::vector<engine::Handle<engine::AudioSource>> allAudios;  // further sound sources

  // The sliders moved: the volume follows at once and is kept.
  void ValueChangeMusic();
  void ValueChangeAudio();

 protected:
  void start() override;
};

}  // namespace vortelo
