// The OpenAL backend on real OpenAL, heard by nobody: a loopback device mixes into memory, and
// OpenAL Soft's wave-file driver writes what a sound card would have played.

#include "audio/openal_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_system.h"
#include "audio_generator/clips.h"
#include "audio_generator/wav.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "kit/vehicle_controller.h"
#include "race/gameplay_manager.h"
#include "scenes/game_runtime.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"

namespace {

using engine::Vec3;
using vortelo::audio::AudioSystem;
using vortelo::audio::OpenAlBackend;
using vortelo::audio::VoicePlace;

const std::filesystem::path kAudioDir = std::filesystem::path(VORTELO_ASSET_DIR) / "audio";
constexpr int kRate = 22050;

// Root mean square of one channel (0 left, 1 right) of interleaved stereo, full scale 1.
double channel_rms(const std::vector<int16_t>& stereo, int channel, size_t from = 0, size_t to = SIZE_MAX) {
  double sum = 0.0;
  size_t count = 0;
  for (size_t i = 2 * from + channel; i < stereo.size() && i < 2 * to; i += 2, ++count)
    sum += double(stereo[i]) * stereo[i];
  return count == 0 ? 0.0 : std::sqrt(sum / count) / 32768.0;
}

// Sign changes of the left channel between frames `from` and `to`: with one waveform played
// faster or slower, they grow in proportion to its pitch.
int zero_crossings(const std::vector<int16_t>& stereo, size_t from, size_t to) {
  int crossings = 0;
  for (size_t f = from + 1; f < to && 2 * f < stereo.size(); ++f) {
    if ((stereo[2 * f] >= 0) != (stereo[2 * (f - 1)] >= 0)) ++crossings;
  }
  return crossings;
}

// Mixes `seconds` from `backend` into the end of `out`.
void render(OpenAlBackend& backend, double seconds, std::vector<int16_t>& out) {
  std::vector<int16_t> block(2 * static_cast<size_t>(std::lround(seconds * kRate)));
  backend.render(block);
  out.insert(out.end(), block.begin(), block.end());
}

std::unique_ptr<OpenAlBackend> loopback(engine::Log& log) {
  auto backend = OpenAlBackend::open_loopback(kAudioDir, log, kRate);
  EXPECT_NE(backend, nullptr) << "OpenAL Soft mixes into memory on any machine";
  return backend;
}

TEST(OpenAlBackend, NoSoundDeviceIsOneLogLineAndSilence) {
  engine::Engine engine;
  engine.log().capture();
  auto backend = OpenAlBackend::open(kAudioDir, engine.log(), "no such sound card");
  EXPECT_EQ(backend, nullptr);
  ASSERT_EQ(engine.log().lines().size(), 1u);
  EXPECT_TRUE(engine.log().contains("no sound device"));

  // The game goes on, silent.
  AudioSystem audio(engine, std::move(backend));
  auto& music = engine.active_scene().create("Music").add_component<engine::AudioSource>();
  music.set_clip("menu_music");
  music.loop = true;
  music.play();
  for (int i = 0; i < 5; ++i) engine.frame(1.0 / 70.0);
  EXPECT_FALSE(audio.audible());
  EXPECT_TRUE(music.is_playing());
  EXPECT_EQ(engine.log().lines().size(), 1u);
}

TEST(OpenAlBackend, LoadsEveryCommittedClipAndRefusesOthersOnce) {
  engine::Log log;
  log.capture();
  auto backend = loopback(log);
  ASSERT_NE(backend, nullptr);
  for (const auto name : audio_gen::clip_names()) EXPECT_TRUE(backend->load_clip(std::string(name))) << name;
  EXPECT_TRUE(log.lines().empty());

  for (const std::string bad : {"no_such_clip", "../audio/crash", "/etc/passwd", ""}) {
    EXPECT_FALSE(backend->load_clip(bad)) << bad;
    EXPECT_FALSE(backend->load_clip(bad)) << bad;
  }
  EXPECT_EQ(log.lines().size(), 4u) << "one line per clip that cannot be played, however often it is asked for";
  EXPECT_TRUE(log.contains("\"no_such_clip\" cannot be played"));

  // A voice with a clip that did not load is mute and ends at once.
  const auto voice = backend->make_voice();
  ASSERT_NE(voice, 0u);
  backend->set_clip(voice, "no_such_clip");
  backend->play(voice);
  EXPECT_FALSE(backend->is_playing(voice));
  backend->destroy_voice(voice);
}

TEST(OpenAlBackend, SpatialVoicesPanAndFadeWithDistance) {
  engine::Log log;
  auto backend = loopback(log);
  ASSERT_NE(backend, nullptr);
  ASSERT_TRUE(backend->load_clip("engine_loop"));
  const auto voice = backend->make_voice();
  backend->set_clip(voice, "engine_loop");
  backend->set_loop(voice, true);
  backend->set_gain(voice, 1.0f);
  backend->set_pitch(voice, 1.0f);
  backend->play(voice);

  // Loudness of each ear with the voice at `place`, measured after the move has settled.
  const auto ears = [&](const VoicePlace& place) {
    backend->set_place(voice, place);
    std::vector<int16_t> settle;
    render(*backend, 0.1, settle);
    std::vector<int16_t> heard;
    render(*backend, 0.5, heard);
    return std::pair{channel_rms(heard, 0), channel_rms(heard, 1)};
  };
  const auto [flat_left, flat_right] = ears({});
  const auto [right_left, right_right] = ears({true, {10, 0, 0}});
  const auto [left_left, left_right] = ears({true, {-10, 0, 0}});
  const auto [near_left, near_right] = ears({true, {0, 0, 5}});
  const auto [far_left, far_right] = ears({true, {0, 0, 200}});

  EXPECT_GT(flat_left, 0.05);
  EXPECT_NEAR(flat_left, flat_right, flat_left * 0.05) << "a voice without a place is in the middle";
  EXPECT_GT(right_right, 2 * right_left);
  EXPECT_GT(left_left, 2 * left_right);
  EXPECT_NEAR(near_left, near_right, near_left * 0.05) << "straight ahead is in the middle";
  // Within the reference distance a voice is at full volume; ten times further it is a tenth.
  EXPECT_NEAR(near_left + near_right, flat_left + flat_right, (flat_left + flat_right) * 0.3);
  const double fall = (far_left + far_right) / (near_left + near_right);
  EXPECT_GT(fall, 0.05);
  EXPECT_LT(fall, 0.2);
}

// A car speeding up in front of the chase camera, with the engine sound driven the way the
// vehicle behaviour drives it: volume = |speed| + 0.1 − |steering / 2|,
// pitch = base × (|2 speed| + |2 steering|). The recording is written to
// $VORTELO_AUDIO_CAPTURE when set (to listen to), else to the test's temporary folder.
TEST(OpenAlBackend, ARecordedRaceHasAnEnginePitchThatRisesWithSpeed) {
  engine::Engine engine;
  auto owned = loopback(engine.log());
  ASSERT_NE(owned, nullptr);
  OpenAlBackend& backend = *owned;
  AudioSystem audio(engine, std::move(owned));

  engine::GameObject& car = engine.active_scene().create("Player");
  engine::GameObject& camera = engine.active_scene().create("Main Camera");
  camera.add_component<engine::Camera>();
  auto& engine_sound = engine.active_scene().create("Loop engine_loop").add_component<engine::AudioSource>();
  engine_sound.spatial = true;
  engine_sound.loop = true;
  engine_sound.set_clip("engine_loop");
  engine_sound.play();
  const float base_pitch = engine_sound.pitch();

  std::vector<int16_t> recording;
  const double seconds = 4.0;
  const double frame = 1.0 / 50.0;
  const int frames = static_cast<int>(seconds / frame);
  for (int i = 0; i < frames; ++i) {
    const float speed = 0.1f + 0.9f * static_cast<float>(i) / frames;  // normalised speed
    const float steering = 0.0f;
    const Vec3 at{0, 0, 30.0f * static_cast<float>(i * frame)};
    car.transform().set_position(at);
    // The engine sound is kept at the car, the camera 19 m behind and 14 m up.
    engine_sound.game_object()->transform().set_position(at);
    camera.transform().set_position(at + Vec3{0, 14, -19});
    camera.transform().look_at(at);
    engine_sound.set_volume(std::fabs(speed) + 0.1f - std::fabs(0.5f * steering));
    engine_sound.set_pitch(base_pitch * (std::fabs(2 * speed) + std::fabs(2 * steering)));
    engine.frame(frame);
    render(backend, frame, recording);
  }

  const char* wanted = std::getenv("VORTELO_AUDIO_CAPTURE");
  const std::filesystem::path path =
      wanted ? std::filesystem::path(wanted) : std::filesystem::path(::testing::TempDir()) / "engine_pitch_rises.wav";
  std::string error;
  EXPECT_TRUE(audio_gen::write_wav(path, recording, kRate, 2, error)) << error;

  EXPECT_GT(channel_rms(recording, 0), 0.03) << "the recording is not silent";
  EXPECT_NEAR(channel_rms(recording, 0), channel_rms(recording, 1), 0.01) << "the car is straight ahead";
  int previous = 0;
  for (int second = 0; second < 4; ++second) {
    const int crossings = zero_crossings(recording, second * kRate, (second + 1) * kRate);
    EXPECT_GT(crossings, previous * 1.15) << "second " << second << ": the pitch rises with the speed";
    previous = crossings;
  }
  EXPECT_GT(zero_crossings(recording, 3 * kRate, 4 * kRate), 3 * zero_crossings(recording, 0, kRate));
}

TEST(OpenAlBackend, ARealRaceRecordedFromTheCameraHasAnEnginePitchThatRisesWithTheCarsSpeed) {
  vortelo::GameRuntime game;
  engine::Engine& engine = game.engine();
  auto owned = loopback(engine.log());
  ASSERT_NE(owned, nullptr);
  OpenAlBackend& backend = *owned;
  AudioSystem audio(engine, std::move(owned));
  // The engine's note alone: the music and the effects (at full volume on a first run) would
  // drown its pitch.
  engine.prefs().set_float("menuMusic", 0.0f);
  engine.prefs().set_float("menuAudio", 0.0f);
  vortelo::choose_race(engine, 2, 0);
  engine.scenes().load_now(vortelo::kRaceScene);

  // The intro and the countdown, heard but not kept; then the car leaves the grid on the gas.
  constexpr double kFrame = 1.0 / 70.0;
  std::vector<int16_t> recording;
  auto* race = vortelo::gameplayManager::instance.get();
  ASSERT_NE(race, nullptr);
  engine.frame(kFrame);
  while (!race->HUD->active_self() && engine.time().time() < 20) {
    engine.frame(kFrame);
    render(backend, kFrame, recording);
  }
  recording.clear();
  const auto* vehicle = engine.find_with_tag("Player")->get_component<kit::VehicleController>();
  std::vector<float> speeds;
  for (int i = 0; i < 4 * 70; ++i) {
    engine.frame(kFrame);
    render(backend, kFrame, recording);
    if (i % 70 == 69) speeds.push_back(vehicle->forward_speed());
  }
  const char* wanted = std::getenv("VORTELO_AUDIO_CAPTURE");
  const std::filesystem::path path =
      wanted ? std::filesystem::path(wanted) : std::filesystem::path(::testing::TempDir()) / "race_engine.wav";
  std::string error;
  EXPECT_TRUE(audio_gen::write_wav(path, recording, kRate, 2, error)) << error;

  EXPECT_GT(channel_rms(recording, 0) + channel_rms(recording, 1), 0.02) << "the engine is heard";
  ASSERT_EQ(speeds.size(), 4u);
  EXPECT_GT(speeds[3], speeds[0] + 5.0f) << "the car gathers speed";
  // From the second second on (in the first the loop turns over too slowly to be more than a
  // murmur), the engine's note rises with the speed, second by second.
  std::vector<int> crossings;
  for (int second = 1; second < 4; ++second)
    crossings.push_back(zero_crossings(recording, second * kRate, (second + 1) * kRate));
  EXPECT_GT(crossings[1], crossings[0] * 1.2);
  EXPECT_GT(crossings[2], crossings[1] * 1.2);
  EXPECT_GT(crossings[2], crossings[0] * 2) << "the pitch follows the speed";
}

TEST(OpenAlBackend, AOneShotPlaysOutAndItsSourceHearsOfIt) {
  engine::Engine engine;
  auto owned = loopback(engine.log());
  ASSERT_NE(owned, nullptr);
  OpenAlBackend& backend = *owned;
  AudioSystem audio(engine, std::move(owned));
  engine.active_scene().create("Main Camera").add_component<engine::Camera>();
  auto& tick = engine.active_scene().create("tick").add_component<engine::AudioSource>();
  tick.set_clip("tick");
  tick.play();
  std::vector<int16_t> heard;
  engine.frame(0.02);
  render(backend, 0.02, heard);
  EXPECT_TRUE(tick.is_playing());
  EXPECT_EQ(audio.voice_count(), 1u);
  for (int i = 0; i < 10; ++i) {
    engine.frame(0.02);
    render(backend, 0.02, heard);
  }
  EXPECT_FALSE(tick.is_playing()) << "the 60 ms tick is over";
  EXPECT_EQ(audio.voice_count(), 0u);
  EXPECT_GT(channel_rms(heard, 0, 0, kRate / 10), 0.01);
  EXPECT_LT(channel_rms(heard, 0, kRate / 10), 1e-4) << "and nothing is heard after it";
}

// --- OpenAL Soft's wave-file driver, in a process of its own (OpenAL reads its settings once) ---

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The 16-bit samples of a wave file's data chunk (the driver writes an extended header).
std::vector<int16_t> wave_samples(const std::vector<uint8_t>& file) {
  const auto u32 = [&](size_t at) {
    return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
           uint32_t(file[at + 3]) << 24;
  };
  std::vector<int16_t> samples;
  if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF") return samples;
  for (size_t at = 12; at + 8 <= file.size();) {
    const std::string tag(file.begin() + static_cast<std::ptrdiff_t>(at),
                          file.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const size_t size = u32(at + 4);
    if (tag == "data") {
      // A writer stopped early leaves the size open: the samples then run to the end.
      const size_t end = std::min(file.size(), size > file.size() ? file.size() : at + 8 + size);
      for (size_t i = at + 8; i + 1 < end; i += 2) samples.push_back(static_cast<int16_t>(file[i] | file[i + 1] << 8));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// Plays the crash on the default device for 0.6 s of real time (the driver writes in real
// time), then closes the device, which completes the file. Runs in the child process.
[[noreturn]] void play_crash_on_the_default_device(const std::filesystem::path& config) {
  setenv("ALSOFT_CONF", config.c_str(), 1);
  engine::Log log;
  auto backend = OpenAlBackend::open(kAudioDir, log);
  if (!backend || !backend->load_clip("crash")) _exit(3);
  const auto voice = backend->make_voice();
  backend->set_clip(voice, "crash");
  backend->set_gain(voice, 1.0f);
  backend->set_pitch(voice, 1.0f);
  backend->set_place(voice, {});
  backend->play(voice);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  backend.reset();
  _exit(0);  // straight out: the parent checks the file
}

TEST(OpenAlWaveDeathTest, TheWaveFileDriverRecordsWhatTheGamePlays) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from its start: it finds the folder in the environment it
  // inherits, so that parent and child agree on the file.
  const char* kFolder = "VORTELO_WAVE_TEST_DIR";
  if (std::getenv(kFolder) == nullptr) {
    const auto mine = std::filesystem::path(::testing::TempDir()) / ("vortelo_wave_" + std::to_string(getpid()));
    setenv(kFolder, mine.c_str(), 1);
  }
  const std::filesystem::path dir = std::getenv(kFolder);
  std::filesystem::create_directories(dir);
  const std::filesystem::path config = dir / "alsoft.conf";
  const std::filesystem::path out = dir / "out.wav";
  std::ofstream(config) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=" << kRate
                        << "\n[wave]\nfile=" << out.string() << "\n";
  EXPECT_EXIT(play_crash_on_the_default_device(config), ::testing::ExitedWithCode(0), "");

  const std::vector<int16_t> samples = wave_samples(read_file(out));
  EXPECT_GT(samples.size(), 2u * kRate / 4) << "a quarter of a second at least";
  EXPECT_GT(channel_rms(samples, 0), 0.01) << "the crash is in the file";
  if (!HasFailure()) std::filesystem::remove_all(dir);
  unsetenv(kFolder);
}

}  // namespace
