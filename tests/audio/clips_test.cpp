#include "audio_generator/clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "audio_generator/wav.h"

namespace {

using audio_gen::Clip;

const std::filesystem::path kAudioDir = std::filesystem::path(VORTELO_ASSET_DIR) / "audio";

// Synthesised once for all tests here.
const std::vector<Clip>& clips() {
  static const std::vector<Clip> made = audio_gen::make_clips();
  return made;
}

const Clip& clip(const std::string& name) {
  const auto found = std::find_if(clips().begin(), clips().end(), [&](const Clip& c) { return c.name == name; });
  if (found == clips().end()) {
    ADD_FAILURE() << "no clip " << name;
    static const Clip none;
    return none;
  }
  return *found;
}

float peak(std::span<const int16_t> samples) {
  int loudest = 0;
  for (const int16_t s : samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  return loudest / 32768.0f;
}

float rms(std::span<const int16_t> samples) {
  double sum = 0.0;
  for (const int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()) / 32768.0);
}

// How sharply the waveform bends at sample i (its second difference), reading the clip as a
// loop. A click is a bend far sharper than the sound has anywhere else.
int bend(std::span<const int16_t> s, size_t i) {
  const size_t n = s.size();
  return std::abs(s[i % n] - 2 * s[(i + n - 1) % n] + s[(i + n - 2) % n]);
}

// The sharpest bend across the loop's seam, over the 999th thousandth of those inside it:
// above 1 the seam stands out.
double seam_ratio(std::span<const int16_t> s) {
  std::vector<int> inside;
  for (size_t i = 2; i < s.size(); ++i) inside.push_back(bend(s, i));
  std::sort(inside.begin(), inside.end());
  const int typical = std::max(1, inside[inside.size() * 999 / 1000]);
  return double(std::max(bend(s, s.size()), bend(s, s.size() + 1))) / typical;
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(AudioClips, EverySoundTheGamePlaysHasAClip) {
  const std::set<std::string> needed = {
      // race: the engine loop, nitro, skid and crash, the pickups, the result panel's star,
      // crown and tick, four race tracks and the result music
      "engine_loop", "nitro", "skid", "crash", "coin", "diamond", "star", "crown", "tick", "race_music_1",
      "race_music_2", "race_music_3", "race_music_4", "result_music",
      // menu: music, its sound source, the wheel's spin and its five prize sounds, the two
      // daily prize sounds
      "menu_music", "click", "wheel_spin", "prize_nitro", "prize_cash", "prize_gems", "prize_empty", "prize_parts",
      "daily_cash", "daily_gems"};
  std::set<std::string> names;
  for (const auto name : audio_gen::clip_names()) EXPECT_TRUE(names.insert(std::string(name)).second) << name;
  EXPECT_EQ(names, needed);
  ASSERT_EQ(clips().size(), names.size());
  for (const Clip& c : clips()) EXPECT_TRUE(names.count(c.name)) << c.name;
}

TEST(AudioClips, LengthsFitHowTheGamePlaysThem) {
  struct Bounds {
    double shortest, longest;  // seconds
    bool loop;                 // repeats while it plays
  };
  // Loops are played for as long as something lasts; one-shots must fit their moment.
  const std::map<std::string, Bounds> bounds = {
      {"engine_loop", {0.5, 2.0, true}},
      {"nitro", {0.5, 2.0, true}},
      {"skid", {0.5, 2.0, true}},
      {"crash", {0.3, 1.5, false}},
      {"coin", {0.1, 0.8, false}},
      {"diamond", {0.1, 1.0, false}},
      // stars and crowns light 0.1 s apart; the tick counts cash up
      {"star", {0.1, 0.8, false}},
      {"crown", {0.1, 1.0, false}},
      {"tick", {0.02, 0.15, false}},
      {"click", {0.02, 0.2, false}},
      // the wheel turns for 10 s, and its sound is started once per spin
      {"wheel_spin", {10.0, 11.0, false}},
      {"prize_nitro", {0.3, 1.5, false}},
      {"prize_cash", {0.3, 1.5, false}},
      {"prize_gems", {0.3, 1.5, false}},
      {"prize_empty", {0.3, 1.5, false}},
      {"prize_parts", {0.3, 1.5, false}},
      {"daily_cash", {0.3, 2.0, false}},
      {"daily_gems", {0.3, 2.0, false}},
  };
  for (const Clip& c : clips()) {
    const bool music = c.name.find("music") != std::string::npos;
    const Bounds b = music ? Bounds{2.5, 12.0, true} : bounds.at(c.name);
    EXPECT_GE(c.seconds(), b.shortest) << c.name;
    EXPECT_LE(c.seconds(), b.longest) << c.name;
    EXPECT_EQ(c.loop, b.loop) << c.name;
    EXPECT_GE(c.sample_rate, 8000) << c.name;
  }
}

TEST(AudioClips, LoudEnoughWithoutClipping) {
  for (const Clip& c : clips()) {
    const float loudest = peak(c.samples);
    EXPECT_LE(loudest, 0.95f) << c.name << " clips or nearly does";
    EXPECT_GE(loudest, 0.4f) << c.name << " is too quiet";
    const float level = rms(c.samples);
    EXPECT_GE(level, 0.04f) << c.name << " is too quiet overall";
    EXPECT_LE(level, 0.45f) << c.name << " is too dense";
    // No stuck offset: a quiet-centred waveform.
    double sum = 0.0;
    for (const int16_t s : c.samples) sum += s;
    EXPECT_LT(std::fabs(sum / c.samples.size()) / 32768.0, 0.02) << c.name;
  }
}

TEST(AudioClips, LoopsHaveNoSeamAndOneShotsStartAndEndOnSilence) {
  for (const Clip& c : clips()) {
    ASSERT_GT(c.samples.size(), 100u) << c.name;
    if (c.loop) {
      EXPECT_LE(seam_ratio(c.samples), 1.0) << c.name << " clicks where it starts again";
    } else {
      EXPECT_LE(std::abs(c.samples.front()), 330) << c.name << " starts with a click";
      EXPECT_LE(std::abs(c.samples.back()), 330) << c.name << " ends with a click";
    }
  }
  // The measure does find a seam: the engine loop cut short by a third of its 70 Hz cycle.
  const Clip& engine_loop = clip("engine_loop");
  const std::vector<int16_t> cut(engine_loop.samples.begin(), engine_loop.samples.end() - 105);
  EXPECT_GT(seam_ratio(cut), 1.5);
}

TEST(AudioClips, TheSameOnEveryRun) {
  const std::vector<Clip> again = audio_gen::make_clips();
  ASSERT_EQ(again.size(), clips().size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].samples, clips()[i].samples) << again[i].name;
}

TEST(AudioClips, WaveFilesAreLittleEndianPcm) {
  const Clip tiny{"tiny", 8000, false, {0, 1, -1, 32767, -32768}};
  const std::vector<uint8_t> wav = audio_gen::encode_wav(tiny);
  ASSERT_EQ(wav.size(), 44u + 10u);
  const auto u16 = [&](size_t at) { return wav[at] | (wav[at + 1] << 8); };
  const auto u32 = [&](size_t at) { return uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16); };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 46u);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);      // PCM
  EXPECT_EQ(u16(22), 1);      // mono
  EXPECT_EQ(u32(24), 8000u);  // rate
  EXPECT_EQ(u32(28), 16000u);
  EXPECT_EQ(u16(32), 2);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(u32(40), 10u);
  EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}));
  const std::vector<int16_t> frames{1, 2, 3, 4};
  const std::vector<uint8_t> stereo = audio_gen::encode_wav(frames, 44100, 2);
  EXPECT_EQ(stereo[22], 2);
  EXPECT_EQ(stereo[32], 4);  // bytes per frame
}

