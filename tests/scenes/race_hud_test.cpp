// The race's HUD as a player meets it while driving: how much of the screen it covers at the
// window sizes the game runs at, the driving controls that fade while the keyboard drives and
// come back at a touch, and the opponents' badges that keep one size on screen and keep out of
// the way of the camera, the HUD and the panels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_body.h"
#include "engine/widgets.h"
#include "kit/waypoint_mover.h"
#include "scenes/race_hud.h"
#include "support/race_game.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// A race of level `level` driven to a few seconds past the start, the controls shown as for a
// player who has not touched the keyboard yet.
struct DrivenRace {
  explicit DrivenRace(int level) : game((vortelo::TouchControlsFade::touch_in_use = true, level)) {
    game.seconds(9);  // the intro, the countdown and the first seconds of racing
  }
  // A game key pressed and let go, as a keyboard player steers.
  void key_tap(engine::Key key) {
    game.input.press_key(key);
    game.frames(2);
    game.input.release_key(key);
    game.frames(1);
  }
  // A finger on the screen's middle, where no control is.
  void touch_tap() {
    game.input.begin_touch(1, {640, 400});
    game.frames(1);
    game.input.end_touch(1, {640, 400});
    game.frames(1);
  }
  float controls_alpha() const {
    return game.engine.find_including_hidden("touchControls")->get_component<engine::CanvasGroup>()->alpha();
  }
  // How opaque the controls are while shown.
  float shown_alpha() const {
    return game.engine.find_including_hidden("TouchControlsFade")->get_component<vortelo::TouchControlsFade>()->shown_alpha;
  }
  test::RaceGame game;
};

// What the interface draws over the race at `window` pixels, as a share of the screen: every
// shown picture and every text that is not blank, opaque or see-through, under `root`.
// `only`/`except` limit it to one subtree or leave one out.
struct Coverage {
  Vec2 window;
  std::vector<bool> covered;

  explicit Coverage(Vec2 size)
      : window(size), covered(static_cast<size_t>(size.x) * static_cast<size_t>(size.y), false) {}

  void add(const GameObject& object, const GameObject* except) {
    if (!object.active_in_hierarchy() || &object == except) return;
    const Vec2 canvas = engine::canvas_size_for(window);
    const float alpha = engine::group_alpha(object);
    bool drawn = false;
    for (const auto& component : object.components()) {
      const auto* graphic = dynamic_cast<const engine::Graphic*>(component.get());
      if (graphic == nullptr || !graphic->is_active_and_enabled() || graphic->color.a * alpha < 0.02f) continue;
      if (const auto* text = dynamic_cast<const engine::Text*>(graphic)) {
        if (text->text.find_first_not_of(" \n") == std::string::npos) continue;
      }
      drawn = true;
    }
    if (drawn && alpha >= 0.02f) fill(engine::canvas_rect(object, canvas), window.y / canvas.y);
    for (size_t i = 0; i < object.child_count(); ++i) add(*object.child(i), except);
  }

  void fill(const engine::Rect& r, float scale) {
    const int w = static_cast<int>(window.x), h = static_cast<int>(window.y);
    const int x0 = std::clamp(static_cast<int>(std::floor(r.x * scale)), 0, w);
    const int x1 = std::clamp(static_cast<int>(std::ceil((r.x + r.width) * scale)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(r.y * scale)), 0, h);
    const int y1 = std::clamp(static_cast<int>(std::ceil((r.y + r.height) * scale)), 0, h);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) covered[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = true;
  }

  float share() const {
    return static_cast<float>(std::count(covered.begin(), covered.end(), true)) / static_cast<float>(covered.size());
  }
};

float share_of(test::RaceGame& game, Vec2 window, const char* root, const char* except = nullptr) {
  game.input.set_screen_size(window);
  Coverage coverage(window);
  coverage.add(*game.engine.find_including_hidden(root), except ? game.engine.find_including_hidden(except) : nullptr);
  return coverage.share();
}

