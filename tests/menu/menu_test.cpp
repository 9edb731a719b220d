// The menu scene as the player meets it: the keys a first run creates, the stage table of the
// level map, the panel transitions, the back key, and the objective with the chosen car.

#include <gtest/gtest.h>

#include <limits>

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/ui_space.h"
#include "engine/widgets.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "scenes/menu_scene.h"
#include "services/ui_script.h"

namespace {

using vortelo::LevelSelection;
using vortelo::MenuManager;
namespace keys = vortelo::keys;

// One simulated frame lasts 1/70 s, so a wait given in seconds becomes a frame count: half a
// second is about 35 frames.
constexpr double kFrame = 1.0 / 70.0;

// The real menu scene on an in-memory store, with a stand-in race scene for play to load.
struct MenuFixture {
  // Declared first because the three members below take it by reference: members are built in
  // declaration order and destroyed in reverse, so the engine exists before them and outlives
  // them.
  engine::Engine engine;
  engine::Input input{engine};
  engine::Tweens tweens{engine};
  engine::PanelStack panels{engine};  // as in the game: modal panels take every tap
  int race_loads = 0;                 // times the stand-in "after" was built

  // Capturing starts before open(), so that what is logged while the scene is built and in its
  // first frame can still be searched afterwards.
  MenuFixture() { engine.log().capture(); }

