#include "audio/audio_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "audio/fake_backend.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/sound_manager.h"

namespace {

using engine::Vec3;
using vortelo::audio::AudioSystem;

constexpr double kFrame = 1.0 / 70.0;

// Member order matters here. The audio system is built after the engine it refers to and is
// destroyed before it, since members are destroyed in reverse order.
struct Fixture {
  engine::Engine engine;
  std::unique_ptr<test::FakeBackend> owned = std::make_unique<test::FakeBackend>();
  // Must be bound before audio takes the pointer, because owned is null once it has been moved
  // from. The backend object itself stays at the same address on the heap, so the reference holds
  // for as long as the audio system keeps the backend.
  test::FakeBackend& fake = *owned;
  AudioSystem audio{engine, std::move(owned)};
  engine::GameObject& camera_object = engine.active_scene().create("Main Camera");
  engine::Camera& camera = camera_object.add_component<engine::Camera>();

  // Returns a source that has its clip but has not been started; the caller calls play(), and sets
  // spatial where a place matters.
  engine::AudioSource& source(const std::string& clip, Vec3 position = {}, bool loop = false) {
    engine::GameObject& object = engine.active_scene().create("Sound " + clip);
    object.transform().set_position(position);
    auto& s = object.add_component<engine::AudioSource>();
    s.loop = loop;
    s.set_clip(clip);
    return s;
  }
  void frame() { engine.frame(kFrame); }
};

TEST(AudioSystem, APlayingSourceDrivesItsVoice) {
  Fixture f;
  engine::AudioSource& music = f.source("race_music_1", {}, true);
  music.set_volume(0.6f);
  f.frame();
  EXPECT_TRUE(f.fake.voices.empty()) << "a source that was never started has no voice";

  music.play();
  f.frame();
  ASSERT_EQ(f.audio.voice_count(), 1u);
  // This points into the fake's std::map, whose elements do not move when others come or go. It
  // stays valid across frames until this voice is destroyed.
  const test::FakeBackend::Voice* voice = f.fake.voice_of("race_music_1");
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->playing);
  EXPECT_EQ(voice->starts, 1);
  EXPECT_FLOAT_EQ(voice->gain, 0.6f);
  EXPECT_FLOAT_EQ(voice->pitch, 1.0f);
  EXPECT_TRUE(voice->loop);
  EXPECT_FALSE(voice->place.spatial) << "music is heard the same everywhere";

  // The pause halves the volume; the source's own volume is what is heard (the game has
  // already multiplied in the stored music volume).
  music.set_volume(0.3f);
  music.set_pitch(1.25f);
  music.loop = false;
  f.frame();
  EXPECT_FLOAT_EQ(voice->gain, 0.3f);
  EXPECT_FLOAT_EQ(voice->pitch, 1.25f);
  EXPECT_FALSE(voice->loop);
  EXPECT_EQ(voice->starts, 1) << "changing volume or pitch does not restart the clip";

  // play() on a playing source starts it again from the beginning.
  music.play();
  f.frame();
  EXPECT_EQ(voice->starts, 2);
  // A second frame without another play() must leave the count at 2: one request gives one start,
  // not one per frame.
  f.frame();
  EXPECT_EQ(voice->starts, 2);

  // Disable and enable with play_on_enable: the race music's way to change tracks.
  music.play_on_enable = true;
  // All three calls fall between two frames, so the next frame meets a source that is enabled
  // again with a different clip.
  music.set_enabled(false);
  music.set_clip("menu_music");
  music.set_enabled(true);
  f.frame();
  ASSERT_EQ(f.fake.voices.size(), 1u);
  // Read afresh from the map, as the old voice pointer would dangle if the change of track
  // replaced the voice. The size of 1 shows that no voice of the old track is left beside it.
  const test::FakeBackend::Voice& track = f.fake.voices.begin()->second;
  EXPECT_EQ(track.clip, "menu_music");
  EXPECT_TRUE(track.playing);
}

