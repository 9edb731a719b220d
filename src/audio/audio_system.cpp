#include "audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace vortelo::audio {

AudioSystem::AudioSystem(engine::Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
  engine_.add_system(*this);
}

AudioSystem::~AudioSystem() {
  engine_.remove_system(*this);
  if (backend_) {
    for (const Voice& voice : voices_) backend_->destroy_voice(voice.id);
  }
}

void AudioSystem::on_frame_end(engine::Engine& engine) {
  if (!backend_) return;
  // A game in the background (its window without the focus, or minimised) is quiet; its
  // sources play on, so the music carries on where it is when the window comes back.
  quiet_ = engine.in_background();

  // Sources destroyed this frame (their object, their scene) take their voices with them.
  // This comes first, so that a new source made at a freed address is never taken for one.
  std::erase_if(voices_, [&](const Voice& voice) {
    if (voice.source) return false;
    backend_->destroy_voice(voice.id);
    return true;
  });

  found_.clear();
  camera_ = nullptr;
  for (engine::Scene* scene : {&engine.active_scene(), &engine.persistent_scene()}) {
    for (size_t i = 0; i < scene->root_count(); ++i) gather(*scene->root(i));
  }
  if (camera_ != nullptr) {
    if (const engine::Transform* transform = camera_->transform()) {
      listener_position_ = transform->position();
      listener_rotation_ = transform->rotation();
    }
  }

  // Every playing source that has no voice yet gets one.
  for (engine::AudioSource* source : found_) {
    if (!source->is_playing()) continue;
    const bool has_voice =
        std::any_of(voices_.begin(), voices_.end(), [&](const Voice& voice) { return voice.source.get() == source; });
    if (has_voice) continue;
    const VoiceId id = backend_->make_voice();
    if (id == 0) {
      if (!warned_full_) engine.log().warning("audio: too many sounds at once; the newest ones are not heard");
      warned_full_ = true;
      continue;
    }
    Voice voice;
    voice.source = source;
    voice.id = id;
    voices_.push_back(std::move(voice));
  }

  std::erase_if(voices_, [&](Voice& voice) {
    if (sync(voice)) return false;
    backend_->destroy_voice(voice.id);
    return true;
  });
}

void AudioSystem::gather(engine::GameObject& object) {
  if (!object.active_self()) return;  // a hidden object hides its children too
  for (engine::AudioSource* source : object.get_components<engine::AudioSource>()) {
    if (source->is_active_and_enabled()) found_.push_back(source);
  }
  for (const engine::Camera* camera : object.get_components<engine::Camera>()) {
    if (camera->is_active_and_enabled() && (camera_ == nullptr || camera->depth > camera_->depth)) camera_ = camera;
  }
  for (size_t i = 0; i < object.child_count(); ++i) gather(*object.child(i));
}

bool AudioSystem::sync(Voice& voice) {
  engine::AudioSource& source = *voice.source;
  if (!source.is_playing()) {
    // Stopped, hidden, disabled, or given another clip without a new start.
    backend_->stop(voice.id);
    return false;
  }

  bool restart = source.play_count() != voice.play_count;
  if (source.clip() != voice.clip) {
    backend_->load_clip(source.clip());
    backend_->set_clip(voice.id, source.clip());
    voice.clip = source.clip();
    restart = true;
  }

  // A pitch of 0 (the engine loop of a paused or finished race) silences the source. The
  // backend cannot play backwards, so a negative pitch plays forwards at the same rate.
  const float rate = std::fabs(source.pitch());
  const float gain = rate < kMinPitch || quiet_ ? 0.0f : source.volume();
  const float pitch = std::max(rate, kMinPitch);
  const VoicePlace place = place_of(source);
  // Only changes reach the backend (the engine loop's pitch changes every frame, the rest rarely).
  const bool fresh = !voice.configured;
  if (fresh || gain != voice.gain) backend_->set_gain(voice.id, voice.gain = gain);
  if (fresh || pitch != voice.pitch) backend_->set_pitch(voice.id, voice.pitch = pitch);
  if (fresh || source.loop != voice.loop) backend_->set_loop(voice.id, voice.loop = source.loop);
  if (fresh || !(place == voice.place)) backend_->set_place(voice.id, voice.place = place);
  voice.configured = true;

  if (restart) {
    backend_->play(voice.id);
    voice.play_count = source.play_count();
    return true;
  }
  if (!backend_->is_playing(voice.id)) {
    // Played out: a clip that does not loop is done; a looping source whose clip could not be
    // played stays "playing" on a mute voice until it is stopped.
    source.playback_ended();
    return source.is_playing();
  }
  return true;
}

VoicePlace AudioSystem::place_of(const engine::AudioSource& source) const {
  if (!source.spatial) return {};
  const engine::Transform* transform = source.transform();
  if (transform == nullptr) return {};
  return {.spatial = true, .offset = listener_rotation_.inverse() * (transform->position() - listener_position_)};
}

}  // namespace vortelo::audio
