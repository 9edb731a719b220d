// Whole races on a real level, headless: the race scene built from the level file, the player's
// car driven round the track by its own path follower, through the checkpoints, the final-lap
// line and the finish, to the race end, the result panel and the saved progress.

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/tweens.h"
#include "progress/keys.h"
#include "race_fixture.h"
#include "scenes/game_runtime.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"

namespace {

using namespace vortelo;
namespace keys = vortelo::keys;

constexpr int kLevel = 3;  // two laps, eleven checkpoints, obstacles beside the road

struct HeadlessRace {
  GameRuntime game;                        // the game, with an in-memory store
  engine::Engine& engine = game.engine();  // its engine
  test::RaceEndPanels panels;
  engine::Text* warning = nullptr;

  HeadlessRace() {
    choose_race(engine, kLevel, 0);
    auto& prefs = engine.prefs();
    prefs.set_int(keys::levels, kLevel);
    prefs.set_int(keys::cash, 500);
    prefs.set_int(keys::gems, 20);
    prefs.set_int(keys::isSave, 1);
    engine.scenes().load_now(kRaceScene);
    // The race end's panels join the scene as its interface layout would bring them.
    panels = test::add_race_end_panels(engine.active_scene(), race());
    warning = &engine.active_scene().create("wrongDirectionText").add_component<engine::Text>();
    player().get_component<wrongDirection>()->wrongDirectionText = warning;
  }

  gameplayManager& race() const { return *gameplayManager::instance; }
  engine::GameObject& player() const { return *engine.find_with_tag("Player"); }
  double now() const { return engine.time().time(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 70);
  }
  // Runs frames until `done` holds or `limit` seconds of game time have passed.
  template <class Done>
  bool run_until(Done done, double limit) {
    const double until = now() + limit;
    while (!done() && now() < until) frames(1);
    return done();
  }

