// The designs of the 21 tracks. Each outline is a loop of control points (x right, z forward,
// in driving order) that a smooth curve passes through; the generator scales it to the lap
// length. Stage 1 (levels 1-6) is wide and gentle, each later stage longer, narrower and
// twistier, with more obstacles, ramps and loose cars. The first bend after the start straight
// need not be anything special: the generator puts the start and finish on the straightest
// stretch it finds.

#include "track_generator.h"

namespace vortelo::tracks {

namespace {

using Outline = std::vector<engine::Vec2>;

LevelDesign design(int number, std::string theme, Outline outline, float lap_length, float road_width, int hurdles,
                   int ramps, int speed_zone_pairs, int torque_zones) {
  LevelDesign d;
  d.number = number;
  d.theme = std::move(theme);
  d.outline = std::move(outline);
  d.lap_length = lap_length;
  d.road_width = road_width;
  d.hurdles = hurdles;
  d.ramps = ramps;
  d.speed_zone_pairs = speed_zone_pairs;
  d.torque_zones = torque_zones;
  return d;
}

std::vector<LevelDesign> make_designs() {
  std::vector<LevelDesign> d;
  // Stage 1: levels 1-6.
  // 1, the tutorial in town: a friendly loop with a right-hand bend and a left-hand bend for
  // the steering steps, and a long straight for the nitro step. One lap, no obstacles.
  d.push_back(design(1, "town",
                     {{0, 0},
                      {90, 0},
                      {130, 25},
                      {135, 70},
                      {105, 95},
                      {70, 85},
                      {45, 105},
                      {50, 145},
                      {15, 165},
                      {-35, 150},
                      {-55, 100},
                      {-45, 35}},
                     650, 18, 0, 0, 0, 0));
  // 2, a distant wilderness: an egg with a kink on the back straight.
  d.push_back(design(
      2, "wilderness",
      {{0, 0}, {120, 0}, {170, 20}, {190, 70}, {160, 120}, {100, 130}, {60, 110}, {20, 125}, {-30, 100}, {-40, 40}},
      750, 16, 2, 0, 1, 0));
  // 3, the desert border: a long triangle with one fast and two slow corners.
  d.push_back(design(3, "desert",
                     {{0, 0}, {180, 0}, {220, 25}, {210, 60}, {110, 170}, {80, 180}, {50, 160}, {-20, 50}, {-15, 15}},
                     800, 16, 3, 0, 1, 0));
  // 4, the grand venue: a stadium oval with a chicane through the infield.
  d.push_back(design(4, "arena",
                     {{0, 0},
                      {150, 0},
                      {195, 30},
                      {195, 90},
                      {150, 120},
                      {110, 120},
                      {95, 90},
                      {65, 90},
                      {50, 120},
                      {0, 120},
                      {-40, 90},
                      {-40, 30}},
                     850, 16, 3, 1, 1, 0));
  // 5, the swamp desert: a short bean for a four-lap race.
  d.push_back(
      design(5, "swamp",
             {{0, 0}, {110, -10}, {160, 25}, {155, 85}, {110, 100}, {80, 75}, {50, 95}, {5, 105}, {-35, 70}, {-35, 20}},
             700, 16, 4, 0, 1, 0));
  // 6, the wilderness: a paperclip with a hairpin in the middle.
  d.push_back(design(6, "wilderness",
                     {{0, 0},
                      {170, 0},
                      {205, 30},
                      {190, 65},
                      {100, 70},
                      {85, 95},
                      {105, 120},
                      {190, 125},
                      {210, 160},
                      {180, 190},
                      {10, 190},
                      {-30, 150},
                      {-35, 40}},
                     900, 16, 4, 1, 1, 0));
  // Stage 2: levels 7-11.
  // 7, no man's land: a zigzag along the east side.
  d.push_back(design(7, "desert",
                     {{0, 0},
                      {160, 0},
                      {200, 30},
                      {170, 70},
                      {210, 110},
                      {180, 160},
                      {100, 170},
                      {60, 130},
                      {20, 160},
                      {-30, 130},
                      {-10, 80},
                      {-40, 40}},
                     950, 14, 5, 1, 1, 0));
  // 8, a casual chase: a rounded square with a dip in the top.
  d.push_back(design(
      8, "countryside",
      {{0, 0}, {140, 0}, {180, 40}, {180, 140}, {140, 180}, {100, 160}, {60, 180}, {0, 180}, {-30, 140}, {-30, 40}},
      900, 14, 5, 1, 1, 1));
  // 9, the streets: city blocks with square corners.
  d.push_back(design(9, "city",
                     {{0, 0},
                      {140, 0},
                      {165, 20},
                      {165, 70},
                      {185, 92},
                      {225, 92},
                      {245, 115},
                      {245, 170},
                      {225, 190},
                      {100, 190},
                      {80, 170},
                      {80, 140},
                      {60, 120},
                      {20, 120},
                      {0, 100},
                      {-10, 60},
                      {-10, 25}},
                     1000, 14, 6, 1, 1, 1));
  // 10, Hunter road: a flowing country road that doubles back on itself.
  d.push_back(design(10, "countryside",
                     {{0, 0},
                      {130, -20},
                      {220, 10},
                      {250, 70},
                      {210, 110},
                      {150, 100},
                      {110, 140},
                      {130, 190},
                      {80, 220},
                      {10, 200},
                      {-20, 140},
                      {10, 90},
                      {-30, 40}},
                     950, 14, 6, 1, 1, 1));
  // 11, the rock road: a serpentine through a canyon, too twisty for a ramp.
  d.push_back(design(11, "canyon",
                     {{0, 0},
                      {100, -15},
                      {160, 20},
                      {140, 70},
                      {190, 100},
                      {250, 80},
                      {290, 120},
                      {260, 170},
                      {190, 180},
                      {150, 220},
                      {80, 210},
                      {60, 160},
                      {10, 170},
                      {-40, 130},
                      {-20, 80},
                      {-50, 40}},
                     1050, 14, 7, 0, 1, 1));
  // Stage 3: levels 12-16.
  // 12, Lancaster: a town circuit with a loop round the market; its one long straight has
  // the speed zones.
  d.push_back(design(12, "town",
                     {{0, 0},
                      {160, 0},
                      {200, 30},
                      {190, 80},
                      {140, 90},
                      {120, 130},
                      {160, 170},
                      {150, 220},
                      {90, 240},
                      {30, 210},
                      {-10, 230},
                      {-60, 190},
                      {-50, 120},
                      {-20, 80},
                      {-40, 30}},
                     1050, 13, 8, 0, 1, 1));
  // 13, Chesterfield: two loops joined by a fast S.
  d.push_back(design(13, "town",
                     {{0, 0},
                      {200, 0},
                      {240, 40},
                      {220, 90},
                      {160, 100},
                      {150, 150},
                      {210, 170},
                      {230, 220},
                      {190, 260},
                      {100, 250},
                      {60, 200},
                      {10, 230},
                      {-50, 200},
                      {-40, 130},
                      {10, 100},
                      {-30, 50}},
                     1150, 13, 8, 2, 1, 1));
  // 14, New Crestil: a city grid with two jogs.
  d.push_back(design(14, "city",
                     {{0, 0},
                      {120, 0},
                      {145, 25},
                      {145, 55},
                      {170, 80},
                      {215, 80},
                      {240, 105},
                      {240, 165},
                      {215, 190},
                      {170, 190},
                      {145, 215},
                      {145, 245},
                      {120, 270},
                      {25, 270},
                      {0, 245},
                      {0, 185},
                      {25, 160},
                      {25, 125},
                      {0, 100}},
                     1100, 13, 9, 1, 1, 2));
  // 15, the lane: a narrow, twisting country lane; obstacles instead of ramps.
  d.push_back(design(15, "countryside",
                     {{0, 0},
                      {90, 10},
                      {150, -20},
                      {210, 10},
                      {230, 70},
                      {190, 110},
                      {220, 160},
                      {190, 210},
                      {120, 200},
                      {90, 250},
                      {30, 240},
                      {0, 190},
                      {-50, 170},
                      {-60, 110},
                      {-20, 70},
                      {-40, 30}},
                     1200, 12, 10, 0, 1, 2));
  // 16, the M40: long straights and fast sweepers, wide like a motorway.
  d.push_back(design(
      16, "highway",
      {{0, 0}, {300, 0}, {360, 40}, {370, 110}, {330, 150}, {200, 160}, {120, 190}, {40, 170}, {-30, 120}, {-40, 50}},
      1250, 14, 8, 2, 2, 2));
  // Stage 4: levels 17-21.
  // 17, Aston town: a long town circuit with a hook at the east end.
  d.push_back(design(17, "town",
                     {{0, 0},
                      {150, 0},
                      {190, 30},
                      {170, 70},
                      {200, 110},
                      {250, 110},
                      {280, 150},
                      {250, 200},
                      {170, 210},
                      {130, 180},
                      {80, 210},
                      {20, 200},
                      {-20, 160},
                      {10, 120},
                      {-30, 80},
                      {-30, 30}},
                     1200, 12, 10, 2, 1, 2));
  // 18, Harroway: rolling country with a tight section in the west.
  d.push_back(design(18, "countryside",
                     {{0, 0},
                      {140, -10},
                      {190, 30},
                      {160, 80},
                      {210, 120},
                      {200, 180},
                      {140, 190},
                      {110, 150},
                      {60, 170},
                      {20, 220},
                      {-40, 200},
                      {-50, 140},
                      {-10, 100},
                      {-50, 50}},
                     1150, 12, 11, 1, 1, 3));
  // 19, the grand crossing: a canyon run that turns back twice.
  d.push_back(design(19, "canyon",
                     {{0, 0},
                      {180, 0},
                      {230, 40},
                      {200, 90},
                      {240, 140},
                      {200, 200},
                      {130, 190},
                      {100, 230},
                      {40, 240},
                      {0, 200},
                      {30, 150},
                      {-20, 120},
                      {-60, 150},
                      {-90, 100},
                      {-60, 40}},
                     1200, 12, 12, 1, 1, 3));
  // 20, the heritage road: an old road with every kind of bend.
  d.push_back(design(20, "countryside",
                     {{0, 0},
                      {160, -20},
                      {230, 10},
                      {250, 70},
                      {200, 100},
                      {230, 150},
                      {280, 170},
                      {270, 230},
                      {200, 250},
                      {140, 220},
                      {110, 260},
                      {40, 260},
                      {0, 210},
                      {40, 160},
                      {-10, 130},
                      {-40, 70}},
                     1250, 12, 12, 2, 1, 3));
  // 21, Sheffield town: the longest town circuit, eight laps, through its streets at night.
  d.push_back(design(21, "town", {{0, 0},     {140, 0},   {165, 25},  {165, 70},  {190, 100}, {245, 100}, {270, 125},
                                  {270, 195}, {245, 220}, {185, 220}, {160, 245}, {160, 285}, {135, 310}, {45, 310},
                                  {20, 285},  {20, 235},  {-10, 205}, {-35, 205}, {-60, 180}, {-60, 60},  {-40, 20}},
                     1300, 12, 13, 2, 1, 3));
  return d;
}

}  // namespace

const std::vector<LevelDesign>& level_designs() {
  static const std::vector<LevelDesign> designs = make_designs();
  return designs;
}

}  // namespace vortelo::tracks
