// The race end on the race scene: gems by level group and place, the unlock progression, the
// result panel, the loss, pause and resume, and the ways out of the race.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "race_fixture.h"

namespace {

using test::RaceScene;
namespace keys = vortelo::keys;

// A race on `level` that has just ended in `place` (the finishing position of the handler).
struct Ended : RaceScene {
  // The base constructor sets up the menu and level singletons and registers the scene recipe.
  // load() builds the scene from it, so `race` is null until then, and the two frames let the
  // controllers run before a test touches them.
  explicit Ended(int level) : RaceScene(level, 0) {
    load();
    frames(2);
  }
  engine::PrefStore& prefs() { return engine.prefs(); }
  // The place and the flag go in before the call: Level_complete reads the place from the rules
  // object, and with isComplete still false it pays nothing and stores nothing.
  void end_in(int place) {
    rules().pos = place;
    race->isComplete = true;
    race->Level_complete();
  }
  // Spreads `stars` stars and `crowns` crowns over the levels other than `raced`, three a level.
  void give_grades(int raced, int stars, int crowns) {
    // A level holds at most three of each grade, so 13 stars and 9 crowns with level 5 raced
    // become 3/3 on levels 2 to 4, 3/0 on level 6 and 1/0 on level 7. With one of these levels
    // left out there is room for 57 of each; a larger request is cut short silently.
    for (int level = 2; level <= 21 && (stars > 0 || crowns > 0); ++level) {
      if (level == raced) continue;
      const int s = std::min(3, stars), c = std::min(3, crowns);
      prefs().set_int(keys::S_level(level), s);
      prefs().set_int(keys::C_level(level), c);
      stars -= s;
      crowns -= c;
    }
  }
};

TEST(RaceEnd, ProgressionTable) {
  struct Case {
    const char* row;
    // `levels_before` is the stored unlock frontier and `stored_stars` the raced level's own
    // earlier grade. The `other_` totals are spread over the remaining levels by give_grades.
    int level, place, levels_before, stored_stars, other_stars, other_crowns;
    int levels_after, level_after, currentLevelis_after;  // currentLevelis 0: not written
    bool retry;
    const char* stage;  // the stage flag set, if any
  };
  // Surplus crowns do not make up for missing stars: A2 has 30 crowns but 12 stars and stays on
  // level 6, while 13 stars with 9 crowns open stage 2. The retry column is true exactly where the
  // race moves currentLevel on, including the wrap from 21 to 1.
  const Case cases[] = {
      {"C2 first win", 3, 2, 3, 0, 0, 0, 4, 4, 4, true, ""},
      {"C2 replay", 3, 2, 3, 1, 0, 0, 3, 4, 4, true, ""},
      {"C2 frontier missing", 2, 1, 0, 0, 0, 0, 1, 3, 3, true, ""},
      {"B2", 5, 1, 5, 0, 10, 12, 6, 5, 0, false, ""},
      {"B1 stage 2", 5, 1, 5, 0, 13, 9, 6, 6, 6, true, "stage2"},
      {"B1 stage 3", 10, 3, 10, 0, 26, 20, 11, 11, 11, true, "stage3"},
      {"A3", 4, 1, 6, 2, 10, 12, 6, 5, 5, true, ""},  // 12 stars with level 4's own 2
      {"A2", 6, 1, 6, 0, 12, 30, 6, 6, 0, false, ""},
      {"A1 stage 2", 6, 1, 6, 0, 13, 9, 7, 7, 7, true, "stage2"},
      {"A1 stage 4", 16, 2, 16, 0, 40, 34, 17, 17, 17, true, "stage4"},
      {"A1 stage 3 on a replay", 8, 1, 11, 3, 26, 20, 11, 9, 9, true, "stage3"},
      {"C1 last level", 21, 1, 20, 0, 0, 0, 20, 1, 1, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Ended race(c.level);
    auto& prefs = race.prefs();
    race.give_grades(c.level, c.other_stars, c.other_crowns);
    prefs.set_int(keys::levels, c.levels_before);
    // A row without an earlier grade leaves the key absent instead of storing 0, as on a level not
    // yet won.
    if (c.stored_stars > 0) prefs.set_int(keys::S_level(c.level), c.stored_stars);
    ASSERT_TRUE(vortelo::MenuManager::instance);
    // No sum of grades can be -1, so the totals checked below must have been written by this race
    // end and not left over from the setup.
    vortelo::MenuManager::instance->total_stars = -1;
    vortelo::MenuManager::instance->total_crowns = -1;
    race.end_in(c.place);
    // A stage check runs on the frontiers before a stage's first level, and it leaves the totals
    // of the grades from before this race on the menu's record, which the main menu shows.
    if (std::set<int>{5, 6, 10, 11, 15, 16}.contains(c.levels_before)) {
      // The stars just won are not in the sum: the stage 3 replay row expects 26 + 3 = 29, where
      // the 3 is the old grade of level 8.
      EXPECT_EQ(vortelo::MenuManager::instance->total_stars, c.other_stars + c.stored_stars);
      EXPECT_EQ(vortelo::MenuManager::instance->total_crowns, c.other_crowns);
    }
    EXPECT_EQ(prefs.get_int(keys::levels), c.levels_after);
    EXPECT_EQ(vortelo::LevelSelection::instance->currentLevel, c.level_after);
    // An absent key reads as 0, which is no level number, so a 0 in the table proves that nothing
    // was written.
    EXPECT_EQ(prefs.get_int(keys::currentLevelis), c.currentLevelis_after);
    EXPECT_EQ(race.race->retry, c.retry);
    // The conversion to std::string makes this compare the characters, not the pointers. Rows with
    // an empty stage expect the three flags to stay false.
    EXPECT_EQ(race.race->stage2, std::string(c.stage) == "stage2");
    EXPECT_EQ(race.race->stage3, std::string(c.stage) == "stage3");
    EXPECT_EQ(race.race->stage4, std::string(c.stage) == "stage4");
    // First place earns 3 stars, second 2, third 1, and a stored grade is replaced just by a
    // better one: the C2 replay holds 1, finishes second and ends with max(1, 2) = 2.
    EXPECT_EQ(prefs.get_int(keys::S_level(c.level)), std::max(c.stored_stars, 4 - c.place)) << "best star grade";
  }
}

TEST(RaceEnd, GemsByLevelGroupAndPlace) {
  struct Case {
    int level, place, gems;
  };
  for (const Case c : {Case{2, 1, 5}, Case{4, 3, 2}, Case{5, 2, 6}, Case{9, 1, 7}, Case{10, 3, 5}, Case{13, 2, 7},
                       Case{14, 1, 12}, Case{17, 3, 6}, Case{18, 2, 15}, Case{21, 1, 18}, Case{21, 3, 10}}) {
    Ended race(c.level);
    // Starting from 40 shows that the prize is added to the balance: third place on level 21 gives
    // 40 + 10 = 50, while the panel text shows the 10 alone.
    race.prefs().set_int(keys::gems, 40);
    race.prefs().set_int(keys::levels, c.level);
    race.end_in(c.place);
    EXPECT_EQ(race.prefs().get_int(keys::gems), 40 + c.gems) << "level " << c.level << " place " << c.place;
    EXPECT_EQ(race.race->gemsOnComplete->text, std::to_string(c.gems));
    EXPECT_TRUE(race.race->finished->active_self());
  }
}

TEST(RaceEnd, ResultPanelShowsThePlaceAndItsPictures) {
  struct Case {
    int place;
    std::array<bool, 3> decorations;
    const char* picture;
    const char* header;
  };
  for (const Case c :
       {Case{1, {true, false, false}, "pos1", "won_header"}, Case{2, {false, true, false}, "pos2", "won_header"},
        Case{3, {false, false, true}, "pos3", "won_header"}, Case{4, {false, false, false}, "pos4", "lost_header"}}) {
    Ended race(7);
    // The fixture builds these pictures hidden. Showing them first means that a picture found
    // hidden later was hidden by the race end itself; the HUD below is shown for the same reason.
    for (const auto& image : race.race->position_images) image->set_active(true);
    race.race->HUD->set_active(true);
    race.end_in(c.place);
    EXPECT_EQ(race.race->finishedPosition->text, std::to_string(c.place));
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(race.race->position_images[k]->active_self(), c.decorations[k]) << c.place;
    EXPECT_EQ(race.race->pos_img->get_component<engine::Image>()->sprite, c.picture);
    // The fixture starts the header as "won_header", so places 1 to 3 need no change and a loss
    // has to swap in the "lost_header" picture.
    EXPECT_EQ(race.race->position_final_completePanel->get_component<engine::Image>()->sprite, c.header);
    EXPECT_FALSE(race.race->HUD->active_self());
    EXPECT_FALSE(race.race->newGui->active_self());
  }
}

TEST(RaceEnd, ALossPays100CashAnd1GemAndOffersTheUpgradePanel10SecondsLater) {
  Ended race(7);
  auto& prefs = race.prefs();
  prefs.set_int(keys::cash, 250);
  prefs.set_int(keys::gems, 3);
  prefs.set_int(keys::levels, 7);
  // The earlier star is there to be kept: a fourth place must not lower the stored grade, nor move
  // the frontier or the current level.
  prefs.set_int(keys::S_level(7), 1);
  race.end_in(4);
  EXPECT_EQ(prefs.get_int(keys::cash), 350);
  EXPECT_EQ(prefs.get_int(keys::gems), 4);
  EXPECT_EQ(race.race->cashOnComplete->text, "100");
  EXPECT_EQ(race.race->gemsOnComplete->text, "1");
  EXPECT_EQ(prefs.get_int(keys::levels), 7);
  EXPECT_EQ(prefs.get_int(keys::S_level(7)), 1);
  EXPECT_EQ(vortelo::LevelSelection::instance->currentLevel, 7);
  EXPECT_FALSE(race.race->retry);
  EXPECT_FALSE(race.rules().stars_Anim) << "no star grade for a loss";
  EXPECT_FALSE(race.race->finished->active_self());
  // The two waits bracket the 10 s delay: 9.9 s is 693 frames at 70 a second, and 14 more bring
  // the total to 10.1 s.
  race.seconds(9.9);
  EXPECT_FALSE(race.race->upgrade_panel->active_self());
  race.seconds(0.2);
  EXPECT_TRUE(race.race->upgrade_panel->active_self());
  race.race->call("CloseupgradePanel");
  EXPECT_FALSE(race.race->upgrade_panel->active_self());
}

TEST(RaceEnd, NothingHappensBeforeTheRaceEndIsNoticed) {
  Ended race(3);
  race.rules().pos = 1;
  // isComplete is still false here, so the call must return before any reward or unlock, even
  // though the place is a winning one.
  race.race->Level_complete();
  EXPECT_EQ(race.prefs().get_int(keys::gems), 0);
  EXPECT_FALSE(race.prefs().has_key(keys::levels));
}

TEST(Pause, PauseSlowsTimeHalvesTheSoundAndShowsTheLevelsDriftTargets) {
  Ended race(7);
  auto& prefs = race.prefs();
  // Pause halves these stored volumes, 0.8 to 0.4 and 0.6 to 0.3, and resume must bring back the
  // full values.
  prefs.set_float(keys::menuAudio, 0.8f);
  prefs.set_float(keys::menuMusic, 0.6f);
  // The race is being driven, as the start sequence leaves it.
  race.race->HUD->set_active(true);
  race.race->newGui->set_active(true);
  race.race->call("pause");
  EXPECT_TRUE(race.race->isPause);
  // This has to be read before the next frame, because the controller then replaces the scale with
  // its own, smaller one.
  EXPECT_FLOAT_EQ(race.engine.time().time_scale(), 0.000001f);
  EXPECT_TRUE(race.race->pausePanel->active_self());
  EXPECT_FALSE(race.race->newGui->active_self());
  EXPECT_FLOAT_EQ(race.race->allAudios[5]->volume(), 0.4f);
  EXPECT_FLOAT_EQ(race.race->gameplayMusic->get_component<engine::AudioSource>()->volume(), 0.3f);
  std::vector<std::string> targets;
  for (const auto& text : race.race->DFPauseObj) targets.push_back(text->text);
  EXPECT_THAT(targets, ::testing::ElementsAre("1400", "1600", "1800"));
  // Either banner may be picked, so the sprite is checked against whichever index the controller
  // chose.
  EXPECT_THAT(race.race->moreRandom, ::testing::AnyOf(0, 1));
  EXPECT_EQ(race.race->moreGames->get_component<engine::Image>()->sprite,
            race.race->moreGamesBanners[static_cast<size_t>(race.race->moreRandom)]);
  race.frames(1);
  EXPECT_FLOAT_EQ(race.engine.time().time_scale(), 1e-8f) << "the controller holds the paused scale";

  race.race->call("resume");
  EXPECT_FALSE(race.race->isPause);
  EXPECT_FLOAT_EQ(race.engine.time().time_scale(), 1.0f);
  EXPECT_FLOAT_EQ(race.race->allAudios[5]->volume(), 0.8f);
  EXPECT_FLOAT_EQ(race.race->gameplayMusic->get_component<engine::AudioSource>()->volume(), 0.6f);
  EXPECT_TRUE(race.race->newGui->active_self());
  EXPECT_FALSE(race.race->pausePanel->active_self());
  // One more frame shows that the controller has stopped forcing the paused scale and does not
  // overwrite the restored 1.0.
  race.frames(1);
  EXPECT_FLOAT_EQ(race.engine.time().time_scale(), 1.0f);

  // Paused in the frame the race ended (the HUD hidden behind the pause panel): the resume
  // goes back to the finish, without the driving controls.
  race.race->call("pause");
  race.race->HUD->set_active(false);
  race.race->call("resume");
  EXPECT_FALSE(race.race->newGui->active_self());
  EXPECT_FALSE(race.race->pausePanel->active_self());
}

TEST(Pause, DriftTargetsByLevelGroupAndTheTutorialKeepsItsTexts) {
  struct Case {
    int level;
    std::array<const char*, 3> texts;
  };
  for (const Case c :
       {Case{3, {"1300", "1400", "1600"}}, Case{12, {"1600", "1700", "1900"}}, Case{15, {"1200", "1400", "1600"}},
        Case{20, {"1800", "1900", "2400"}}, Case{1, {"a", "b", "c"}}}) {
    Ended race(c.level);
    // The marker texts "a", "b" and "c" reveal whether pause writes the targets: on level 1 they
    // must survive, on the other levels they must be replaced.
    for (size_t k = 0; k < 3; ++k) race.race->DFPauseObj[k]->text = std::string(1, static_cast<char>('a' + k));
    race.race->pause();
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(race.race->DFPauseObj[k]->text, c.texts[k]) << "level " << c.level;
  }
}

// Counts the menu scenes built, frame by frame, until the race scene is gone or time runs out.
int run_until_menu(RaceScene& race, double seconds) {
  int builds = 0;
  const auto* before = race.menu_root;
  // The loop runs its full count, 140 frames for 2 s, and does not stop at the first menu, so a
  // second load would be counted too. Once the menu is in, the fixture's `race` pointer refers to
  // an ended scene and must not be used.
  for (int frame = 0; frame < static_cast<int>(seconds * 70); ++frame) {
    race.frames(1);
    if (race.menu_root != before) {
      ++builds;
      before = race.menu_root;
    }
  }
  return builds;
}

TEST(LeavingTheRace, HomeTwiceLoadsTheMenuOnceAndPaysTheFirstHomeGiftOnce) {
  Ended race(3);
  race.register_menu();
  auto& prefs = race.prefs();
  prefs.set_int(keys::cash, 10);
  race.race->call("Home");
  race.frames(5);
  race.race->call("Home");  // within 0.2 s
  // The gift is 1000, so 10 becomes 1010; a second payment would give 2010. The second press comes
  // 5 frames, about 0.07 s, after the first.
  EXPECT_EQ(prefs.get_int(keys::cash), 1010);
  EXPECT_EQ(prefs.get_int(keys::isSave), 1);
  race.seconds(0.25);
  EXPECT_TRUE(race.race->loading->active_self());
  EXPECT_TRUE(race.race->go_home);
  EXPECT_EQ(run_until_menu(race, 2.0), 1);
  // The builds counted above and the prepare calls counted here must both be one, so a repeated
  // request shows even if its scene is not built.
  EXPECT_EQ(race.menu_loads, 1);
  EXPECT_EQ(vortelo::gameplayManager::instance.get(), nullptr) << "the race scene has ended";
  EXPECT_EQ(race.engine.active_scene().name(), "Menu");
  EXPECT_EQ(race.engine.scenes().has_scene("Menu"), true);
}

TEST(LeavingTheRace, TheHomeGiftIsNotPaidToASavedProfile) {
  Ended race(3);
  race.register_menu();
  race.prefs().set_int(keys::isSave, 1);
  race.race->Home();
  EXPECT_EQ(race.prefs().get_int(keys::cash), 0);
}

TEST(LeavingTheRace, TheLoadingTextCountsUpToNinetyPercent) {
  Ended race(3);
  race.register_menu();
  race.race->Home();
  std::vector<std::string> texts;
  while (vortelo::gameplayManager::instance && race.engine.time().time() < 5) {
    race.frames(1);
    // The instance is looked up again after the frame, since that frame may have ended the race
    // scene and its texts with it. Equal texts in a row are stored once.
    if (auto* text = vortelo::gameplayManager::instance ? vortelo::gameplayManager::instance->m_Text.get() : nullptr) {
      if (!text->text.empty() && (texts.empty() || texts.back() != text->text)) texts.push_back(text->text);
    }
  }
  EXPECT_THAT(texts, ::testing::ElementsAre("加载: 0%", "加载: 90%"));
  EXPECT_NE(race.menu_root, nullptr);
}

TEST(LeavingTheRace, HomeFromThePausedRaceLeavesIt) {
  Ended race(3);
  race.register_menu();
  race.race->pause();
  race.frames(2);
  race.race->call("Home_pause");
  EXPECT_FALSE(race.race->pausePanel->active_self());
  EXPECT_TRUE(race.race->loading->active_self());
  // The load has to finish within 70 frames although pause has almost stopped game time.
  EXPECT_EQ(run_until_menu(race, 1.0), 1) << "the paused time scale must not hold the load";
  EXPECT_EQ(race.prefs().get_int(keys::cash), 0) << "no gift from the pause panel";
}

TEST(LeavingTheRace, NextAndTheUpgradeOfferTellTheMenuWhatToOpen) {
  {
    Ended race(3);
    race.register_menu();
    race.race->call("next");
    EXPECT_EQ(race.prefs().get_int(keys::IsNext), 1);
    EXPECT_EQ(run_until_menu(race, 1.0), 1);
  }
  {
    Ended race(3);
    race.register_menu();
    // The offer is opened by hand here, which spares the lost race and the 10 s wait that normally
    // bring it up.
    race.race->upgrade_panel->set_active(true);
    race.race->call("upgradeButton");
    EXPECT_EQ(race.prefs().get_int(keys::IsUpgradePanel), 1);
    EXPECT_FALSE(race.race->upgrade_panel->active_self());
    EXPECT_EQ(run_until_menu(race, 1.0), 1);
  }
}

TEST(LeavingTheRace, WithoutAMenuSceneHomeSaysSoAndTheRaceStays) {
  Ended race(3);
  // register_menu is left out on purpose, so the load has no target; "after" below is the name
  // under which the fixture registers the race scene.
  race.race->Home();
  race.seconds(1.0);
  EXPECT_TRUE(race.engine.log().contains("Scene 'Menu' is not registered"));
  EXPECT_NE(vortelo::gameplayManager::instance.get(), nullptr);
  EXPECT_EQ(race.engine.active_scene().name(), "after");
}

TEST(LeavingTheRace, RetryRacesTheLevelJustRacedAgain) {
  struct Case {
    int level, place, levels;
  };
  // The cases cover the ways back: a win on 3 moved on to 4 and steps back, a win on 21 wrapped to
  // 1 and must return to 21, and a loss on 7 did not move, so nothing may be subtracted.
  for (const Case c : {Case{3, 1, 3}, Case{21, 2, 20}, Case{7, 4, 7}}) {
    Ended race(c.level);
    race.prefs().set_int(keys::levels, c.levels);
    race.end_in(c.place);
    // A scale other than 1 makes the reset by Retry visible.
    race.engine.time().set_time_scale(0.5f);
    race.race->call("Retry");
    EXPECT_FLOAT_EQ(race.engine.time().time_scale(), 1.0f);
    race.frames(1);
    EXPECT_EQ(vortelo::LevelSelection::instance->currentLevel, c.level);
    // Loading "after" again runs the fixture's build, which points `race` at the new controller.
    // Pointers taken from the old scene are stale from here on.
    ASSERT_EQ(race.race, vortelo::gameplayManager::instance.get()) << "the fixture wired the new race scene";
    EXPECT_TRUE(race.race->Levels[static_cast<size_t>(c.level - 1)]->active_self());
    EXPECT_FALSE(race.race->retry);
  }
}

// Two presses of the ways out in one frame (two fingers, a double click): the first one acts,
// the second does nothing, so the level is stepped back once and one scene is loaded.
TEST(LeavingTheRace, TheFirstWayOutTakenActsAndASecondPressInTheSameSceneDoesNothing) {
  struct Case {
    const char* first;
    const char* second;
    bool menu;  // the menu is loaded (else the race again)
  };
  const Case cases[] = {
      {"Retry", "Retry", false}, {"Retry", "Home", false}, {"Retry", "next", false},
      {"next", "Retry", true},   {"Home", "Retry", true},  {"upgradeButton", "Retry", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    Ended race(3);
    race.register_menu();
    race.prefs().set_int(keys::levels, 3);
    // A saved profile keeps the one-time home gift out of the rows that press Home.
    race.prefs().set_int(keys::isSave, 1);
    race.end_in(1);  // a win moves the level number on to 4
    ASSERT_EQ(vortelo::LevelSelection::instance->currentLevel, 4);
    race.race->call(c.first);
    race.race->call(c.second);
    // Just the row where "next" comes first may set the flag; in "Retry then next" it must stay 0.
    EXPECT_EQ(race.prefs().get_int(keys::IsNext), std::string(c.first) == "next" ? 1 : 0);
    if (c.menu) {
      EXPECT_EQ(run_until_menu(race, 2.0), 1);
      EXPECT_EQ(race.menu_loads, 1);
      EXPECT_EQ(vortelo::LevelSelection::instance->currentLevel, 4) << "the menu opens on the next level";
    } else {
      race.frames(1);
      EXPECT_EQ(vortelo::LevelSelection::instance->currentLevel, 3) << "stepped back once, to the level raced";
      ASSERT_EQ(race.race, vortelo::gameplayManager::instance.get());
      EXPECT_TRUE(race.race->Levels[2]->active_self());
      // Home loads the menu after a short delay, so a second of game time is needed to show that
      // the ignored press has not left a load pending.
      race.seconds(1.0);
      EXPECT_EQ(race.menu_loads, 0);
    }
  }
}

}  // namespace
