// Star and crown grading on the race scene: the best grade kept per level, the stars and
// crowns lit one by one on the result panel, the crown thresholds and cash by level group, and
// the lifetime drift total credited once.

#include <gtest/gtest.h>

#include "progress/keys.h"
#include "race/race_fixture.h"
#include "race/level_groups.h"

namespace {

using test::RaceScene;
namespace keys = vortelo::keys;

// Loads the race for one level and runs two frames before a test touches its rules. The tests
// count on a new instance starting with no saved grade or cash, so each case builds its own.
struct Graded : RaceScene {
  explicit Graded(int level) : RaceScene(level, 0) {
    load();
    frames(2);
  }
  engine::PrefStore& prefs() { return engine.prefs(); }
};

TEST(Stars, TheBestStarGradeIsKept) {
  struct Case {
    int place, stored, grade, kept;
  };
  // Places 1, 2 and 3 earn 3, 2 and 1 stars, and the larger of the stored and the earned grade
  // stays. In the first case second place earns 2, but the stored 3 is kept.
  for (const Case c : {Case{2, 3, 2, 3}, Case{3, 1, 1, 1}, Case{1, 0, 3, 3}, Case{1, 2, 3, 3}, Case{3, 0, 1, 1}}) {
    Graded race(9);
    // A stored 0 leaves the key unwritten, so those cases also cover a level that is saved for the
    // first time.
    if (c.stored > 0) race.prefs().set_int(keys::S_level(9), c.stored);
    race.rules().pos = c.place;
    race.rules().stars_pref_save();
    EXPECT_EQ(race.rules().i, c.grade);
    EXPECT_TRUE(race.rules().stars_Anim);
    EXPECT_EQ(race.prefs().get_int(keys::S_level(9)), c.kept) << "place " << c.place << " stored " << c.stored;
    EXPECT_FALSE(race.prefs().has_key(keys::S_level(1))) << "the tutorial's grade is its own";
  }
}

TEST(Stars, TheStarsLightOneByOneOnceThePanelShows) {
  struct Case {
    int place, stars;
  };
  for (const Case c : {Case{1, 3}, Case{2, 2}, Case{3, 1}}) {
    Graded race(4);
    race.rules().pos = c.place;
    // Saving the grade before the panel opens shows that the save alone lights nothing: the
    // lighting waits for the panel.
    race.rules().stars_pref_save();
    race.frames(5);
    EXPECT_EQ(test::lit_count(race.stars->s_filled), 0) << "not before the result panel shows";
    race.race->complete_Panel();
    const double shown = race.engine.time().time();
    std::vector<int> lit_over_time;
    // The samples lie midway between lighting steps 0.1 s apart, so a frame of delay doesn't
    // change the count. The late one at 1.0 s checks that no star is added after the earned ones.
    for (double t : {0.05, 0.15, 0.25, 0.35, 1.0}) {
      while (race.engine.time().time() < shown + t) race.frames(1);
      lit_over_time.push_back(test::lit_count(race.stars->s_filled));
    }
    std::vector<int> expected;
    // For second place this gives 0, 1, 2, 2, 2: one more star per sample, capped at the grade.
    for (int step = 0; step < 5; ++step) expected.push_back(std::min(step, c.stars));
    EXPECT_EQ(lit_over_time, expected) << "place " << c.place;
    // The stars fill from index 0 up, so two stars are entries 0 and 1, never 2.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(race.stars->s_filled[k]->active_self(), static_cast<int>(k) < c.stars);
    EXPECT_EQ(test::lit_count(race.stars->s_empty), 3) << "the empty stars stay";
  }
}

TEST(Stars, FourthPlaceLightsNoStarAndKeepsTheStoredGrade) {
  Graded race(4);
  race.prefs().set_int(keys::S_level(4), 2);
  race.rules().pos = 4;
  // Fourth place goes through the level's own completion path here, not through a direct call to
  // the save as in the tests above.
  race.race->isComplete = true;
  race.race->Level_complete();
  race.race->complete_Panel();
  // Far longer than the 0.35 s in which three stars would have been lit.
  race.seconds(1.0);
  EXPECT_FALSE(race.rules().stars_Anim);
  EXPECT_EQ(test::lit_count(race.stars->s_filled), 0);
  EXPECT_EQ(race.prefs().get_int(keys::S_level(4)), 2);
}

TEST(Crowns, ThresholdsAndCashAtTheBoundaries) {
  struct Case {
    int level, points, crowns, cash;
  };
  // The thresholds are inclusive: on level 14, 1199 points earn no crown and pay 100, while 1200
  // earn the first and pay 600. Both the thresholds and the pay depend on the level: 1699 points
  // are worth one crown on level 11, but 1600 are already worth three on level 3.
  for (const Case c : {Case{3, 1299, 0, 100}, Case{3, 1399, 1, 200}, Case{3, 1400, 2, 300}, Case{3, 1600, 3, 400},
                       Case{7, 1800, 3, 700}, Case{11, 1699, 1, 500}, Case{14, 1199, 0, 100}, Case{14, 1200, 1, 600},
                       Case{17, 1400, 2, 900}, Case{21, 2399, 2, 1500}, Case{21, 2400, 3, 1800}}) {
    Graded race(c.level);
    // A balance that isn't zero shows that the pay is added to it: three crowns on level 3 turn 50
    // into 450.
    race.prefs().set_int(keys::cash, 50);
    // The panel is opened by hand and no frame runs before the grading, so the points passed in
    // are the ones graded.
    race.race->completePanel1->set_active(true);
    race.crowns->grade_drift_points(c.points);
    EXPECT_EQ(race.crowns->i, c.crowns) << "level " << c.level << " points " << c.points;
    EXPECT_EQ(race.prefs().get_int(keys::cash), 50 + c.cash) << "level " << c.level << " points " << c.points;
    // The panel shows what this race paid, without the 50 already owned.
    EXPECT_EQ(race.race->cashOnComplete->text, std::to_string(c.cash));
    EXPECT_EQ(race.race->show_driftPoints->text, std::to_string(c.points));
    EXPECT_EQ(race.prefs().get_int(keys::C_level(c.level)), c.crowns);
    race.seconds(0.5);
    EXPECT_EQ(test::lit_count(race.crowns->c_filled), c.crowns);
  }
}

TEST(Crowns, TheCrownsLightOneByOne) {
  Graded race(21);
  race.race->completePanel1->set_active(true);
  // Above the 2400 points that the third crown takes on level 21, so all three have to light.
  race.crowns->grade_drift_points(2500);
  const double graded = race.engine.time().time();
  std::vector<int> lit_over_time;
  for (double t : {0.05, 0.15, 0.25, 0.35}) {
    while (race.engine.time().time() < graded + t) race.frames(1);
    lit_over_time.push_back(test::lit_count(race.crowns->c_filled));
  }
  EXPECT_EQ(lit_over_time, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Crowns, TheBestCrownGradeIsKept) {
  struct Case {
    int stored, points, kept;
  };
  // With this level's thresholds 1450 points earn one crown and 1650 earn two. Only the third case
  // beats its stored grade and raises it, from 1 to 2.
  for (const Case c : {Case{3, 1450, 3}, Case{2, 1450, 2}, Case{1, 1650, 2}, Case{0, 0, 0}}) {
    Graded race(6);  // 1400 / 1600 / 1800
    race.prefs().set_int(keys::C_level(6), c.stored);
    race.race->completePanel1->set_active(true);
    race.crowns->grade_drift_points(c.points);
    EXPECT_EQ(race.prefs().get_int(keys::C_level(6)), c.kept) << "stored " << c.stored << " points " << c.points;
  }
}

TEST(Crowns, GradedOnceWhenThePanelShowsAndTheDriftPointsJoinTheLifetimeTotalOnce) {
  Graded race(3);
  auto& prefs = race.prefs();
  prefs.set_int(keys::drifting_experience, 5000);
  race.frames(3);
  EXPECT_EQ(race.crowns->k, 0) << "nothing before the result panel";
  race.race->complete_Panel();
  race.frames(2);
  EXPECT_EQ(race.crowns->k, 1);
  EXPECT_EQ(race.crowns->j, 1);
  EXPECT_EQ(prefs.get_int(keys::cash), 100) << "a race without drift points pays the no-crown cash";
  // Hiding and showing the panel again must not count as a new result, or the cash would be paid
  // twice.
  race.race->completePanel1->set_active(false);
  race.frames(2);
  race.race->completePanel1->set_active(true);
  race.frames(2);
  EXPECT_EQ(prefs.get_int(keys::cash), 100) << "shown again: graded once per race";

  // Graded a second time by hand: the lifetime total still counts the race once.
  race.crowns->grade_drift_points(1500);
  // The automatic grading has already credited this race, with no drift points, so the 1500 graded
  // by hand are not added.
  EXPECT_EQ(prefs.get_int(keys::drifting_experience), 5000);
  // In a new race the first grading does carry points: 5000 becomes 6500, and the second call must
  // not make it 8000.
  Graded fresh(3);
  fresh.prefs().set_int(keys::drifting_experience, 5000);
  fresh.race->completePanel1->set_active(true);
  fresh.crowns->grade_drift_points(1500);
  fresh.crowns->grade_drift_points(1500);
  EXPECT_EQ(fresh.prefs().get_int(keys::drifting_experience), 6500);
}

TEST(Crowns, TheTutorialGetsNoCrownsAndNoCash) {
  Graded race(1);
  race.race->completePanel1->set_active(true);
  // Enough points for three crowns even on level 21, so the empty result comes from the level and
  // not from the score.
  race.crowns->grade_drift_points(3000);
  EXPECT_EQ(race.crowns->i, 0);
  EXPECT_EQ(race.prefs().get_int(keys::cash), 0);
  // The key must be absent altogether; a stored 0 would fail here.
  EXPECT_FALSE(race.prefs().has_key(keys::C_level(1)));
  race.seconds(0.5);
  EXPECT_EQ(test::lit_count(race.crowns->c_filled), 0);
}

TEST(LevelGroups, GroupsOfTheLevelRoots) {
  EXPECT_FALSE(vortelo::level_group_of_root(0).has_value()) << "the tutorial";
  EXPECT_FALSE(vortelo::level_group_of_root(21).has_value());
  // The first root of each group. The root just before it must still belong to the previous group,
  // which fixes the ranges as 1 to 3, 4 to 8, 9 to 12, 13 to 16 and 17 to 20.
  const std::array<int, 5> first_roots = {1, 4, 9, 13, 17};
  for (int g = 0; g < vortelo::kLevelGroupCount; ++g) {
    EXPECT_EQ(vortelo::level_group_of_root(first_roots[static_cast<size_t>(g)]), g);
    if (g > 0) {
      EXPECT_EQ(vortelo::level_group_of_root(first_roots[static_cast<size_t>(g)] - 1), g - 1);
    }
  }
  EXPECT_EQ(vortelo::level_group_of_root(20), 4);
}

}  // namespace