TEST(AudioSystem, PitchZeroMutesAndANegativePitchPlaysForwards) {
  struct Case {
    float pitch;        // set on the source
    float heard_gain;   // gain of the voice
    float heard_pitch;  // rate of the voice
  };
  const Case cases[] = {
      {1.0f, 0.8f, 1.0f},
      {2.6f, 0.8f, 2.6f},
      {0.0f, 0.0f, AudioSystem::kMinPitch},  // the engine loop of a paused race
      {-1.5f, 0.8f, 1.5f},
  };
  for (const Case& c : cases) {
    Fixture f;
    engine::AudioSource& engine_loop = f.source("engine_loop", {}, true);
    engine_loop.set_volume(0.8f);
    engine_loop.set_pitch(c.pitch);
    engine_loop.play();
    f.frame();
    const auto* voice = f.fake.voice_of("engine_loop");
    ASSERT_NE(voice, nullptr) << "pitch " << c.pitch;
    EXPECT_FLOAT_EQ(voice->gain, c.heard_gain) << "pitch " << c.pitch;
    EXPECT_FLOAT_EQ(voice->pitch, c.heard_pitch) << "pitch " << c.pitch;
    EXPECT_TRUE(voice->playing) << "a muted loop keeps its place in the clip";
  }
}

// The window loses the focus or is minimised: every voice goes silent but plays on (no restart,
// the music keeps its place), and the volumes come back as they are when the window does; a
// voice started in the background starts silent.
TEST(AudioSystem, TheGameInTheBackgroundIsQuietAndItsMusicCarriesOnWhenItComesBack) {
  Fixture f;
  engine::AudioSource& music = f.source("menu_music", {}, true);
  music.set_volume(0.7f);
  music.play();
  f.frame();
  const auto* voice = f.fake.voice_of("menu_music");
  ASSERT_NE(voice, nullptr);
  ASSERT_FLOAT_EQ(voice->gain, 0.7f);

  f.engine.set_in_background(true);
  f.frame();
  EXPECT_FLOAT_EQ(voice->gain, 0.0f);
  EXPECT_TRUE(voice->playing);
  engine::AudioSource& click = f.source("button_click");
  click.set_volume(1.0f);
  click.play();
  f.frame();
  ASSERT_NE(f.fake.voice_of("button_click"), nullptr);
  EXPECT_FLOAT_EQ(f.fake.voice_of("button_click")->gain, 0.0f) << "a sound started in the background is silent too";

  f.engine.set_in_background(false);
  music.set_volume(0.5f);  // a change made meanwhile is what is heard
  f.frame();
  EXPECT_FLOAT_EQ(voice->gain, 0.5f);
  EXPECT_TRUE(voice->playing);
  EXPECT_EQ(voice->starts, 1) << "the music carries on where it was, not from its start";
}

// The crash is silenced in a different way in each case, while the music runs alongside as the
// control that must not be disturbed.
TEST(AudioSystem, EveryWayOfSilencingASourceStopsAndFreesItsVoice) {
  struct Case {
    const char* what;
    std::function<void(Fixture&, engine::AudioSource&)> silence;
  };
  const Case cases[] = {
      {"stop", [](Fixture&, engine::AudioSource& s) { s.stop(); }},
      {"hide its object", [](Fixture&, engine::AudioSource& s) { s.game_object()->set_active(false); }},
      {"hide a parent",
       [](Fixture& f, engine::AudioSource& s) {
         engine::GameObject& parent = f.engine.active_scene().create("Holder");
         s.game_object()->set_parent(&parent);
         // Only the parent is hidden; nothing is called on the source or its own object, so the
         // silence has to come down the hierarchy.
         parent.set_active(false);
       }},
      {"disable it", [](Fixture&, engine::AudioSource& s) { s.set_enabled(false); }},
      {"another clip", [](Fixture&, engine::AudioSource& s) { s.set_clip("coin"); }},
      {"destroy its object", [](Fixture& f, engine::AudioSource& s) { f.engine.destroy(*s.game_object()); }},
      {"leave the scene",
       [](Fixture& f, engine::AudioSource&) {
         f.engine.scenes().register_scene("Menu", {.prepare = {}, .build = [](engine::Scene&, std::any&) {}});
         f.engine.scenes().load("Menu");
       }},
  };
  for (const Case& c : cases) {
    Fixture f;
    engine::AudioSource& crash = f.source("crash");
    engine::AudioSource& music = f.source("race_music_1", {}, true);
    music.game_object()->set_name("Music");
    // Without this, the case that leaves the scene would take the music away too, and the checks
    // on the surviving voice would fail.
    f.engine.make_persistent(*music.game_object());  // kept across scenes, like the ad bridge
    crash.play();
    music.play();
    f.frame();
    ASSERT_EQ(f.fake.voices.size(), 2u) << c.what;
    // Taken while the voice still exists. Looking it up by clip name afterwards would miss a voice
    // that was kept but given another clip.
    const auto crash_voice = f.fake.id_of("crash");

    c.silence(f, crash);
    f.frame();
    EXPECT_EQ(f.fake.voices.count(crash_voice), 0u) << c.what << ": the voice is given back";
    EXPECT_EQ(f.audio.voice_count(), 1u) << c.what;
    ASSERT_NE(f.fake.voice_of("race_music_1"), nullptr) << c.what;
    EXPECT_TRUE(f.fake.voice_of("race_music_1")->playing) << c.what << ": other sources play on";
  }
}

