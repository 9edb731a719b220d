#include "audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/log.h"

namespace vortelo::audio {

struct OpenAlBackend::Device {
  ALCdevice* device = nullptr;                      // owned
  ALCcontext* context = nullptr;                    // owned
  bool loopback = false;                            // mixes into memory on demand
  LPALCRENDERSAMPLESSOFT render_samples = nullptr;  // the loopback mixer

  ~Device() {
    if (context != nullptr) {
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device != nullptr) alcCloseDevice(device);
  }
};

namespace {

// ALSA's error callback, printf-like; ours drops the text.
void drop_alsa_error(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* /*fmt*/,
                     ...) {}

// Without a sound card, OpenAL and the ALSA library it tries would print a screenful of errors
// before our one line that says so. Unless someone asked for OpenAL's own diagnostics
// (ALSOFT_LOGLEVEL), both are kept quiet. Runs once, before the first OpenAL call.
void quiet_sound_libraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // ALSA is a library OpenAL loads by itself; when it is there, the same copy gets our
    // handler. Never unloaded: OpenAL keeps using it.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
      using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
      if (auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set_handler(drop_alsa_error);
      }
    }
  });
}

// A clip name is a file stem in the clip folder: no path, no way out of the folder.
bool valid_clip_name(const std::string& clip) {
  if (clip.empty() || clip.front() == '.') return false;
  return std::all_of(clip.begin(), clip.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// A clip's samples as OpenAL takes them: 16-bit, in the machine's byte order.
struct Pcm {
  std::vector<Uint8> bytes;  // interleaved frames
  int channels = 1;          // 1 or 2
  int rate = 0;              // frames per second
};

// Decodes a wave file with SDL; nullopt, with `problem` set, when it cannot be played.
std::optional<Pcm> decode_wav(const std::filesystem::path& path, std::string& problem) {
  SDL_AudioSpec wav_format{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.c_str(), &wav_format, &data, &length) == nullptr) {
    problem = SDL_GetError();
    return std::nullopt;
  }
  const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(data, SDL_FreeWAV);
  if (wav_format.channels < 1 || wav_format.channels > 2) {
    problem = "only mono and stereo clips can be played";
    return std::nullopt;
  }
  // Any other sample format (8-bit, 32-bit, float) is turned into 16-bit by SDL.
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_S16SYS,
                        wav_format.channels, wav_format.freq) < 0) {
    problem = SDL_GetError();
    return std::nullopt;
  }
  Pcm pcm{std::vector<Uint8>(static_cast<size_t>(length) * static_cast<size_t>(std::max(convert.len_mult, 1))),
          wav_format.channels, wav_format.freq};
  std::copy(data, data + length, pcm.bytes.begin());
  size_t bytes = length;
  if (convert.needed) {
    convert.buf = pcm.bytes.data();
    convert.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&convert) != 0) {
      problem = SDL_GetError();
      return std::nullopt;
    }
    bytes = static_cast<size_t>(convert.len_cvt);
  }
  pcm.bytes.resize(bytes);
  if (pcm.bytes.empty()) {
    problem = "it has no samples";
    return std::nullopt;
  }
  return pcm;
}

