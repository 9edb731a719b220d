#include "kit/sound_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace {

using engine::Vec3;

struct Fixture {
  engine::Engine engine;
  engine::GameObject& managers = engine.active_scene().create("Managers");
  kit::SoundManager& sounds = managers.create_child("SoundManager").add_component<kit::SoundManager>();
};

TEST(SoundManager, PlaysALoopAtAPlaceOnASourceOfItsOwn) {
  Fixture f;
  f.sounds.volume = 0.8f;
  const auto engine_loop = f.sounds.play_loop("engine", {3, 1, -7});
  ASSERT_TRUE(engine_loop);
  EXPECT_TRUE(engine_loop->is_playing());
  EXPECT_TRUE(engine_loop->loop);
  EXPECT_EQ(engine_loop->clip(), "engine");
  EXPECT_FLOAT_EQ(engine_loop->volume(), 0.8f);
  EXPECT_FLOAT_EQ(engine_loop->pitch(), 1.0f);
  EXPECT_EQ(engine_loop->game_object()->transform().position(), (Vec3{3, 1, -7}));

  // The race start looks the manager up by type among shown objects.
  EXPECT_EQ(f.engine.find_object_of_type<kit::SoundManager>(), &f.sounds);

  // The caller drives it, and hiding the manager's holder (the intro does) does not silence it.
  engine_loop->set_volume(0.0f);
  engine_loop->set_pitch(1.7f);
  f.managers.set_active(false);
  f.engine.frame(0.02);
  EXPECT_TRUE(engine_loop->is_playing());
  f.managers.set_active(true);

  // A second start (a skip after the countdown began) gets a second, separate loop.
  const auto second = f.sounds.play_loop("engine", {0, 0, 0});
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), engine_loop.get());
  EXPECT_TRUE(engine_loop->is_playing());

  // The car going away stops and destroys its engine sound; nothing else is touched.
  engine_loop->stop();
  f.engine.destroy(*engine_loop->game_object());
  f.engine.frame(0.02);
  EXPECT_FALSE(engine_loop);
  EXPECT_TRUE(second->is_playing());

  EXPECT_FALSE(f.sounds.play_loop("", {})) << "nothing to play";
}

TEST(SoundManager, OneShotsPlayOnceAndShareABoundedPool) {
  Fixture f;
  f.sounds.max_pooled_voices = 3;
  const auto crash = f.sounds.play_sound("crash", {1, 2, 3}, true);
  ASSERT_TRUE(crash);
  EXPECT_TRUE(crash->is_playing());
  EXPECT_FALSE(crash->loop);
  EXPECT_EQ(crash->clip(), "crash");
  EXPECT_EQ(crash->game_object()->transform().position(), (Vec3{1, 2, 3}));

  // A played-out voice is used again.
  crash->playback_ended();
  const auto again = f.sounds.play_sound("crash", {4, 0, 0});
  EXPECT_EQ(again.get(), crash.get());
  EXPECT_EQ(again->game_object()->transform().position(), (Vec3{4, 0, 0}));

  // A burst of crashes: never more voices than the pool allows; the oldest is taken over.
  std::set<engine::AudioSource*> voices{again.get()};
  voices.insert(f.sounds.play_sound("crash", {}).get());
  voices.insert(f.sounds.play_sound("crash", {}).get());
  EXPECT_EQ(voices.size(), 3u);
  const auto fourth = f.sounds.play_sound("hit", {});
  EXPECT_EQ(fourth.get(), again.get()) << "the voice started longest ago";
  EXPECT_EQ(fourth->clip(), "hit");
  EXPECT_TRUE(fourth->is_playing());
  EXPECT_EQ(f.sounds.pooled_voice_count(), 3u);

  // A one-shot the caller keeps is never taken over.
  const auto kept = f.sounds.play_sound("horn", {}, false);
  for (int i = 0; i < 5; ++i) f.sounds.play_sound("crash", {});
  EXPECT_EQ(kept->clip(), "horn");
  EXPECT_TRUE(kept->is_playing());
  EXPECT_FALSE(kept->loop);

  // A pooled voice destroyed by someone leaves the pool and is replaced.
  f.engine.destroy(*fourth->game_object());
  f.engine.frame(0.02);
  EXPECT_TRUE(f.sounds.play_sound("crash", {}));
  EXPECT_EQ(f.sounds.pooled_voice_count(), 3u);
}

}  // namespace