TEST(AudioSystem, AOneShotThatPlayedOutEndsItsSource) {
  Fixture f;
  engine::AudioSource& coin = f.source("coin");
  engine::AudioSource& engine_loop = f.source("engine_loop", {}, true);
  coin.play();
  engine_loop.play();
  f.frame();
  // Only the backend's voice is marked as ended here. The source learns of it in the next frame,
  // when the audio system finds the voice no longer playing.
  f.fake.finish(f.fake.id_of("coin"));
  f.frame();
  EXPECT_FALSE(coin.is_playing()) << "the source hears that its clip is over";
  // The fake numbers its voices from 1, so 0 means that no voice has this clip any more.
  EXPECT_EQ(f.fake.id_of("coin"), 0u);
  EXPECT_TRUE(engine_loop.is_playing());

  // It can be played again, on a fresh voice.
  coin.play();
  f.frame();
  ASSERT_NE(f.fake.voice_of("coin"), nullptr);
  EXPECT_TRUE(f.fake.voice_of("coin")->playing);

  // A looping source whose clip is missing stays "playing" (muted) until stopped, and is not
  // started again every frame.
  engine::AudioSource& missing = f.source("no_such_clip", {}, true);
  missing.play();
  f.frame();
  f.frame();
  EXPECT_TRUE(missing.is_playing());
  ASSERT_NE(f.fake.voice_of("no_such_clip"), nullptr);
  // The fake counts a start even for a clip it does not know, but leaves the voice not playing. To
  // the audio system that looks like a clip that has ended, so a loop restarted on that sign alone
  // would reach 2 after the second frame.
  EXPECT_EQ(f.fake.voice_of("no_such_clip")->starts, 1);
}

TEST(AudioSystem, SpatialSourcesAreHeardFromTheirPlaceAroundTheListener) {
  Fixture f;
  // The camera stands at x = 10 looking along +x (a quarter turn to the right): world +z is on
  // its left.
  f.camera_object.transform().set_position({10, 2, 0});
  f.camera_object.transform().set_euler_angles({0, 90, 0});
  engine::AudioSource& ahead = f.source("crash", {30, 2, 0});
  engine::AudioSource& left = f.source("coin", {10, 2, 5});
  // Same place as the coin but not spatial, so its offset must stay zero wherever the listener is.
  engine::AudioSource& flat = f.source("race_music_1", {10, 2, 5});
  ahead.spatial = true;
  left.spatial = true;
  ahead.play();
  left.play();
  flat.play();
  f.frame();
  EXPECT_EQ(f.audio.listener_position(), (Vec3{10, 2, 0}));
  ASSERT_NE(f.fake.voice_of("crash"), nullptr);
  EXPECT_TRUE(f.fake.voice_of("crash")->place.spatial);
  // Offsets are in the listener's own axes: x to the right, y up, z ahead. The crash is 30 - 10 =
  // 20 along the viewing direction, giving {0, 0, 20}; the coin is 5 to the left, giving {-5, 0,
  // 0}. The tolerance absorbs rounding in the rotation.
  EXPECT_TRUE(engine::nearly_equal(f.fake.voice_of("crash")->place.offset, {0, 0, 20}, 1e-4f));
  EXPECT_TRUE(engine::nearly_equal(f.fake.voice_of("coin")->place.offset, {-5, 0, 0}, 1e-4f));
  EXPECT_FALSE(f.fake.voice_of("race_music_1")->place.spatial);
  EXPECT_EQ(f.fake.voice_of("race_music_1")->place.offset, (Vec3{}));

  // A source that moves (the engine sound kept at the car) and a listener that turns.
  left.game_object()->transform().set_position({10, 5, 0});
  f.camera_object.transform().set_euler_angles({0, 0, 0});
  f.frame();
  EXPECT_TRUE(engine::nearly_equal(f.fake.voice_of("coin")->place.offset, {0, 3, 0}, 1e-4f));
  // The crash has not moved. With the camera now facing +z, the same 20 units along world x lie to
  // the right instead of ahead.
  EXPECT_TRUE(engine::nearly_equal(f.fake.voice_of("crash")->place.offset, {20, 0, 0}, 1e-4f));
}

