#pragma once
// The racing kit's sound manager: plays a clip at a place in the world, once or in a loop, and
// hands back the audio source that plays it, so that the caller can change its volume and pitch
// (the engine sound follows the car's speed) or stop it.
//
// Each sound plays on an object of its own, made at the root of the manager's scene, so hiding
// the manager's holder does not silence sounds already playing; they go with the scene.
// - A one-shot given back to the manager (the crash sound) plays on a pooled object. When every
//   pooled voice is busy, the one started longest ago is taken over: a burst of crashes never
//   grows the scene without bound. The caller must not keep such a source beyond this frame.
// - A loop, or a one-shot the caller keeps, gets an object that the manager never reuses; the
//   caller stops it, and destroys its object when done with it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class AudioSource;
}

namespace kit {

class SoundManager : public engine::Behaviour {
 public:
  float volume = 1.0f;            // volume each new sound starts with
  size_t max_pooled_voices = 16;  // one-shots playing at once before the oldest is taken over

  std::string_view type_name() const override { return "SoundManager"; }

  // Plays `clip` once at `position`. With `return_to_pool` the source goes back to the pool
  // when it has played out (the caller only fires and forgets); without it the caller keeps it.
  // Empty when `clip` is empty (there is nothing to play) or the manager is not in a scene.
  engine::Handle<engine::AudioSource> play_sound(const std::string& clip, engine::Vec3 position,
                                                 bool return_to_pool = true);
  // Plays `clip` in a loop at `position` until the caller stops it.
  engine::Handle<engine::AudioSource> play_loop(const std::string& clip, engine::Vec3 position);

  // Pooled voices made so far (alive), for tests and diagnostics.
  size_t pooled_voice_count() const;

 protected:
  void on_destroy() override;

 private:
  struct Voice {
    engine::Handle<engine::AudioSource> source;  // the pooled source
    uint64_t started = 0;                        // start order, to find the oldest
  };

  // A pooled source for a new one-shot: an idle one, a new one, or the oldest playing one.
  engine::AudioSource* pooled_source();
  // A new object with a source of its own, named after what it plays.
  engine::AudioSource& new_source(std::string_view name);
  // Puts `source` at `position` and starts `clip` on it.
  void start(engine::AudioSource& source, const std::string& clip, engine::Vec3 position, bool loop);

  std::vector<Voice> voices_;  // pooled one-shot voices, in the order made
  uint64_t starts_ = 0;        // one-shots started on the pool so far
};

}  // namespace kit