// OpenAL's axes are right-handed (forward is -z); ours are left-handed (forward is +z).
void put_position(ALuint source, engine::Vec3 offset) {
  alSource3f(source, AL_POSITION, offset.x, offset.y, -offset.z);
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::filesystem::path clip_dir, engine::Log& log,
                                                   const std::string& device_name) {
  quiet_sound_libraries();
  auto device = std::make_unique<Device>();
  device->device = alcOpenDevice(device_name.empty() ? nullptr : device_name.c_str());
  if (device->device != nullptr) device->context = alcCreateContext(device->device, nullptr);
  if (device->context == nullptr) {
    const std::string which = device_name.empty() ? "no sound device" : "no sound device \"" + device_name + "\"";
    log.warning("audio: " + which + " to play on; the game goes on without sound");
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(Opened{}, std::move(clip_dir), log, std::move(device));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::open_loopback(std::filesystem::path clip_dir, engine::Log& log,
                                                            int sample_rate) {
  quiet_sound_libraries();
  auto device = std::make_unique<Device>();
  device->loopback = true;
  const auto open_device =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  device->render_samples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open_device != nullptr && device->render_samples != nullptr) device->device = open_device(nullptr);
  if (device->device != nullptr) {
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sample_rate, 0};
    device->context = alcCreateContext(device->device, attributes);
  }
  if (device->context == nullptr) {
    log.warning("audio: OpenAL cannot mix into memory (no loopback device); nothing is recorded");
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(Opened{}, std::move(clip_dir), log, std::move(device));
}

OpenAlBackend::OpenAlBackend(Opened, std::filesystem::path clip_dir, engine::Log& log, std::unique_ptr<Device> device)
    : clip_dir_(std::move(clip_dir)), log_(log), device_(std::move(device)) {
  use();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  const ALfloat facing[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};  // forward, then up
  alListenerfv(AL_ORIENTATION, facing);
  alListenerf(AL_GAIN, 1.0f);
}

OpenAlBackend::~OpenAlBackend() {
  use();
  for (const uint32_t voice : voices_) {
    const ALuint source = voice;
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (const auto& [clip, buffer] : buffers_) {
    const ALuint name = buffer;
    if (name != 0) alDeleteBuffers(1, &name);
  }
}

bool OpenAlBackend::is_loopback() const { return device_->loopback; }

void OpenAlBackend::use() const {
  if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
}

void OpenAlBackend::render(std::span<int16_t> out) {
  if (!device_->loopback) return;
  use();
  device_->render_samples(device_->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

bool OpenAlBackend::load_clip(const std::string& clip) {
  if (const auto found = buffers_.find(clip); found != buffers_.end()) return found->second != 0;
  const std::filesystem::path path = clip_dir_ / (clip + ".wav");
  std::string problem = "not a clip name";
  std::optional<Pcm> pcm = valid_clip_name(clip) ? decode_wav(path, problem) : std::nullopt;
  uint32_t buffer = 0;
  if (pcm) {
    use();
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    alBufferData(name, pcm->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm->bytes.data(),
                 static_cast<ALsizei>(pcm->bytes.size()), pcm->rate);
    if (alGetError() == AL_NO_ERROR) {
      buffer = name;
    } else {
      alDeleteBuffers(1, &name);
      problem = "OpenAL refused its samples";
    }
  }
  // One line per clip: the answer is kept, so a missing clip is not looked for again.
  if (buffer == 0)
    log_.warning("audio: clip \"" + clip + "\" cannot be played (" + path.string() + ": " + problem + ")");
  buffers_[clip] = buffer;
  return buffer != 0;
}

uint32_t OpenAlBackend::buffer_of(const std::string& clip) const {
  const auto found = buffers_.find(clip);
  return found == buffers_.end() ? 0 : found->second;
}

VoiceId OpenAlBackend::make_voice() {
  use();
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) return 0;
  alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
  alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
  alSourcef(source, AL_GAIN, 0.0f);
  voices_.insert(source);
  return source;
}

void OpenAlBackend::destroy_voice(VoiceId voice) {
  if (voices_.erase(voice) == 0) return;
  use();
  const ALuint source = voice;
  alSourceStop(source);
  alDeleteSources(1, &source);
}

void OpenAlBackend::set_clip(VoiceId voice, const std::string& clip) {
  if (!voices_.count(voice)) return;
  use();
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer_of(clip)));
}

void OpenAlBackend::set_gain(VoiceId voice, float gain) {
  if (!voices_.count(voice)) return;
  use();
  alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void OpenAlBackend::set_pitch(VoiceId voice, float pitch) {
  if (!voices_.count(voice)) return;
  use();
  alSourcef(voice, AL_PITCH, std::max(pitch, 0.001f));
}

void OpenAlBackend::set_loop(VoiceId voice, bool loop) {
  if (!voices_.count(voice)) return;
  use();
  alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::set_place(VoiceId voice, const VoicePlace& place) {
  if (!voices_.count(voice)) return;
  use();
  // Offsets are already the listener's own, so every voice is relative to it.
  alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(voice, AL_ROLLOFF_FACTOR, place.spatial ? 1.0f : 0.0f);
  put_position(voice, place.spatial ? place.offset : engine::Vec3{});
}

void OpenAlBackend::play(VoiceId voice) {
  if (!voices_.count(voice)) return;
  use();
  // A playing source starts again from its beginning.
  alSourcePlay(voice);
}

void OpenAlBackend::stop(VoiceId voice) {
  if (!voices_.count(voice)) return;
  use();
  alSourceStop(voice);
}

bool OpenAlBackend::is_playing(VoiceId voice) const {
  if (!voices_.count(voice)) return false;
  use();
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace vortelo::audio