TEST(AudioSystem, TheListenerIsTheEnabledCameraOfHighestDepth) {
  Fixture f;
  // Each camera gets its own x (1, 2 or 3), so the listener's position tells which one was chosen.
  f.camera_object.transform().set_position({1, 0, 0});
  engine::GameObject& intro = f.engine.active_scene().create("Intro Camera");
  intro.transform().set_position({2, 0, 0});
  auto& intro_camera = intro.add_component<engine::Camera>();
  intro_camera.depth = 5.0f;
  engine::GameObject& finish = f.engine.active_scene().create("Finish Camera");
  finish.transform().set_position({3, 0, 0});
  finish.add_component<engine::Camera>().depth = 5.0f;  // a tie: the first in scene order wins
  f.frame();
  EXPECT_EQ(f.audio.listener_position(), (Vec3{2, 0, 0}));

  intro_camera.set_enabled(false);
  f.frame();
  EXPECT_EQ(f.audio.listener_position(), (Vec3{3, 0, 0}));

  // Hides the whole object, where the step before disabled just the component; either must rule a
  // camera out. The fixture's camera is then the one left.
  finish.set_active(false);
  f.frame();
  EXPECT_EQ(f.audio.listener_position(), (Vec3{1, 0, 0}));

  // No camera at all (between scenes): the listener stays where it was.
  f.camera_object.set_active(false);
  f.frame();
  EXPECT_EQ(f.audio.listener_position(), (Vec3{1, 0, 0}));
}

TEST(AudioSystem, SoundManagerSoundsPlayAndTheirPooledVoicesComeBack) {
  Fixture f;
  auto& sounds = f.engine.active_scene().create("SoundManager").add_component<kit::SoundManager>();
  // With room for one pooled voice, the second crash can show reuse by returning the same pointer
  // as the first.
  sounds.max_pooled_voices = 1;
  const auto crash = sounds.play_sound("crash", {0, 0, 4});
  f.frame();
  ASSERT_NE(f.fake.voice_of("crash"), nullptr);
  f.fake.finish(f.fake.id_of("crash"));
  f.frame();
  EXPECT_FALSE(crash->is_playing());
  // The played-out pooled voice is the one the next crash uses.
  const auto again = sounds.play_sound("crash", {0, 0, 8});
  EXPECT_EQ(again.get(), crash.get());
  f.frame();
  ASSERT_NE(f.fake.voice_of("crash"), nullptr);
  EXPECT_TRUE(f.fake.voice_of("crash")->playing);
}

TEST(AudioSystem, WhenTheBackendRunsOutOfVoicesItSaysSoOnce) {
  Fixture f;
  f.engine.log().capture();
  f.fake.max_voices = 2;
  // The fake knows all four clips, so the shortage of voices is the one thing to report. Two
  // sources get voices and make_voice returns 0 for the others.
  for (const char* clip : {"crash", "coin", "engine_loop", "menu_music"}) f.source(clip, {}, true).play();
  f.frame();
  // The two sources are still without voices in this frame, which must not add a second line to
  // the log.
  f.frame();
  EXPECT_EQ(f.fake.voices.size(), 2u);
  EXPECT_EQ(f.engine.log().lines().size(), 1u);
  EXPECT_TRUE(f.engine.log().contains("too many sounds"));
}

TEST(AudioSystem, WithoutADeviceItStaysSilentAndTouchesNothing) {
  // Built by hand because the fixture always supplies a backend.
  engine::Engine engine;
  engine.log().capture();
  AudioSystem audio(engine, nullptr);
  EXPECT_FALSE(audio.audible());
  auto& source = engine.active_scene().create("Sound").add_component<engine::AudioSource>();
  source.set_clip("crash");
  source.play();
  for (int i = 0; i < 3; ++i) engine.frame(kFrame);
  EXPECT_EQ(audio.voice_count(), 0u);
  EXPECT_TRUE(source.is_playing()) << "as in headless runs, nothing ends a sound that is not heard";
  EXPECT_TRUE(engine.log().lines().empty());
}

}  // namespace
