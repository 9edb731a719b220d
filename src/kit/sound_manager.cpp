#include "kit/sound_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace kit {

engine::Handle<engine::AudioSource> SoundManager::play_sound(const std::string& clip, engine::Vec3 position,
                                                             bool return_to_pool) {
  if (clip.empty() || game_object() == nullptr) return {};
  engine::AudioSource* source = return_to_pool ? pooled_source() : &new_source("Sound " + clip);
  if (source == nullptr) return {};
  start(*source, clip, position, false);
  if (return_to_pool) {
    auto voice = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.get() == source; });
    if (voice != voices_.end()) voice->started = ++starts_;
  }
  return source;
}

engine::Handle<engine::AudioSource> SoundManager::play_loop(const std::string& clip, engine::Vec3 position) {
  if (clip.empty() || game_object() == nullptr) return {};
  engine::AudioSource& source = new_source("Loop " + clip);
  start(source, clip, position, true);
  return &source;
}

size_t SoundManager::pooled_voice_count() const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return bool(v.source); }));
}

void SoundManager::on_destroy() {
  // The pool is the manager's own; sources handed to callers are theirs and stay.
  for (const Voice& voice : voices_) {
    if (engine::AudioSource* source = voice.source.get()) {
      if (engine::GameObject* object = source->game_object()) engine().destroy(*object);
    }
  }
  voices_.clear();
}

engine::AudioSource* SoundManager::pooled_source() {
  // Voices destroyed with their objects (by a caller that kept one after all) leave the pool.
  std::erase_if(voices_, [](const Voice& v) {
    return !v.source || v.source->game_object() == nullptr || v.source->game_object()->destroy_pending();
  });
  for (const Voice& voice : voices_) {
    if (!voice.source->is_playing()) return voice.source.get();
  }
  if (voices_.size() < std::max<size_t>(max_pooled_voices, 1)) {
    engine::AudioSource& source = new_source("Sound voice");
    voices_.push_back({&source, 0});
    return &source;
  }
  const auto oldest = std::min_element(voices_.begin(), voices_.end(),
                                       [](const Voice& a, const Voice& b) { return a.started < b.started; });
  oldest->source->stop();
  return oldest->source.get();
}

engine::AudioSource& SoundManager::new_source(std::string_view name) {
  engine::GameObject& object = game_object()->scene().create(std::string(name));
  return object.add_component<engine::AudioSource>();
}

void SoundManager::start(engine::AudioSource& source, const std::string& clip, engine::Vec3 position, bool loop) {
  if (engine::GameObject* object = source.game_object()) {
    object->transform().set_position(position);
    // A pooled voice taken over may have been hidden by someone; it must be heard.
    if (!object->active_self()) object->set_active(true);
  }
  source.set_enabled(true);
  source.spatial = true;  // heard from where it plays, relative to the camera
  source.loop = loop;
  source.set_clip(clip);
  source.set_volume(volume);
  source.set_pitch(1.0f);
  // While a scene is being built the new source wakes only after the build: it starts then.
  source.play_on_enable = !source.is_active_and_enabled();
  source.play();
}

}  // namespace kit
