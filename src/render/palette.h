#pragma once
// The one palette of the generated placeholder look: a clear afternoon sky, soft grass,
// slate-blue panels and an amber accent. Everything the front end draws without art of its own
// takes its colours from here, so the pieces look like one game.

#include <string_view>

#include "engine/math.h"
#include "engine/widgets.h"

namespace render::palette {

using engine::Color;

// --- the world ---
inline constexpr Color kSkyZenith{0.23f, 0.48f, 0.84f, 1.0f};    // straight up
inline constexpr Color kSkyHorizon{0.70f, 0.84f, 0.95f, 1.0f};   // at the horizon; distant things fade to it
inline constexpr Color kGround{0.42f, 0.63f, 0.36f, 1.0f};       // grass
inline constexpr Color kSunLight{0.74f, 0.70f, 0.62f, 1.0f};     // warm direct light
inline constexpr Color kSkyLight{0.46f, 0.50f, 0.60f, 1.0f};     // cool light from above
inline constexpr Color kBounceLight{0.30f, 0.29f, 0.25f, 1.0f};  // light thrown up by the ground
inline constexpr Color kAsphalt{0.29f, 0.31f, 0.34f, 1.0f};      // roads
inline constexpr Color kKerbRed{0.80f, 0.16f, 0.14f, 1.0f};      // kerb stripes along the road's edges
inline constexpr Color kKerbWhite{0.93f, 0.93f, 0.90f, 1.0f};    // and the stripes between them

// --- the skies: one per level group, named by the sky materials the race sets ---

// How a sky looks and lights the world under it.
struct Sky {
  Color zenith;                             // straight up
  Color horizon;                            // at the horizon; distant things fade to it
  Color glow;                               // added around the sun's direction
  Color sun_light;                          // direct light
  Color sky_light;                          // light from above
  Color bounce_light;                       // light thrown up by the ground
  float stars = 0.0f;                       // brightness of the stars, 0 for a day sky
  engine::Vec3 sun{-0.45f, 0.80f, -0.40f};  // towards the sun (or the moon), not yet of unit length
  float lamps = 0.0f;                       // how brightly lamps, lit windows and car lights glow, 0..1
  float fog_start = 160.0f;                 // distance where things begin to fade into the horizon
  float fog_end = 1000.0f;                  // and where they are gone
  float haze_weight = 1.0f;                 // how far a level's haze may recolour the horizon, 0..1
};

// The clear afternoon: the sky when the scene names none.
inline constexpr Sky kDaySky{kSkyZenith, kSkyHorizon, {0.20f, 0.18f, 0.12f, 1.0f}, kSunLight, kSkyLight, kBounceLight};
// Levels 1-6: a fresh morning, the sun still low in the east: a golden light that throws long
// warm tones over the ground, a peach haze at the horizon under a clear blue sky, a soft mist.
inline constexpr Sky kMeadowSky{.zenith = {0.30f, 0.54f, 0.92f, 1.0f},
                                .horizon = {0.92f, 0.76f, 0.68f, 1.0f},
                                .glow = {0.50f, 0.34f, 0.12f, 1.0f},
                                .sun_light = {1.00f, 0.80f, 0.54f, 1.0f},
                                .sky_light = {0.40f, 0.47f, 0.62f, 1.0f},
                                .bounce_light = {0.30f, 0.27f, 0.20f, 1.0f},
                                .sun = {-0.70f, 0.30f, -0.55f},
                                .fog_start = 120.0f,
                                .fog_end = 820.0f,
                                .haze_weight = 0.5f};  // the morning's peach shows through any haze
// Levels 7-11: a hot bright noon, the sun almost overhead: a white light, short hard contrasts,
// a deep blue sky bleached to a sandy white at the horizon.
inline constexpr Sky kDesertSky{.zenith = {0.08f, 0.32f, 0.78f, 1.0f},
                                .horizon = {0.92f, 0.82f, 0.64f, 1.0f},
                                .glow = {0.28f, 0.26f, 0.18f, 1.0f},
                                .sun_light = {1.00f, 0.96f, 0.86f, 1.0f},
                                .sky_light = {0.46f, 0.50f, 0.58f, 1.0f},
                                .bounce_light = {0.40f, 0.36f, 0.28f, 1.0f},
                                .sun = {-0.15f, 0.95f, -0.20f},
                                .fog_start = 110.0f,
                                .fog_end = 760.0f};
// Levels 12-16: the sun going down, violet above an orange horizon; lamps and windows lit.
inline constexpr Sky kDuskSky{.zenith = {0.22f, 0.20f, 0.45f, 1.0f},
                              .horizon = {0.96f, 0.58f, 0.36f, 1.0f},
                              .glow = {0.55f, 0.26f, 0.05f, 1.0f},
                              .sun_light = {0.90f, 0.55f, 0.34f, 1.0f},
                              .sky_light = {0.36f, 0.34f, 0.50f, 1.0f},
                              .bounce_light = {0.28f, 0.20f, 0.22f, 1.0f},
                              .sun = {-0.60f, 0.20f, -0.78f},
                              .lamps = 0.75f,
                              .fog_start = 110.0f,
                              .fog_end = 800.0f,
                              .haze_weight = 0.45f};  // the sunset's orange shows through any haze
// Levels 17-21: a clear night under the moon, bright enough to race in, every light on.
inline constexpr Sky kNightSky{.zenith = {0.02f, 0.04f, 0.12f, 1.0f},
                               .horizon = {0.13f, 0.19f, 0.33f, 1.0f},
                               .glow = {0.06f, 0.08f, 0.12f, 1.0f},
                               .sun_light = {0.38f, 0.44f, 0.60f, 1.0f},
                               .sky_light = {0.28f, 0.32f, 0.46f, 1.0f},
                               .bounce_light = {0.12f, 0.12f, 0.16f, 1.0f},
                               .stars = 0.9f,
                               .sun = {0.40f, 0.62f, -0.68f},
                               .lamps = 1.0f,
                               .fog_start = 70.0f,
                               .fog_end = 520.0f};

// The garage's showroom: a dark studio under a rig of spot lights, the key light from above and
// in front, a soft fill from the walls; the far walls fade into the dark.
inline constexpr Sky kShowroomSky{.zenith = {0.05f, 0.055f, 0.07f, 1.0f},
                                  .horizon = {0.045f, 0.05f, 0.065f, 1.0f},
                                  .glow = {0.0f, 0.0f, 0.0f, 1.0f},
                                  .sun_light = {0.80f, 0.78f, 0.74f, 1.0f},
                                  .sky_light = {0.46f, 0.48f, 0.54f, 1.0f},
                                  .bounce_light = {0.20f, 0.20f, 0.23f, 1.0f},
                                  .sun = {-0.35f, 0.85f, -0.40f},
                                  .lamps = 1.0f,
                                  .fog_start = 30.0f,
                                  .fog_end = 150.0f,
                                  .haze_weight = 0.0f};

// The sky for a sky material name; the clear afternoon for one it does not know.
constexpr const Sky& sky_for(std::string_view material) {
  if (material == "sky_showroom") return kShowroomSky;
  if (material == "sky_meadow") return kMeadowSky;
  if (material == "sky_desert") return kDesertSky;
  if (material == "sky_dusk") return kDuskSky;
  if (material == "sky_night") return kNightSky;
  return kDaySky;
}

// --- the surroundings: one per level theme, laid over the sky of the level's group ---
//
// The sky says what time of day it is; the surroundings say where the race is. A city's street
// under the noon sky is grey with its haze, not sandy; a marsh is misty; the desert keeps its
// sand. The surroundings keep the sky's brightness, so dusk stays dusk and night stays night.

// How the ground's surface is patterned.
enum class GroundPattern {
  Grass,   // patches of green and a fine grain
  Sand,    // long wind ripples and drifts
  Marsh,   // dry sandy flats with dark wet hollows between them
  Paving,  // concrete slabs with joints, each slab its own shade
  Rock,    // bare layered stone with cracks
};

// The seamless tile (data/art/<name>.png) the ground of a pattern is drawn with.
constexpr const char* surface_tile(GroundPattern pattern) {
  switch (pattern) {
    case GroundPattern::Sand: return "surface_sand";
    case GroundPattern::Marsh: return "surface_marsh";
    case GroundPattern::Paving: return "surface_paving";
    case GroundPattern::Rock: return "surface_rock";
    case GroundPattern::Grass: break;
  }
  return "surface_grass";
}

// How a theme colours what the sky of the level's group shows.
struct Surroundings {
  Color haze;                                   // the colour of the air at the horizon, by day
  Color bounce;                                 // the colour the ground throws up
  float haze_share = 0.0f;                      // how much of the sky's own horizon the haze replaces, 0..1
  float fog_scale = 1.0f;                       // the sky's fog distances times this: a city's smog is near
  GroundPattern ground = GroundPattern::Grass;  // the ground's surface
};

// Open land (the wilderness, and any theme not named here): the sky as it is.
inline constexpr Surroundings kOpenLand{};
// Streets and tower blocks: a grey-blue smog hides the far blocks sooner.
inline constexpr Surroundings kCityStreets{.haze = {0.70f, 0.73f, 0.78f, 1.0f},
                                           .bounce = {0.34f, 0.34f, 0.35f, 1.0f},
                                           .haze_share = 0.75f,
                                           .fog_scale = 0.75f,
                                           .ground = GroundPattern::Paving};
// A small town among fields: a soft, slightly warm haze over the roofs.
inline constexpr Surroundings kTownStreets{.haze = {0.78f, 0.82f, 0.82f, 1.0f},
                                           .bounce = {0.30f, 0.32f, 0.24f, 1.0f},
                                           .haze_share = 0.55f,
                                           .fog_scale = 0.95f};
// Fields, hedges and lanes: a clear green-blue distance.
inline constexpr Surroundings kCountry{
    .haze = {0.74f, 0.84f, 0.86f, 1.0f}, .bounce = {0.28f, 0.32f, 0.20f, 1.0f}, .haze_share = 0.6f, .fog_scale = 1.1f};
// A motorway through open country: long clear views down the carriageway.
inline constexpr Surroundings kMotorway{
    .haze = {0.76f, 0.82f, 0.88f, 1.0f}, .bounce = {0.30f, 0.31f, 0.26f, 1.0f}, .haze_share = 0.5f, .fog_scale = 1.2f};
// Sand to the horizon: a warm, dusty haze.
inline constexpr Surroundings kSandDesert{.haze = {0.94f, 0.82f, 0.62f, 1.0f},
                                          .bounce = {0.44f, 0.35f, 0.24f, 1.0f},
                                          .haze_share = 0.6f,
                                          .ground = GroundPattern::Sand};
// Red rock walls and dust: a ruddy haze.
inline constexpr Surroundings kCanyonLand{.haze = {0.90f, 0.70f, 0.54f, 1.0f},
                                          .bounce = {0.42f, 0.28f, 0.20f, 1.0f},
                                          .haze_share = 0.6f,
                                          .ground = GroundPattern::Rock};
// Pools and reeds in the sand: a pale, wet mist that closes in.
inline constexpr Surroundings kDesertMarsh{.haze = {0.80f, 0.82f, 0.72f, 1.0f},
                                           .bounce = {0.34f, 0.33f, 0.24f, 1.0f},
                                           .haze_share = 0.7f,
                                           .fog_scale = 0.7f,
                                           .ground = GroundPattern::Marsh};
// A stadium in green parkland.
inline constexpr Surroundings kArenaPark{
    .haze = {0.76f, 0.85f, 0.92f, 1.0f}, .bounce = {0.28f, 0.32f, 0.22f, 1.0f}, .haze_share = 0.4f};

// The showroom's polished floor: big concrete tiles.
inline constexpr Surroundings kShowroomFloor{
    .haze = {0.05f, 0.05f, 0.06f, 1.0f}, .bounce = {0.2f, 0.2f, 0.23f, 1.0f}, .ground = GroundPattern::Paving};

// The surroundings for a level theme; open land for one it does not know.
constexpr const Surroundings& surroundings_for(std::string_view theme) {
  if (theme == "showroom") return kShowroomFloor;
  if (theme == "city") return kCityStreets;
  if (theme == "town") return kTownStreets;
  if (theme == "countryside") return kCountry;
  if (theme == "highway") return kMotorway;
  if (theme == "desert") return kSandDesert;
  if (theme == "canyon") return kCanyonLand;
  if (theme == "swamp") return kDesertMarsh;
  if (theme == "arena") return kArenaPark;
  return kOpenLand;
}

// How bright a colour looks.
constexpr float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// `tint`'s hue at `like`'s brightness.
constexpr Color at_brightness_of(Color tint, Color like) {
  const float t = luminance(tint);
  const float k = t > 1e-4f ? luminance(like) / t : 0.0f;
  return {tint.r * k, tint.g * k, tint.b * k, 1.0f};
}

constexpr Color mixed(Color a, Color b, float share) {
  return {a.r + (b.r - a.r) * share, a.g + (b.g - a.g) * share, a.b + (b.b - a.b) * share, 1.0f};
}

// The world's look: the sky of the level's group with the theme's air and ground over it.
struct Look {
  Sky sky;                                      // the sky as drawn and lighting the world
  GroundPattern ground = GroundPattern::Grass;  // the ground's surface
};

// The sky `material` over the surroundings of `theme`. The haze keeps the sky's own brightness
// at the horizon, so the time of day is the sky's; the sun, the zenith, the stars and the lamps
// are the sky's alone.
constexpr Look look_for(std::string_view material, std::string_view theme) {
  const Sky& sky = sky_for(material);
  const Surroundings& place = surroundings_for(theme);
  Look look{sky, place.ground};
  const float share = place.haze_share * sky.haze_weight;
  if (share > 0.0f) {
    look.sky.horizon = mixed(sky.horizon, at_brightness_of(place.haze, sky.horizon), share);
    look.sky.bounce_light = mixed(sky.bounce_light, at_brightness_of(place.bounce, sky.bounce_light), share);
  }
  look.sky.fog_start = sky.fog_start * place.fog_scale;
  look.sky.fog_end = sky.fog_end * place.fog_scale;
  return look;
}

// --- the interface ---
inline constexpr Color kPanel{0.11f, 0.14f, 0.21f, 0.86f};      // panels and bars behind texts
inline constexpr Color kPanelLight{0.20f, 0.25f, 0.35f, 1.0f};  // bar tracks, dial faces
inline constexpr Color kAccent{1.00f, 0.71f, 0.00f, 1.0f};      // fills, highlights
inline constexpr Color kButton{0.16f, 0.50f, 0.93f, 1.0f};      // button faces
inline constexpr Color kText{1.00f, 1.00f, 1.00f, 1.0f};        // texts on panels and buttons

// --- how controls show their state ---
inline constexpr Color kModalDim{0.02f, 0.03f, 0.06f, 0.62f};  // laid over what lies behind a modal panel
inline constexpr float kPressedShade = 0.78f;                  // a held button's colour is multiplied by this
inline constexpr float kPressedScale = 0.96f;                  // and it shrinks a little about its pivot
inline constexpr float kDisabledAlpha = 0.45f;                 // a control the player cannot use fades
inline constexpr float kDisabledGray = 0.65f;                  // and loses this much of its colour
inline constexpr Color kFocusRing{1.00f, 0.80f, 0.20f, 1.0f};  // the ring round the keyboard/controller focus
inline constexpr float kFocusRingWidth = 4.0f;                 // its line, canvas pixels
inline constexpr float kFocusRingGap = 5.0f;                   // how far outside the control it runs

}  // namespace render::palette