TEST(RaceHud, TheHudCoversLittleOfTheScreenWhileRacingAtEveryWindowSize) {
  // Level 7, a race of the second stage: three laps, the whole HUD at work.
  DrivenRace race(7);
  ASSERT_TRUE(race.game.engine.find_including_hidden("HUD")->active_in_hierarchy()) << "racing";
  race.key_tap(engine::Key::Left);
  race.game.seconds(1.5);  // the controls fade away after a key
  for (const Vec2 window : {Vec2{1280, 720}, Vec2{854, 480}, Vec2{1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
    // Everything the interface draws while the keyboard drives: the HUD's strip, gauge and map,
    // the pause button, and the faded controls (nothing of them left).
    const float keyboard = share_of(race.game, window, "Canvas");
    const float controls_faded = share_of(race.game, window, "touchControls");
    std::printf("HUD at %gx%g while the keyboard drives: %.1f %% of the screen\n", window.x, window.y, keyboard * 100);
    EXPECT_LE(keyboard, 0.15f);
    EXPECT_EQ(controls_faded, 0.0f) << "the controls are gone while the keyboard drives";
  }

  // Driving by touch the controls come back, see-through, and are counted on their own.
  race.touch_tap();
  race.game.seconds(0.5);
  for (const Vec2 window : {Vec2{1280, 720}, Vec2{854, 480}, Vec2{1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
    const float hud = share_of(race.game, window, "Canvas", "touchControls");
    const float controls = share_of(race.game, window, "touchControls");
    std::printf("at %gx%g by touch: HUD %.1f %%, driving controls %.1f %%\n", window.x, window.y, hud * 100,
                controls * 100);
    EXPECT_LE(hud, 0.15f);
    EXPECT_GT(controls, 0.02f) << "the controls show";
    EXPECT_LE(controls, 0.15f);
  }
}

TEST(RaceHud, TheDrivingControlsFadeAfterAKeyAndComeBackAtATouch) {
  DrivenRace race(3);
  EXPECT_GT(race.shown_alpha(), 0.5f);
  EXPECT_FLOAT_EQ(race.controls_alpha(), race.shown_alpha()) << "a race no key has driven shows them";
  race.key_tap(engine::Key::Right);
  race.game.seconds(1.0);
  EXPECT_FLOAT_EQ(race.controls_alpha(), 0.0f) << "the keyboard drives: gone";
  // Faded, they are still there and usable: a finger on one works at once.
  const auto* nitro = race.game.engine.find_including_hidden("NOS")->get_component<engine::Button>();
  EXPECT_TRUE(nitro->usable());
  race.touch_tap();
  race.game.seconds(0.3);
  EXPECT_FLOAT_EQ(race.controls_alpha(), race.shown_alpha()) << "a touch brings them back";

  // The next race starts as this one was last driven.
  race.key_tap(engine::Key::Left);
  test::RaceGame next(3);
  next.seconds(9);
  EXPECT_FLOAT_EQ(
      next.engine.find_including_hidden("touchControls")->get_component<engine::CanvasGroup>()->alpha(), 0.0f);

  // The tutorial's steps point at them: they stay all through it.
  DrivenRace tutorial(1);
  tutorial.key_tap(engine::Key::Left);
  tutorial.game.seconds(1.0);
  EXPECT_FLOAT_EQ(tutorial.controls_alpha(), tutorial.shown_alpha());
}

// The badge over opponent `tag` and the car it rides on.
struct BadgeOf {
  GameObject* car;
  GameObject* badge;
  float alpha() const { return badge->get_component<engine::Renderer>()->color.a; }
};

BadgeOf badge_of(test::RaceGame& game, const char* tag) {
  GameObject* car = game.engine.find_with_tag(tag);
  return {car, car->find_child("position badge")};
}

TEST(RaceHud, BadgesKeepOneSizeOnScreenAndKeepOutOfTheWay) {
  DrivenRace race(4);
  test::RaceGame& game = race.game;
  game.input.set_screen_size({1280, 720});
  GameObject* eye = game.engine.find_including_hidden("Main Camera");
  const engine::Camera* lens = eye->get_component<engine::Camera>();
  // Everything stands still, so that the cars can be put where the camera sees them.
  for (const char* tag : {"AiCar1", "AiCar2", "AiCar3"})
    game.engine.find_with_tag(tag)->get_component<kit::WaypointMover>()->pause();
  game.player().get_component<engine::Rigidbody>()->set_kinematic(true);
  game.seconds(1.5);

  // Three cars at 10, 25 and 60 m in front of the camera, in the middle of the picture: each
  // badge covers the same share of the screen's height.
  const float distances[] = {10.0f, 25.0f, 60.0f};
  const char* tags[] = {"AiCar1", "AiCar2", "AiCar3"};
  auto place = [&](const char* tag, Vec3 in_view) {
    GameObject* car = game.engine.find_with_tag(tag);
    const engine::Transform& view = eye->transform();
    Vec3 at = view.position() + view.rotation() * in_view;
    at.y -= 2.0f;
    car->transform().set_position(at);
  };
  for (int i = 0; i < 3; ++i) place(tags[i], {0, 0, distances[i]});
  game.seconds(0.6);
  const float half_height = std::tan(lens->field_of_view * 0.5f * engine::kDegToRad);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(tags[i]);
    const BadgeOf b = badge_of(game, tags[i]);
    const Vec3 local = eye->transform().rotation().inverse() * (b.badge->transform().position() - eye->transform().position());
    const float share = b.badge->transform().lossy_scale().x / (2.0f * half_height * local.z);
    EXPECT_NEAR(share, 0.05f, 0.003f) << "a twentieth of the screen's height, however far";
    EXPECT_GT(b.alpha(), 0.9f) << "shown";
    EXPECT_GT(b.badge->transform().position().y, b.car->transform().position().y + 1.5f) << "over the roof";
  }

  // Beside the camera and behind it, none shows.
  place("AiCar1", {1.5f, 0, 2.0f});
  place("AiCar2", {0, 0, -6.0f});
  game.frames(1);
  EXPECT_EQ(badge_of(game, "AiCar1").alpha(), 0.0f) << "right beside the camera";
  EXPECT_EQ(badge_of(game, "AiCar2").alpha(), 0.0f) << "behind the camera";

  // A car whose badge would land on the mini-map shows none there.
  const engine::Rect map = engine::canvas_rect(*game.engine.find_including_hidden("miniMapFrame"), {1280, 720});
  const float z = 40.0f;
  const float ndc_x = map.center().x / 1280.0f * 2.0f - 1.0f, ndc_y = map.center().y / 720.0f * 2.0f - 1.0f;
  place("AiCar3", {ndc_x * half_height * (1280.0f / 720.0f) * z, ndc_y * half_height * z, z});
  game.frames(1);
  EXPECT_EQ(badge_of(game, "AiCar3").alpha(), 0.0f) << "not over the map";

  // Over a panel (the pause panel, the result), none shows.
  place("AiCar1", {0, 0, 20});
  game.seconds(0.6);
  ASSERT_GT(badge_of(game, "AiCar1").alpha(), 0.9f);
  game.engine.find_including_hidden("completePanel1")->set_active(true);
  game.frames(1);
  for (const char* tag : tags) EXPECT_EQ(badge_of(game, tag).alpha(), 0.0f) << tag << " under the result panel";
}

}  // namespace