TEST(AudioClips, CommittedFilesMatchTheGenerator) {
  const std::string regenerate = " is stale: run the audio_generator tool and commit data/audio/";
  std::set<std::string> expected;
  uintmax_t total = 0;
  for (const Clip& c : clips()) {
    const std::filesystem::path path = kAudioDir / (c.name + ".wav");
    expected.insert(path.filename().string());
    const std::vector<uint8_t> committed = read_file(path);
    const std::vector<uint8_t> generated = audio_gen::encode_wav(c);
    total += committed.size();
    ASSERT_EQ(committed.size(), generated.size()) << path << regenerate;
    ASSERT_TRUE(std::equal(generated.begin(), generated.begin() + 44, committed.begin())) << path << regenerate;
    // Samples may differ by the last bit or two where another maths library rounds otherwise.
    int worst = 0;
    for (size_t i = 44; i + 1 < committed.size(); i += 2) {
      const auto a = static_cast<int16_t>(committed[i] | (committed[i + 1] << 8));
      const auto b = static_cast<int16_t>(generated[i] | (generated[i + 1] << 8));
      worst = std::max(worst, std::abs(a - b));
    }
    EXPECT_LE(worst, 2) << path << regenerate;
  }
  for (const auto& entry : std::filesystem::directory_iterator(kAudioDir)) {
    EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path() << " belongs to no clip";
  }
  EXPECT_LT(total, 1'600'000u) << "data/audio/ is meant to stay small";
}

}  // namespace