  // Waits for the countdown to release the cars, then lets the player's car drive its own path
  // at `player_speed` while the opponents drive theirs at their speed times `opponent_factor`.
  void drive(float player_speed, float opponent_factor) {
    frames(2);  // the start sequence hides the HUD on its first frame
    ASSERT_TRUE(run_until([&] { return race().HUD->active_self(); }, 10.0)) << "the countdown ends";
    for (const char* tag : {"AiCar1", "AiCar2", "AiCar3"})
      engine.find_with_tag(tag)->get_component<kit::WaypointMover>()->speed *= opponent_factor;
    auto* own = player().get_component<kit::WaypointMover>();
    own->speed = player_speed;
    own->set_enabled(true);
  }
};

TEST(HeadlessRace, AWinOnLevel3PaysGemsUnlocksLevel4AndGradesThreeStars) {
  HeadlessRace game;
  game.drive(/*player_speed=*/45.0f, /*opponent_factor=*/1.0f);
  auto& rules = *wrongDirection::instance;

  ASSERT_TRUE(game.run_until([&] { return game.race().final_lap_bar->active_self(); }, 60.0)) << "the final-lap banner";
  EXPECT_EQ(rules.counter, 0) << "the checkpoints are armed again for the last lap";
  EXPECT_EQ(game.warning->text, " ");
  ASSERT_TRUE(game.run_until([&] { return rules.pos != 0; }, 60.0)) << "the finish line of the last lap";
  const double line = game.now();
  EXPECT_EQ(rules.pos, 1);
  EXPECT_TRUE(game.race().finished->active_self());
  EXPECT_TRUE(game.race().NextBtn->get_component<engine::Button>()->interactable);

  ASSERT_TRUE(game.run_until([&] { return game.race().isComplete; }, 5.0)) << "the race end within the lap line";
  ASSERT_TRUE(game.run_until([&] { return game.race().completePanel1->active_self(); }, 5.0));
  EXPECT_NEAR(game.now() - line, 4.0, 0.05) << "the result panel 4 s after the line";
  game.run_until([] { return false; }, 1.0);

  auto& prefs = game.engine.prefs();
  EXPECT_EQ(prefs.get_int(keys::gems), 25) << "+5 for first place in levels 2 to 4";
  EXPECT_EQ(prefs.get_int(keys::levels), 4);
  EXPECT_EQ(LevelSelection::instance->currentLevel, 4);
  EXPECT_EQ(prefs.get_int(keys::currentLevelis), 4);
  EXPECT_EQ(prefs.get_int(keys::S_level(3)), 3);
  EXPECT_EQ(prefs.get_int(keys::C_level(3)), 0) << "no drift points, no crown";
  EXPECT_EQ(prefs.get_int(keys::cash), 600) << "the no-crown cash";
  EXPECT_EQ(prefs.get_int(keys::drifting_experience), 0);
  EXPECT_EQ(game.race().finishedPosition->text, "1");
  EXPECT_EQ(game.race().gemsOnComplete->text, "5");
  EXPECT_EQ(game.race().cashOnComplete->text, "100");
  EXPECT_EQ(game.race().show_driftPoints->text, "0");
  EXPECT_EQ(game.race().pos_img->get_component<engine::Image>()->sprite, "pos1");
  EXPECT_TRUE(game.race().position_images[0]->active_self());
  EXPECT_EQ(test::lit_count(game.panels.stars->s_filled), 3);
  EXPECT_EQ(test::lit_count(game.panels.crowns->c_filled), 0);
  EXPECT_FALSE(game.race().HUD->active_self());
  EXPECT_TRUE(game.race().retry);
  EXPECT_FALSE(game.engine.log().contains("CheckPoint is Missing"));
}

TEST(HeadlessRace, ALossOnLevel3PaysTheConsolationAndOffersTheUpgradePanel) {
  HeadlessRace game;
  game.drive(/*player_speed=*/25.0f, /*opponent_factor=*/3.0f);
  auto& rules = *wrongDirection::instance;
  ASSERT_TRUE(game.run_until([&] { return rules.pos != 0; }, 90.0)) << "the finish line of the last lap";
  EXPECT_EQ(rules.pos, 4);
  EXPECT_TRUE(game.race().finishedfail->active_self());
  EXPECT_FALSE(game.race().NextBtn->get_component<engine::Button>()->interactable);
  ASSERT_TRUE(game.run_until([&] { return game.race().isComplete; }, 5.0));
  const double end = game.now();
  ASSERT_TRUE(game.run_until([&] { return game.race().completePanel1->active_self(); }, 5.0));
  game.run_until([] { return false; }, 1.0);

  auto& prefs = game.engine.prefs();
  EXPECT_EQ(prefs.get_int(keys::gems), 21);
  EXPECT_EQ(prefs.get_int(keys::cash), 700) << "100 for the loss, 100 for no crown";
  EXPECT_EQ(prefs.get_int(keys::levels), 3);
  EXPECT_EQ(LevelSelection::instance->currentLevel, 3);
  EXPECT_FALSE(prefs.has_key(keys::S_level(3)));
  EXPECT_EQ(game.race().finishedPosition->text, "4");
  EXPECT_EQ(game.race().gemsOnComplete->text, "1");
  EXPECT_EQ(game.race().cashOnComplete->text, "200") << "all the race paid: the loss's 100 and the crowns' 100";
  EXPECT_EQ(game.race().pos_img->get_component<engine::Image>()->sprite, "pos4");
  EXPECT_EQ(game.race().position_final_completePanel->get_component<engine::Image>()->sprite, "lost_header");
  EXPECT_EQ(test::lit_count(game.panels.stars->s_filled), 0);
  EXPECT_FALSE(game.race().upgrade_panel->active_self());
  ASSERT_TRUE(game.run_until([&] { return game.race().upgrade_panel->active_self(); }, 10.0));
  EXPECT_NEAR(game.now() - end, 10.0, 0.05) << "the upgrade offer 10 s after the race end";
  EXPECT_FALSE(game.race().retry);
}

}  // namespace
