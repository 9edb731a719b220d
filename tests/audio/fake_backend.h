#pragma once
// An audio backend that plays nothing and remembers what it was told, so that tests can read
// the state of every voice. Clips play until the test says they have played out (finish).

#include <map>
#include <set>
#include <string>

#include "audio/audio_backend.h"

namespace test {

class FakeBackend : public vortelo::audio::AudioBackend {
 public:
  using VoiceId = vortelo::audio::VoiceId;
  using VoicePlace = vortelo::audio::VoicePlace;

  // What a voice was last told.
  struct Voice {
    std::string clip;      // its clip
    float gain = 0.0f;     // volume
    float pitch = 1.0f;    // playback rate
    bool loop = false;     // repeats
    VoicePlace place{};    // where it is heard from
    bool playing = false;  // started and not stopped or played out
    int starts = 0;        // starts from the beginning so far
  };

  std::set<std::string> clips{"engine_loop", "crash", "coin", "race_music_1", "menu_music"};  // clips that load
  size_t max_voices = 64;           // voices that can play at once
  std::map<VoiceId, Voice> voices;  // voices alive
  int voices_made = 0;              // voices made so far

  // The clip of `voice` has played to its end (a loop never does by itself).
  void finish(VoiceId voice) { voices.at(voice).playing = false; }
  // The only voice playing `clip`, or nullptr.
  const Voice* voice_of(const std::string& clip) const {
    const Voice* found = nullptr;
    for (const auto& [id, voice] : voices) {
      if (voice.clip == clip) {
        if (found != nullptr) return nullptr;
        found = &voice;
      }
    }
    return found;
  }
  VoiceId id_of(const std::string& clip) const {
    for (const auto& [id, voice] : voices) {
      if (voice.clip == clip) return id;
    }
    return 0;
  }

  bool load_clip(const std::string& clip) override { return clips.count(clip) > 0; }
  VoiceId make_voice() override {
    if (voices.size() >= max_voices) return 0;
    const auto id = static_cast<VoiceId>(++voices_made);
    voices[id] = {};
    return id;
  }
  void destroy_voice(VoiceId voice) override { voices.erase(voice); }
  void set_clip(VoiceId voice, const std::string& clip) override {
    voices.at(voice).clip = clip;
    voices.at(voice).playing = false;
  }
  void set_gain(VoiceId voice, float gain) override { voices.at(voice).gain = gain; }
  void set_pitch(VoiceId voice, float pitch) override { voices.at(voice).pitch = pitch; }
  void set_loop(VoiceId voice, bool loop) override { voices.at(voice).loop = loop; }
  void set_place(VoiceId voice, const VoicePlace& place) override { voices.at(voice).place = place; }
  void play(VoiceId voice) override {
    Voice& v = voices.at(voice);
    ++v.starts;
    // Like a real device: a clip that did not load ends at once.
    v.playing = clips.count(v.clip) > 0;
  }
  void stop(VoiceId voice) override { voices.at(voice).playing = false; }
  bool is_playing(VoiceId voice) const override { return voices.at(voice).playing; }
};

}  // namespace test