  // Prepares the store, then opens the menu and runs its first frame.
  void open() {
    // A saved value that the menu should start from has to be in the store before open() is
    // called, since the first frame has already run when it returns.
    vortelo::register_menu_scene(engine);
    // The builder keeps a pointer to this fixture in order to count loads, so the fixture has to
    // stay in place for as long as the engine can load "after".
    engine.scenes().register_scene("after", {.prepare = {}, .build = [this](engine::Scene& s, std::any&) {
                                               ++race_loads;
                                               s.create("race");
                                             }});
    // A failed ASSERT leaves just this function, not the test that called it; the test body
    // carries on with its next line.
    ASSERT_TRUE(engine.scenes().load_now("Menu"));
    frame();
  }
  void frame() { engine.frame(kFrame); }
  // Runs whole frames until the requested time is reached, so it rounds up: run(0.55) is 38.5
  // frames' worth and gives 39 frames, about 0.557 s. The waits in the timing tests need at least
  // that much slack.
  void run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) frame();
  }
  // Hidden objects are searched too, because many checks ask about a panel that is expected to be
  // closed.
  engine::GameObject& object(std::string_view name) {
    engine::GameObject* found = engine.find_including_hidden(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  bool shown(std::string_view name) { return object(name).active_self(); }
  // This just presses. The tests run at least one frame after each tap before they look at its
  // result.
  void tap(std::string_view name) { ASSERT_TRUE(input.press(name)) << name; }
  // One complete press: a frame with the key down, then a frame with it up. The second frame
  // matters because a held key acts once; without it the next back() would not count as a new
  // press.
  void back() {
    input.press_key(engine::Key::Back);
    frame();
    input.release_key(engine::Key::Back);
    frame();
  }
  std::string text(std::string_view name) { return object(name).get_component<engine::Text>()->text; }
  bool open_button(int level) {
    return object("level" + std::to_string(level)).get_component<engine::Button>()->interactable;
  }
  // Gives levels 1 to levels_won the same grade, so the totals are plain products: grade(6, 2, 1)
  // saves 12 stars and 6 crowns. Call it before open().
  void grade(int levels_won, int stars, int crowns) {
    for (int l = 1; l <= levels_won; ++l) {
      engine.prefs().set_int(keys::S_level(l), stars);
      engine.prefs().set_int(keys::C_level(l), crowns);
    }
  }
  bool errors() {
    for (const std::string& line : engine.log().lines()) {
      if (line.find("menu scene") != std::string::npos) return true;
    }
    return false;
  }
};

TEST(MenuScene, AFreshStoreGetsEveryFirstRunKeyAndNothingForCarZero) {
  MenuFixture f;
  f.open();
  EXPECT_FALSE(f.errors()) << testing::PrintToString(f.engine.log().lines());
  auto& prefs = f.engine.prefs();
  EXPECT_EQ(prefs.get_int(keys::currentLevelis), 1);
  EXPECT_EQ(prefs.get_int(keys::levels), 1);
  for (std::string_view key : {keys::cash, keys::gems, keys::currentLevelis, keys::levels}) {
    EXPECT_TRUE(prefs.has_key(key)) << key;
  }
  // Asks whether each key exists rather than what it holds, so a stored 0 passes and a key that
  // was never written does not.
  for (int k = 0; k < 8; ++k) {
    for (const std::string& key :
         {keys::speedupslider(k), keys::massupslider(k), keys::enginupslider(k), keys::SpeedUpgradeCounter(k),
          keys::MassUpgradeCounter(k), keys::EnginUpgradeCounter(k), keys::SpeedUpgraded(k), keys::MassUpgraded(k),
          keys::EnginUpgraded(k)}) {
      EXPECT_TRUE(prefs.has_key(key)) << key;
    }
  }
  // Starts at car 1: car 0 is expected to have none of these keys, which is checked further down.
  for (int k = 1; k < 8; ++k) {
    EXPECT_EQ(prefs.get_int(keys::LockCar(k)), 1) << k;
    for (const std::string& key : {keys::engin(k), keys::turbo(k), keys::tiers(k), keys::steering(k)}) {
      EXPECT_EQ(prefs.get_int(key), 1) << key;
    }
  }
  // Runs to 8 inclusive, one past the last car index used above, so nine keys are expected here
  // and not eight.
  for (int k = 0; k <= 8; ++k) EXPECT_TRUE(prefs.has_key(keys::accelerationIs(k))) << k;
  for (const std::string& key :
       {keys::LockCar(0), keys::engin(0), keys::turbo(0), keys::tiers(0), keys::steering(0), keys::Steeringvideo(0)}) {
    EXPECT_FALSE(prefs.has_key(key)) << key;
  }
  // The first race is not silent.
  EXPECT_EQ(prefs.get_float(keys::menuMusic), 1.0f);
  EXPECT_EQ(prefs.get_float(keys::menuAudio), 1.0f);
  // Level 2 is open on a first run, which counts as opening the second stage's achievement.
  EXPECT_TRUE(f.open_button(1));
  // "levels" is 1 here, yet button 2 is open and button 3 is not: the last button the frontier
  // opens is the one after the saved number.
  EXPECT_TRUE(f.open_button(2));
  EXPECT_FALSE(f.open_button(3));
  EXPECT_TRUE(f.engine.log().contains("unlock stage 2"));
}

TEST(MenuScene, ASavedLockedCarRestoresCarZeroAndAnOpenOneStays) {
  // Car 4 is saved as the chosen car both times. With its lock at 1 the menu falls back to car 0;
  // with its lock at 0 the choice stays 4.
  for (const auto& [locked, expected] : {std::pair{1, 0}, std::pair{0, 4}}) {
    MenuFixture f;
    f.engine.prefs().set_int(keys::car_counter_is, 4);
    f.engine.prefs().set_int(keys::LockCar(4), locked);
    f.open();
    EXPECT_EQ(MenuManager::instance->car_counter, expected) << "locked " << locked;
    // The fallback has to reach the store as well as the running menu, or the locked car would
    // still be the saved choice.
    EXPECT_EQ(f.engine.prefs().get_int(keys::car_counter_is), expected);
  }
}

TEST(MenuScene, StagesOpenByStarsAndCrownsAtTheirBoundaries) {
  struct Case {
    int stars_per_level, crowns_per_level, levels_graded;  // the grades saved
    int frontier;                                          // "levels"
    int level;                                             // the button asked about
    bool open;
  };
  // 14 levels graded with 3 stars give 42 stars; crowns spread to hit the boundaries exactly.
  const Case cases[] = {
      {2, 1, 6, 10, 7, false},  // 12 stars: stage 2 stays closed
      {2, 2, 6, 10, 6, true},   // stage 1 opens up to the frontier regardless
      {2, 2, 6, 3, 5, false},   // beyond the frontier
  };
  // Traced: six levels at 2 stars make 12, one short of the 13 that stage 2 needs, so level 7 is
  // closed. Level 6 belongs to stage 1, which needs no grades, and frontier 10 covers it. Frontier
  // 3 opens buttons up to 4, so level 5 is closed although it is in stage 1.
  for (const Case& c : cases) {
    MenuFixture f;
    f.grade(c.levels_graded, c.stars_per_level, c.crowns_per_level);
    f.engine.prefs().set_int(keys::levels, c.frontier);
    f.open();
    EXPECT_EQ(f.open_button(c.level), c.open) << c.stars_per_level << "/" << c.level;
  }
  // The totals as the level selection reads them, at the edges of each stage.
  EXPECT_FALSE(LevelSelection::stage_open(6, 12, 9));
  // The first argument counts levels from 0, so 6 is level 7, the first of stage 2. The pairs
  // around each edge show that both needs must be met: 13 stars and 9 crowns for indices 6 to 10,
  // 26 and 20 for 11 to 15, 40 and 34 for 16 to 20.
  EXPECT_TRUE(LevelSelection::stage_open(6, 13, 9));
  EXPECT_FALSE(LevelSelection::stage_open(10, 13, 8));
  EXPECT_FALSE(LevelSelection::stage_open(11, 26, 19));
  EXPECT_TRUE(LevelSelection::stage_open(15, 26, 20));
  EXPECT_FALSE(LevelSelection::stage_open(16, 40, 33));
  EXPECT_TRUE(LevelSelection::stage_open(20, 40, 34));
  EXPECT_TRUE(LevelSelection::stage_open(5, 0, 0));
}

TEST(MenuScene, ThirteenStarsAndNineCrownsOpenTheSecondStageInTheScene) {
  for (const auto& [stars, open] : {std::pair{12, false}, std::pair{13, true}}) {
    MenuFixture f;
    auto& prefs = f.engine.prefs();
    for (int l = 1; l <= 6; ++l) prefs.set_int(keys::S_level(l), 2);
    // Level 1 is overwritten to tune the total: the other five levels hold 10 stars, so 12 needs a
    // 2 here and 13 needs a 3.
    prefs.set_int(keys::S_level(1), stars - 10);
    for (int l = 1; l <= 9; ++l) prefs.set_int(keys::C_level(l), 1);
    // Frontier 10 opens buttons up to 11, so levels 7 to 11 depend on the stage's needs alone,
    // while 12 is both past the frontier and in stage 3.
    prefs.set_int(keys::levels, 10);
    f.open();
    EXPECT_EQ(MenuManager::instance->total_stars, stars);
    EXPECT_EQ(MenuManager::instance->total_crowns, 9);
    for (int level = 7; level <= 11; ++level)
      EXPECT_EQ(f.open_button(level), open) << stars << " stars, level " << level;
    EXPECT_FALSE(f.open_button(12));
  }
}

TEST(MenuScene, GradesOutOfRangeCountAsNoneAndOpenNothing) {
  // One grade of 100 would open the third and fourth stages; grades of 2147483647 would make
  // the sum overflow. Each is logged once, however many frames the menu runs.
  MenuFixture f;
  auto& prefs = f.engine.prefs();
  prefs.set_int(keys::S_level(1), 100);
  prefs.set_int(keys::C_level(1), 100);
  for (int l = 2; l <= 21; ++l) {
    prefs.set_int(keys::S_level(l), std::numeric_limits<int>::max());
    prefs.set_int(keys::C_level(l), std::numeric_limits<int>::max());
  }
  // With the frontier at the last level, the only thing left to keep levels 7 to 21 closed is the
  // stars and crowns they need.
  prefs.set_int(keys::levels, 21);
  f.open();
  // About 140 more frames, enough to expose a message repeated on each frame when the lines are
  // counted below.
  f.run(2.0);
  EXPECT_EQ(MenuManager::instance->total_stars, 0);
  EXPECT_EQ(MenuManager::instance->total_crowns, 0);
  for (int level = 7; level <= 21; ++level) EXPECT_FALSE(f.open_button(level)) << level;
  int lines = 0;
  for (const std::string& line : f.engine.log().lines()) {
    if (line.find("saved value \"S_level1\" holds the int 100") != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1);
}

// No grades are saved, so levels 7 to 21 can be open only through unlockAllLevels. The largest int
// as frontier checks that a value far beyond the 21 buttons does no harm.
TEST(MenuScene, UnlockingEveryLevelWithAHugeFrontierOpensTheMapsButtonsOnly) {
  MenuFixture f;
  f.engine.prefs().set_int(keys::unlockAllLevels, 1);
  f.engine.prefs().set_int(keys::levels, std::numeric_limits<int>::max());
  f.open();
  for (int level = 1; level <= 21; ++level) EXPECT_TRUE(f.open_button(level)) << level;
}

TEST(MenuScene, TheIconsOfALevelShowItsGrades) {
  MenuFixture f;
  f.engine.prefs().set_int(keys::S_level(3), 2);
  f.engine.prefs().set_int(keys::C_level(3), 3);
  f.open();
  // An icon counts as lit when its colour is exactly white. Icons are numbered from 0, so a grade
  // of 2 lights Star0 and Star1 and leaves Star2 dark.
  auto lit = [&](std::string_view icon) {
    return f.object(icon).get_component<engine::Image>()->color == engine::Color::white();
  };
  EXPECT_TRUE(lit("level3Star0"));
  EXPECT_TRUE(lit("level3Star1"));
  EXPECT_FALSE(lit("level3Star2"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(lit("level3Crown" + std::to_string(i)));
  EXPECT_FALSE(lit("level2Star0"));
  EXPECT_EQ(MenuManager::instance->total_stars, 2);
  EXPECT_EQ(MenuManager::instance->total_crowns, 3);
}

TEST(MenuScene, TheLevelPanelScrollsToThePreselectedLevelAndShowsTheStageTexts) {
  struct Case {
    int level;
    float position;
  };
  const Case cases[] = {{1, 0}, {4, 0}, {7, 0.4262947f}, {8, 0.2142411f}, {14, 0.6363372f}, {18, 0.8539634f}, {21, 1}};
  for (const Case& c : cases) {
    MenuFixture f;
    f.engine.prefs().set_int(keys::currentLevelis, c.level);
    f.grade(10, 3, 0);  // 30 stars
    f.open();
    f.tap("levelsButton");
    f.run(0.5);
    ASSERT_TRUE(f.shown("levels"));
    EXPECT_FALSE(f.shown("menu"));
    EXPECT_FLOAT_EQ(f.object("mapBar").get_component<engine::ScrollBar>()->value(), c.position) << c.level;
    EXPECT_EQ(LevelSelection::instance->currentLevel, c.level);
    // Each text shows the player's total capped at what the next stage needs. With 30 stars, the
    // needs of 13 and 26 are met and shown as they are, while the need of 40 is not, so the third
    // text shows 30. "stage1" therefore counts towards opening stage 2.
    EXPECT_EQ(f.text("stage1StarsText"), "13");
    EXPECT_EQ(f.text("stage2StarsText"), "26");
    EXPECT_EQ(f.text("stage3StarsText"), "30");
    EXPECT_EQ(f.text("stage1CrownText"), "0");
  }
}

TEST(MenuScene, TheObjectiveShowsTheLapsAndTheCarAndPlayLoadsTheRaceBehindTheLoadingPanel) {
  MenuFixture f;
  f.open();
  f.tap("levelsButton");
  f.run(0.5);
  f.tap("level2");
  f.frame();
  EXPECT_EQ(LevelSelection::instance->currentLevel, 2);
  f.tap("levelsNext");
  // The two waits bracket the moment the objective appears: not yet after about 0.56 s, but there
  // after roughly 0.1 s more. Shortening or lengthening the transition beyond that window fails
  // one of the two checks.
  f.run(0.55);
  EXPECT_FALSE(f.shown("objective2")) << "the objective waits for the tweens to rewind";
  f.run(0.1);
  EXPECT_TRUE(f.shown("objective2"));
  EXPECT_FALSE(f.shown("levels"));
  EXPECT_TRUE(f.shown("totallLaps"));
  EXPECT_EQ(f.text("totallLaps"), "3");
  // A fresh store chooses car 0, so the name shown has to be that of the first child of "cars".
  EXPECT_EQ(f.text("CarName"), f.object("cars").child(0)->name());
  EXPECT_FALSE(f.text("CarName").empty());

  f.tap("objective2Play");
  f.run(0.45);
  EXPECT_EQ(f.engine.prefs().get_int(keys::currentLevelis), 2);
  EXPECT_TRUE(f.shown("loading"));
  EXPECT_FALSE(f.shown("totallLaps"));
  // Together with the wait before it, this ends about 2.36 s after the tap on play, just before
  // the load; the next wait carries on to about 2.76 s, by which time the race has to be built
  // exactly once.
  f.run(1.9);
  EXPECT_EQ(f.race_loads, 0) << "the load starts 2 s after the loading panel shows";
  f.run(0.4);
  EXPECT_EQ(f.race_loads, 1);
  EXPECT_EQ(f.engine.active_scene().name(), "after");
  EXPECT_EQ(LevelSelection::instance->currentLevel, 2) << "the record outlives the menu scene";
}

// This is one continuous walk: each section starts from the panels the previous one left open, so
// steps cannot be reordered or removed on their own. An open offer takes a back press for itself,
// which is why some sections press back twice.
TEST(MenuScene, TheBackKeyWalksBackThroughThePanelsOncePerPress) {
  MenuFixture f;
  f.open();
  // Garage car page → main menu.
  f.tap("garageButton");
  f.run(0.6);
  ASSERT_TRUE(f.shown("store"));
  f.back();
  f.run(0.5);
  EXPECT_TRUE(f.shown("menu"));
  EXPECT_FALSE(f.shown("store"));
  // Back on the main menu an offer pops up; the back key closes it first.
  EXPECT_TRUE(f.shown("popups"));
  f.back();
  EXPECT_FALSE(f.shown("popups"));
  EXPECT_TRUE(f.shown("menu"));
  EXPECT_FALSE(f.shown("quitPanel"));
  // Paint page → car page.
  f.tap("garageButton");
  f.run(0.6);
  f.tap("garagePaint");
  f.run(0.5);
  ASSERT_TRUE(f.shown("paint_shop"));
  f.back();
  f.run(0.5);
  EXPECT_FALSE(f.shown("paint_shop"));
  EXPECT_TRUE(f.shown("store_out"));
  // Back on the car page an offer pops up too, and the back key closes it first.
  EXPECT_TRUE(f.shown("popups"));
  f.back();
  EXPECT_FALSE(f.shown("popups"));
  EXPECT_TRUE(f.shown("store_out"));
  // Level panel → garage.
  f.tap("garageGo");
  f.run(0.5);
  ASSERT_TRUE(f.shown("levels"));
  f.back();
  f.run(0.5);
  EXPECT_FALSE(f.shown("levels"));
  EXPECT_TRUE(f.shown("store"));
  // The objective closes, back to the level panel.
  f.tap("garageGo");
  f.run(0.5);
  // No level was tapped, so the fresh store's level 1 is used and objective1 opens. The wait of
  // 0.7 s is longer than elsewhere because the objective appears later than the other panels.
  f.tap("levelsNext");
  f.run(0.7);
  ASSERT_TRUE(f.shown("objective1"));
  f.back();
  f.run(0.5);
  EXPECT_FALSE(f.shown("objective1"));
  EXPECT_FALSE(f.shown("totallLaps"));
  EXPECT_TRUE(f.shown("levels"));
}

TEST(MenuScene, AHeldBackKeyActsOnceAndTheMainMenuAsksToQuit) {
  MenuFixture f;
  f.open();
  f.input.press_key(engine::Key::Back);
  f.frame();
  EXPECT_TRUE(f.shown("quitPanel"));
  EXPECT_EQ(f.engine.prefs().get_int(keys::IsEscape), 1);
  f.tap("quitNo");
  f.frame();
  EXPECT_FALSE(f.shown("quitPanel"));
  // quitNo has already closed the panel and the key is still down, so a handler that reacted to
  // the key's state instead of the press would open it again within these frames.
  f.run(0.5);  // still held
  EXPECT_FALSE(f.shown("quitPanel")) << "a held key acts once";
  f.input.release_key(engine::Key::Back);
  f.frame();
  EXPECT_EQ(f.engine.prefs().get_int(keys::IsEscape), 0);
  f.back();
  EXPECT_TRUE(f.shown("quitPanel"));
  EXPECT_FALSE(f.engine.quit_requested());
  f.tap("quitYes");
  f.frame();
  EXPECT_TRUE(f.engine.quit_requested());
}

// The flags work once: the first frame already resets the flag to 0, before the panel has finished
// opening, so a later visit to the menu does not repeat the jump.
TEST(MenuScene, TheRaceArrivalFlagsOpenTheirPanelAndAreCleared) {
  struct Case {
    std::string_view flag;
    std::string_view panel;
  };
  for (const Case& c : {Case{keys::IsNext, "levels"}, Case{keys::IsUpgradePanel, "store"}}) {
    MenuFixture f;
    f.engine.prefs().set_int(c.flag, 1);
    f.engine.prefs().set_int(keys::currentLevelis, 9);
    f.open();
    EXPECT_EQ(f.engine.prefs().get_int(c.flag), 0);
    f.run(0.6);
    EXPECT_TRUE(f.shown(c.panel)) << c.flag;
    EXPECT_FALSE(f.shown("menu")) << c.flag;
  }
}

TEST(MenuScene, GraphicsChoicesAndTheUnlockGrants) {
  MenuFixture f;
  f.open();
  auto& prefs = f.engine.prefs();
  MenuManager::instance->OnGraphicChange(2);
  EXPECT_EQ(prefs.get_int(keys::myGraphics), 2);
  EXPECT_EQ(prefs.get_int(keys::tab2), 2);
  MenuManager::instance->OnGraphicChange(3);
  EXPECT_EQ(prefs.get_int(keys::myGraphics), 2) << "option 3 writes nothing";

  // Starting from 5 shows that the grant is added to the balance and does not replace it: 5 +
  // 45000 = 45005.
  prefs.set_int(keys::cash, 5);
  LevelSelection::instance->unlockAllGame_Callback();
  // 20 is enough for all 21 buttons, because the frontier opens one level past the saved number.
  EXPECT_EQ(prefs.get_int(keys::levels), 20);
  EXPECT_EQ(prefs.get_int(keys::unlockAllLevels), 1);
  EXPECT_EQ(prefs.get_int(keys::cash), 45005);
  EXPECT_EQ(prefs.get_int(keys::gems), 200);
  EXPECT_EQ(prefs.get_int(keys::Removeads), 1);
  EXPECT_EQ(prefs.get_int(keys::engin(7)), 2);
  EXPECT_EQ(prefs.get_int(keys::LockCar(7)), 1) << "the cars stay locked until unlocked in the garage";
  // No frame has run since the callback, so the callback itself has to refresh the buttons.
  for (int level = 1; level <= 21; ++level) EXPECT_TRUE(f.open_button(level)) << level;
}

TEST(MenuScene, EachAchievementShowsHowFarThePlayerHasCome) {
  MenuFixture f;
  // Two of the truck's four parts owned; 20 stars and 12 crowns, past stage 2, short of stage 3.
  f.engine.prefs().set_int(keys::engin(7), 2);
  // A part counts as owned at 2. The 1 that a first run writes does not count, which is why car 1
  // shows no parts below.
  f.engine.prefs().set_int(keys::tiers(7), 2);
  // Six levels at 3 stars plus one at 2 make 20 stars; six levels at 2 crowns make 12.
  for (int level = 1; level <= 7; ++level) {
    f.engine.prefs().set_int(keys::S_level(level), level <= 6 ? 3 : 2);
    f.engine.prefs().set_int(keys::C_level(level), level <= 6 ? 2 : 0);
  }
  f.open();
  f.tap("achievementsButton");
  f.frame();
  struct Case {
    const char* row;
    const char* progress;
    float share;
  };
  const Case cases[] = {
      {"achievementRow0", "0 / 4 零件", 0.0f},                 // Temper: car 1, no part yet
      {"achievementRow5", "2 / 4 零件", 0.5f},                 // Mad truck: car 7, two parts
      {"achievementRow6", "★ 13  ♛ 9", 1.0f},                  // stage 2: open, its needs met
      {"achievementRow7", "★ 20 / 26  ♛ 12 / 20", 32.0f / 46},  // stage 3: on the way
  };
  // For a stage, the bar's share is stars and crowns together over both needs: (20 + 12) / (26 +
  // 20) = 32 / 46, about 0.70. Once the needs are met the text drops the player's own totals and
  // shows just the needs, 13 and 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(f.text(std::string(c.row) + "Progress"), c.progress);
    const auto* fill = f.object(std::string(c.row) + "Fill").get_component<engine::Image>();
    EXPECT_NEAR(fill->fill_amount(), c.share, 1e-4f);
  }
  // An earned medal is lit, one still to earn is dimmed.
  EXPECT_EQ(f.object("achievementRow6Icon").get_component<engine::Image>()->color.r, 1.0f);
  EXPECT_LT(f.object("achievementRow7Icon").get_component<engine::Image>()->color.r, 0.5f);
}

TEST(MenuScene, AchievementsAreLoggedKeptAndListed) {
  MenuFixture f;
  f.open();
  f.tap("achievementsButton");
  f.frame();
  EXPECT_TRUE(f.shown("achievementsPanel"));
  EXPECT_NE(f.text("achievementRow6").find("已解锁"), std::string::npos) << "stage 2 is open on a first run";
  EXPECT_NE(f.text("achievementRow0").find("未解锁"), std::string::npos);
  EXPECT_EQ(f.text("achievementsProgress"), "1 / 9 已解锁") << "stage 2 of nine";
  EXPECT_TRUE(f.engine.log().contains("games services: show achievements"));
  // The list takes every tap while it is up.
  f.tap("topPlayersButton");
  f.frame();
  // The press itself succeeds, since tap() asserts it; what proves that the list took the tap is
  // that the panel behind it stays closed.
  EXPECT_FALSE(f.shown("recordsPanel"));
  f.tap("achievementsClose");
  f.frame();
  f.tap("topPlayersButton");
  f.frame();
  EXPECT_TRUE(f.shown("recordsPanel"));
  // rfind with position 0 can match only at the start of the text, so this reads "begins with" two
  // dashed rows.
  EXPECT_EQ(f.text("recordsTimeColumn").rfind("—\n—\n", 0), 0u) << "no finished race yet";
  EXPECT_TRUE(f.engine.log().contains("check 3"));
}

// 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: the first goes down to 12
// and the second up to 38. Numbers outside the table, such as level 22, give no text.
TEST(LevelSelection, LoadingTextsRoundHalvesToTheEvenNeighbour) {
  EXPECT_EQ(LevelSelection::progress_text(0.125f), "Loading: 12%");
  EXPECT_EQ(LevelSelection::progress_text(0.375f), "Loading: 38%");
  EXPECT_EQ(LevelSelection::progress_text(0.9f), "Loading: 90%");
  EXPECT_EQ(LevelSelection::laps_text(1), "1");
  EXPECT_EQ(LevelSelection::laps_text(21), "8");
  EXPECT_EQ(LevelSelection::laps_text(22), std::nullopt);
  EXPECT_EQ(MenuManager::map_position(0), std::nullopt);
}

TEST(LevelSelection, TheMapReadsInOrderEachLevelUnderItsStagesBanner) {
  MenuFixture f;
  f.open();
  const engine::Vec2 canvas = engine::kReferenceCanvas;
  // Lower than any place on the canvas, so that level 1 passes the comparison.
  float last = -1e9f;
  for (int level = 1; level <= 21; ++level) {
    SCOPED_TRACE(level);
    const engine::Rect button = engine::canvas_rect(f.object("level" + std::to_string(level)), canvas);
    const float middle = button.x + button.width * 0.5f;
    EXPECT_GT(middle, last) << "each level right of the one before";
    last = middle;
    // stage_of counts levels from 0 while the button names count from 1, hence the subtraction;
    // the stage it returns is used directly in the banner's name.
    const int stage = vortelo::LevelSelection::stage_of(level - 1);
    const engine::Rect banner = engine::canvas_rect(f.object("stage" + std::to_string(stage) + "Banner"), canvas);
    // The button's middle is what has to lie within the banner, so a button may stick out over the
    // banner's edge.
    EXPECT_GE(middle, banner.x);
    EXPECT_LE(middle, banner.x + banner.width);
  }
  // On a first run the stages after the first are closed, and their banners say so.
  for (const char* lock : {"stage2BannerLock", "stage3BannerLock", "stage4BannerLock"})
    EXPECT_TRUE(f.shown(lock)) << lock;
}

TEST(LevelSelection, AStageItsStarsAndCrownsOpenLosesItsLockAndItsShadow) {
  MenuFixture f;
  // 15 stars and 9 crowns over the first levels open stage 2 (13 and 9), not stage 3 (26 and 20).
  for (int level = 1; level <= 5; ++level) {
    // Five levels at 3 stars make 15. The crowns come to 4 × 2 + 1 = 9, exactly the need, so one
    // fewer would keep stage 2 closed.
    f.engine.prefs().set_int(keys::S_level(level), 3);
    f.engine.prefs().set_int(keys::C_level(level), level <= 4 ? 2 : 1);
  }
  f.open();
  // No frontier was saved, so it is still the first run's 1: the lock goes by stars and crowns,
  // even though the stage's levels are beyond the frontier.
  EXPECT_FALSE(f.shown("stage2BannerLock"));
  EXPECT_TRUE(f.shown("stage3BannerLock"));
  EXPECT_TRUE(f.shown("stage4BannerLock"));
  // The closed stages' grounds lie in shadow; the open one shows its picture.
  EXPECT_FALSE(f.shown("stage2GroundClosed"));
  EXPECT_TRUE(f.shown("stage3GroundClosed"));
  EXPECT_TRUE(f.shown("stage4GroundClosed"));
}

}  // namespace
