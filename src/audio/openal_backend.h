#pragma once
// The game's sound device: OpenAL (OpenAL Soft on the desktop). Clips are the wave files
// <clip>.wav of one folder (data/audio/), decoded by SDL and kept in memory once loaded.
//
// Spatial voices are heard from their offset to the listener with distance attenuation
// (inverse distance, full volume up to kReferenceDistance); others are heard in the middle at
// full volume. The listener of the OpenAL context stays at the origin facing forward: the
// audio system already gives offsets in the listener's own axes.
//
// OpenAL has one current context per process: a backend makes its own current again whenever
// it is used, so only one should be in use at a time.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_backend.h"

namespace engine {
class Log;
}

namespace vortelo::audio {

class OpenAlBackend final : public AudioBackend {
  // The device and context, kept in the .cpp so that only it includes OpenAL.
  struct Device;
  // A pass that only this class can make: the constructor is public for make_unique only.
  class Opened {
    friend class OpenAlBackend;
    explicit Opened() = default;
  };

 public:
  // Distance (metres) within which a spatial voice plays at full volume: the chase camera
  // stays 17 to 25 m from the car it follows.
  static constexpr float kReferenceDistance = 20.0f;
  // Beyond this distance a spatial voice gets no softer.
  static constexpr float kMaxDistance = 500.0f;

  // Opens the sound device `device` (the system's default when empty). Without one (a server,
  // CI) it writes one line to `log` and gives nullptr: the game then plays silent. `log` must
  // outlive the backend.
  static std::unique_ptr<OpenAlBackend> open(std::filesystem::path clip_dir, engine::Log& log,
                                             const std::string& device = {});
  // A device that plays into memory instead of a sound card: render() mixes the next frames on
  // demand, at `sample_rate` in 16-bit stereo. For recordings and tests; nullptr (with one log
  // line) when OpenAL cannot make one.
  static std::unique_ptr<OpenAlBackend> open_loopback(std::filesystem::path clip_dir, engine::Log& log,
                                                      int sample_rate);

  // Made by open() and open_loopback() only (the pass `Opened` is theirs).
  OpenAlBackend(Opened, std::filesystem::path clip_dir, engine::Log& log, std::unique_ptr<Device> device);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  // Loopback devices only: mixes the next out.size() / 2 stereo frames (left, right
  // interleaved) into `out`. Does nothing on a sound card.
  void render(std::span<int16_t> out);
  bool is_loopback() const;

  bool load_clip(const std::string& clip) override;
  VoiceId make_voice() override;
  void destroy_voice(VoiceId voice) override;
  void set_clip(VoiceId voice, const std::string& clip) override;
  void set_gain(VoiceId voice, float gain) override;
  void set_pitch(VoiceId voice, float pitch) override;
  void set_loop(VoiceId voice, bool loop) override;
  void set_place(VoiceId voice, const VoicePlace& place) override;
  void play(VoiceId voice) override;
  void stop(VoiceId voice) override;
  bool is_playing(VoiceId voice) const override;

 private:
  // Makes this backend's context the current one.
  void use() const;
  // The OpenAL buffer of a clip loaded before (0 when it failed or was never loaded).
  uint32_t buffer_of(const std::string& clip) const;

  std::filesystem::path clip_dir_;           // where <clip>.wav files are
  engine::Log& log_;                         // where problems are written
  std::unique_ptr<Device> device_;           // the open device and its context
  std::map<std::string, uint32_t> buffers_;  // clip name to buffer; 0 for a clip that failed
  std::set<uint32_t> voices_;                // OpenAL sources made and not yet destroyed
};

}  // namespace vortelo::audio
