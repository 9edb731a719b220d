/*
 * Keeps the menu's music and sound volumes in step between two sliders, the audio sources and the
 * stored preferences. Control starts in start(), which copies stored volumes to the sliders and
 * sources; after that the two operations carry each slider's value the other way, to the sources
 * and back into the preferences. Both directions share the same two preference keys, so a volume
 * set in one run is restored by the next start().
 */
#include "services/audio_manager.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/widgets.h"
#include "progress/keys.h"

namespace vortelo {

namespace {

// Null when the handle is empty, its object is gone or the component is absent, so callers need a
// single check.
template <class T>
T* component_of(const engine::Handle<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o != nullptr ? o->get_component<T>() : nullptr;
}

}  // namespace

engine::Handle<AudioManager> AudioManager::instance;

// Layout bindings name these strings as their "op", so renaming one here leaves such a binding
// without a working target.
const engine::Operations& AudioManager::operations() const {
  static const auto table = engine::Operations::of<AudioManager>({
      {"ValueChangeMusic", &AudioManager::ValueChangeMusic},
      {"ValueChangeAudio", &AudioManager::ValueChangeAudio},
  });
  return table;
}

const engine::Fields& AudioManager::fields() const {
  static const engine::Fields table;
  return table;
}

void AudioManager::start() {
  instance = this;
  engine().log().info("lenghts is: " + std::to_string(allAudios.size()));
  auto& prefs = engine().prefs();
  // The stored values go into the sliders quietly: restoring them is not the player moving them.
  if (prefs.has_key(keys::menuMusic)) {
    const float music = prefs.get_float(keys::menuMusic);
    if (auto* slider = component_of<engine::Slider>(MusicSlider)) slider->set_value_without_notify(music);
    if (auto* source = component_of<engine::AudioSource>(MenuMusic)) source->set_volume(music);
  } else {
    // With nothing stored, only the preference is written; slider and source keep the values they
    // already have.
    prefs.set_float(keys::menuMusic, 1.0f);
  }
  if (prefs.has_key(keys::menuAudio)) {
    const float sound = prefs.get_float(keys::menuAudio);
    if (auto* slider = component_of<engine::Slider>(AudioSlider)) slider->set_value_without_notify(sound);
    if (auto* source = component_of<engine::AudioSource>(MenuAudio)) source->set_volume(sound);
    // Entries whose source no longer exists are skipped.
    for (const auto& entry : allAudios) {
      if (engine::AudioSource* source = entry.get()) source->set_volume(sound);
    }
  } else {
    prefs.set_float(keys::menuAudio, 1.0f);
  }
}

// Without both slider and source, neither the volume nor the preference changes.
void AudioManager::ValueChangeMusic() {
  const auto* slider = component_of<engine::Slider>(MusicSlider);
  auto* source = component_of<engine::AudioSource>(MenuMusic);
  if (slider == nullptr || source == nullptr) return;
  source->set_volume(slider->value());
  // Stores the volume read back from the source, not the raw slider value.
  engine().prefs().set_float(keys::menuMusic, source->volume());
}

// A missing slider or MenuAudio source ends this early, leaving the allAudios entries at their old
// volume too.
void AudioManager::ValueChangeAudio() {
  const auto* slider = component_of<engine::Slider>(AudioSlider);
  auto* source = component_of<engine::AudioSource>(MenuAudio);
  if (slider == nullptr || source == nullptr) return;
  source->set_volume(slider->value());
  auto& prefs = engine().prefs();
  prefs.set_float(keys::menuAudio, source->volume());
  const float stored = prefs.get_float(keys::menuAudio);
  for (const auto& entry : allAudios) {
    if (engine::AudioSource* other = entry.get()) other->set_volume(stored);
  }
}

}  // namespace vortelo
