#pragma once
// What the audio system needs from a sound library: clips loaded by name and voices that play
// them. The game's own sound device is OpenAL (openal_backend.h); tests use a fake that only
// records what it was told.

#include <cstdint>
#include <string>

#include "engine/math.h"

namespace vortelo::audio {

// A voice: one playing instance of a clip. 0 is no voice.
using VoiceId = uint32_t;

// Where a voice is heard from.
struct VoicePlace {
  // True: at `offset` from the listener, softer with distance. False: the same in both ears at
  // full volume, wherever the listener is (music, menu sounds).
  bool spatial = false;
  // In the listener's own axes (x right, y up, z forward), in metres.
  engine::Vec3 offset{};

  friend bool operator==(const VoicePlace&, const VoicePlace&) = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Makes `clip` ready to play; false when it cannot be had (no such clip, unreadable). Loading
  // a clip again is cheap and gives the same answer.
  virtual bool load_clip(const std::string& clip) = 0;

  // A new silent, stopped voice, or 0 when the library can play no more at once.
  virtual VoiceId make_voice() = 0;
  virtual void destroy_voice(VoiceId voice) = 0;

  // The clip the voice plays from now on; stops it. A clip that did not load makes it mute.
  virtual void set_clip(VoiceId voice, const std::string& clip) = 0;
  virtual void set_gain(VoiceId voice, float gain) = 0;    // 0..1
  virtual void set_pitch(VoiceId voice, float pitch) = 0;  // playback rate, above 0
  virtual void set_loop(VoiceId voice, bool loop) = 0;
  virtual void set_place(VoiceId voice, const VoicePlace& place) = 0;

  // Starts the clip from its beginning, also when it is already playing.
  virtual void play(VoiceId voice) = 0;
  virtual void stop(VoiceId voice) = 0;
  // False once stopped, or once a clip that does not loop has played to its end.
  virtual bool is_playing(VoiceId voice) const = 0;
};

}  // namespace vortelo::audio
