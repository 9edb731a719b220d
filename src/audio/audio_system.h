#pragma once
// Makes the engine's audio sources heard. At the end of every frame (after deferred
// destruction and any scene switch) it gives each playing source a voice of the backend and
// brings the voice in line with the source: clip, volume, pitch, loop flag, a start whenever the
// source's play count grows, a stop when the source stops, and its place relative to the
// listener. A clip that does not loop and has played out is reported back to its source
// (`playback_ended`). Voices of sources that stopped, were hidden or destroyed are freed.
//
// The listener is the camera in charge: the enabled camera on a shown object with the highest
// depth (the first one in scene order on a tie). Without one the listener stays where it was.
//
// Volumes are the sources' own: the game writes the stored music and sound volumes into its
// sources itself, so nothing is multiplied in here. While the engine is in the background
// (Engine::in_background) every voice is silent.

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/system.h"

namespace engine {
class AudioSource;
class Camera;
class Engine;
class GameObject;
}  // namespace engine

namespace vortelo::audio {

class AudioSystem : public engine::EngineSystem {
 public:
  // Below this playback rate a source is silent (a pitch of 0 mutes a source).
  static constexpr float kMinPitch = 0.01f;

  // Plays the sources of `engine` through `backend` from the next frame end on. Without a
  // backend (no sound device) it stays silent and does nothing.
  AudioSystem(engine::Engine& engine, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool audible() const { return backend_ != nullptr; }
  // Voices in use: the sources playing at the last frame end.
  size_t voice_count() const { return voices_.size(); }
  // The listener's place at the last frame end.
  engine::Vec3 listener_position() const { return listener_position_; }

  void on_frame_end(engine::Engine& engine) override;

 private:
  // A source with its voice and what the voice was last told.
  struct Voice {
    engine::Handle<engine::AudioSource> source;  // the source it plays
    VoiceId id = 0;                              // the backend's voice
    uint64_t play_count = 0;                     // the source's starts already played
    std::string clip;                            // clip set on the voice
    float gain = 0.0f;                           // last gain set
    float pitch = 1.0f;                          // last pitch set
    bool loop = false;                           // last loop flag set
    VoicePlace place{};                          // last place set
    bool configured = false;                     // gain, pitch, loop and place have been set
  };

  // Collects the enabled sources and the camera in charge among shown objects.
  void gather(engine::GameObject& object);
  // Brings one voice in line with its source; false when the voice is to be freed.
  bool sync(Voice& voice);
  VoicePlace place_of(const engine::AudioSource& source) const;

  engine::Engine& engine_;                   // whose sources are played
  std::unique_ptr<AudioBackend> backend_;    // the sound library; none when silent
  std::vector<Voice> voices_;                // one per playing source
  std::vector<engine::AudioSource*> found_;  // this frame's enabled sources (scratch)
  const engine::Camera* camera_ = nullptr;   // this frame's camera in charge (scratch)
  engine::Vec3 listener_position_{};         // where the listener is
  engine::Quat listener_rotation_{};         // which way it faces
  bool quiet_ = false;                       // the game is in the background: every voice silent
  bool warned_full_ = false;                 // the "no free voice" line has been written
};

}  // namespace vortelo::audio
