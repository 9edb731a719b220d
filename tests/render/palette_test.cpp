// The world's look: the level group's sky gives the time of day, the level's theme the air and
// the ground under it. A city under the noon sky must not wear the desert's sandy haze, and no
// theme may turn dusk into day or night into dusk.

#include "render/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using render::palette::Color;
using render::palette::GroundPattern;
using render::palette::look_for;
using render::palette::luminance;
using render::palette::sky_for;

constexpr const char* kSkies[] = {"sky_meadow", "sky_desert", "sky_dusk", "sky_night"};
constexpr const char* kThemes[] = {"town",        "wilderness", "desert", "arena",  "swamp",
                                   "countryside", "city",       "canyon", "highway"};

// How much warmer than blue a colour is: sand and sunsets are well above 0.
float warmth(Color c) { return c.r - c.b; }

TEST(WorldLook, EveryThemeKeepsItsSkysTimeOfDay) {
  for (const char* sky : kSkies) {
    const auto& own = sky_for(sky);
    for (const char* theme : kThemes) {
      SCOPED_TRACE(std::string(sky) + " over " + theme);
      const auto look = look_for(sky, theme);
      // The horizon as bright as the sky's own: dusk stays dusk, night stays night.
      EXPECT_NEAR(luminance(look.sky.horizon), luminance(own.horizon), 0.02f);
      // The sun, the zenith, the stars and the lamps are the sky's.
      EXPECT_EQ(look.sky.zenith.b, own.zenith.b);
      EXPECT_EQ(look.sky.sun_light.r, own.sun_light.r);
      EXPECT_EQ(look.sky.sun.y, own.sun.y);
      EXPECT_EQ(look.sky.stars, own.stars);
      EXPECT_EQ(look.sky.lamps, own.lamps);
      EXPECT_LT(look.sky.fog_start, look.sky.fog_end);
      for (float channel : {look.sky.horizon.r, look.sky.horizon.g, look.sky.horizon.b}) {
        EXPECT_GE(channel, 0.0f);
        EXPECT_LE(channel, 1.0f);
      }
    }
  }
}

TEST(WorldLook, TheThemeDecidesTheHazeAndTheGround) {
  // The streets at noon: a grey-blue smog, not the desert's sand, and paving underfoot.
  const auto streets = look_for("sky_desert", "city");
  const auto sand = look_for("sky_desert", "desert");
  EXPECT_LT(warmth(streets.sky.horizon), 0.05f);
  EXPECT_GT(warmth(sand.sky.horizon), 0.2f);
  EXPECT_EQ(streets.ground, GroundPattern::Paving);
  EXPECT_EQ(sand.ground, GroundPattern::Sand);
  EXPECT_LT(streets.sky.fog_end, sand.sky.fog_end) << "a city's far blocks go into the smog sooner";
  // Fields at noon are not sandy either.
  EXPECT_LT(warmth(look_for("sky_desert", "countryside").sky.horizon), 0.1f);
  // A marsh in the desert under a morning sky: sandy flats with wet hollows, a closer mist.
  const auto marsh = look_for("sky_meadow", "swamp");
  EXPECT_EQ(marsh.ground, GroundPattern::Marsh);
  EXPECT_LT(marsh.sky.fog_end, sky_for("sky_meadow").fog_end);
  EXPECT_EQ(look_for("sky_desert", "canyon").ground, GroundPattern::Rock);
  // At dusk the sunset still shows through a city's haze.
  EXPECT_GT(warmth(look_for("sky_dusk", "city").sky.horizon), 0.1f);
}

TEST(WorldLook, AnUnknownThemeIsOpenLandUnderTheSkyAsItIs) {
  for (const char* theme : {"", "wilderness", "volcano"}) {
    const auto look = look_for("sky_meadow", theme);
    const auto& own = sky_for("sky_meadow");
    EXPECT_EQ(look.ground, GroundPattern::Grass) << theme;
    EXPECT_EQ(look.sky.horizon.r, own.horizon.r) << theme;
    EXPECT_EQ(look.sky.horizon.b, own.horizon.b) << theme;
    EXPECT_EQ(look.sky.fog_end, own.fog_end) << theme;
  }
}

}  // namespace
