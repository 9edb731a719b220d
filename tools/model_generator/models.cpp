#include "model_generator/models.h"

#include <cmath>

namespace model_gen {

namespace {

using vortelo::CarBody;

// The materials every car shares; "paint" takes the car's colour in the game.
std::vector<Material> car_materials(const vortelo::CarEntry& car_spec) {
  return {
      {.name = "paint",
       .r = car_spec.colour.r,
       .g = car_spec.colour.g,
       .b = car_spec.colour.b,
       .metallic = 0.4f,
       .roughness = 0.35f},
      {.name = "glass", .r = 0.10f, .g = 0.14f, .b = 0.20f, .roughness = 0.1f},
      {.name = "trim", .r = 0.09f, .g = 0.09f, .b = 0.10f},
      {.name = "tyre", .r = 0.06f, .g = 0.06f, .b = 0.06f, .roughness = 0.95f},
      {.name = "rim", .r = 0.72f, .g = 0.73f, .b = 0.75f, .metallic = 0.9f, .roughness = 0.3f},
      {.name = "lamp_head", .r = 0.95f, .g = 0.95f, .b = 0.85f, .er = 1.0f, .eg = 0.95f, .eb = 0.75f},
      // The tail lights' own glow is their evening light; braking, the game lights them twice as
      // brightly, day or night.
      {.name = "lamp_tail", .r = 0.60f, .g = 0.05f, .b = 0.05f, .er = 0.55f, .eg = 0.04f, .eb = 0.03f},
  };
}

// How a body kind is drawn, as shares of the catalogue's length, width and height.
struct Shape {
  float hull_top;      // the top of the lower body (bonnet and boot), share of the height
  float hull_bottom;   // the body's underside above the ground, share of the wheel radius
  float nose_drop;     // how much lower the bonnet's front edge is, share of the height
  float cabin_from;    // the cabin's rear foot, share of the length from the back (0) to the front (1)
  float cabin_to;      // its front foot (the windscreen's base)
  float roof_from;     // the roof's rear edge
  float roof_to;       // its front edge
  float roof_narrow;   // the roof's half width as a share of the body's
  bool bed = false;    // an open load bed behind the cabin (pickup)
  bool box = false;    // a tall cargo box behind the cabin (truck)
  bool wing = false;   // a rear wing (supercar)
  bool scoop = false;  // a bonnet scoop (muscle car)
  bool rack = false;   // a roof rack (SUV)
};

Shape shape_of(CarBody body) {
  switch (body) {
    case CarBody::Sports: return {0.52f, 0.55f, 0.10f, 0.22f, 0.62f, 0.30f, 0.50f, 0.80f};
    case CarBody::Coupe: return {0.50f, 0.55f, 0.06f, 0.18f, 0.68f, 0.28f, 0.56f, 0.84f};
    case CarBody::Muscle: return {0.55f, 0.55f, 0.03f, 0.12f, 0.55f, 0.20f, 0.44f, 0.84f, false, false, false, true};
    case CarBody::Suv:
      return {0.50f, 0.80f, 0.03f, 0.05f, 0.70f, 0.07f, 0.62f, 0.90f, false, false, false, false, true};
    case CarBody::Pickup: return {0.50f, 0.80f, 0.03f, 0.42f, 0.72f, 0.44f, 0.66f, 0.88f, true};
    case CarBody::Hatchback: return {0.50f, 0.60f, 0.05f, 0.04f, 0.70f, 0.08f, 0.58f, 0.86f};
    case CarBody::Supercar: return {0.45f, 0.45f, 0.16f, 0.28f, 0.64f, 0.36f, 0.52f, 0.72f, false, false, true};
    case CarBody::Truck: return {0.42f, 0.80f, 0.0f, 0.62f, 0.86f, 0.63f, 0.84f, 0.94f, false, true};
  }
  return {};
}

std::string lower_body_name(CarBody body) { return std::string(vortelo::body_name(body)); }

}  // namespace

Model car_model(const vortelo::CarEntry& car_spec) {
  const Shape s = shape_of(car_spec.body);
  const float L = car_spec.length, W = car_spec.width, H = car_spec.height, r = car_spec.wheel_radius;
  const float half = W * 0.5f;
  const float back = -L * 0.5f, front = L * 0.5f;
  auto at = [&](float share) { return back + L * share; };
  const float bottom = r * s.hull_bottom;
  const float hull_top = std::max(H * s.hull_top, bottom + 0.25f);

  Model model;
  model.name = "car_" + lower_body_name(car_spec.body);
  model.materials = car_materials(car_spec);

  Part body{.name = "body"};
  Mesh& paint = body.with("paint");
  // The lower body: a slab whose front edge drops towards the nose.
  paint.frustum(bottom, hull_top - H * s.nose_drop, half, back, front, half - 0.04f, back + 0.05f, front - 0.12f);
  if (s.nose_drop > 0.0f) {
    // The bonnet slopes up from the nose to the windscreen.
    paint.frustum(hull_top - H * s.nose_drop, hull_top, half - 0.04f, at(0.0f) + 0.05f, at(s.cabin_to), half - 0.06f,
                  at(0.02f), at(s.cabin_to));
  }
  // The cabin: glass all round under a painted roof.
  const float roof = H;
  const float roof_thick = std::min(0.08f, (roof - hull_top) * 0.2f);
  body.with("glass").frustum(hull_top, roof - roof_thick, half - 0.08f, at(s.cabin_from), at(s.cabin_to),
                             half * s.roof_narrow, at(s.roof_from), at(s.roof_to));
  paint.frustum(roof - roof_thick, roof, half * s.roof_narrow, at(s.roof_from), at(s.roof_to),
                half * s.roof_narrow - 0.02f, at(s.roof_from) + 0.02f, at(s.roof_to) - 0.02f);
  Mesh& trim = body.with("trim");
  // Bumpers and the grille.
  trim.box({-half + 0.02f, bottom - 0.02f, front - 0.08f}, {half - 0.02f, bottom + 0.16f, front + 0.04f});
  trim.box({-half + 0.02f, bottom - 0.02f, back - 0.04f}, {half - 0.02f, bottom + 0.16f, back + 0.08f});
  trim.box({-half * 0.5f, bottom + 0.18f, front - 0.02f}, {half * 0.5f, bottom + 0.32f, front + 0.02f});
  // Lights: a pair at the front in the body; the pair at the back is a part of its own (below),
  // so the game can light it when the car brakes.
  const float lamp_y = std::min(bottom + 0.36f, hull_top - 0.08f);
  Part tail{.name = "tail_lights"};
  for (float side : {-1.0f, 1.0f}) {
    const float x0 = side * (half - 0.10f), x1 = side * (half - 0.46f);
    body.with("lamp_head")
        .box({std::min(x0, x1), lamp_y - 0.08f, front - 0.04f}, {std::max(x0, x1), lamp_y + 0.07f, front + 0.02f});
    tail.with("lamp_tail")
        .box({std::min(x0, x1), lamp_y - 0.07f, back - 0.02f}, {std::max(x0, x1), lamp_y + 0.07f, back + 0.04f});
  }
  if (s.bed) {
    // The load bed's walls behind the cab.
    const float wall_top = hull_top + 0.28f;
    paint.box({-half, hull_top, back}, {-half + 0.08f, wall_top, at(s.cabin_from)});
    paint.box({half - 0.08f, hull_top, back}, {half, wall_top, at(s.cabin_from)});
    paint.box({-half, hull_top, back}, {half, wall_top, back + 0.08f});
    trim.box({-half + 0.08f, hull_top - 0.01f, back + 0.08f}, {half - 0.08f, hull_top + 0.01f, at(s.cabin_from)});
  }
  if (s.box) {
    // A cargo box up to the cab's roof, a little narrower than the body.
    body.with("paint").box({-half + 0.02f, hull_top, back + 0.05f},
                           {half - 0.02f, roof * 1.02f, at(s.cabin_from) - 0.12f});
    trim.box({-half + 0.02f, roof * 1.02f, back + 0.05f},
             {half - 0.02f, roof * 1.02f + 0.04f, at(s.cabin_from) - 0.12f});
  }
  if (s.wing) {
    trim.box({-half + 0.1f, hull_top + 0.28f, back + 0.05f}, {half - 0.1f, hull_top + 0.34f, back + 0.45f});
    trim.box({-half + 0.3f, hull_top, back + 0.2f}, {-half + 0.36f, hull_top + 0.3f, back + 0.3f});
    trim.box({half - 0.36f, hull_top, back + 0.2f}, {half - 0.3f, hull_top + 0.3f, back + 0.3f});
  }
  if (s.scoop) trim.box({-0.25f, hull_top, at(0.68f)}, {0.25f, hull_top + 0.1f, at(0.86f)});
  if (s.rack) {
    for (float z : {at(s.roof_from) + 0.15f, at(s.roof_to) - 0.15f})
      trim.box({-half * s.roof_narrow, roof, z - 0.03f}, {half * s.roof_narrow, roof + 0.07f, z + 0.03f});
  }
  model.parts.push_back(std::move(body));

  // The wheels, centred on their axles so that the game can turn and steer them.
  const float axle_front = front - r * 1.45f - (car_spec.body == CarBody::Truck ? 0.15f : 0.0f);
  const float axle_rear = back + r * 1.45f;
  const float tyre_width = std::max(0.22f, r * 0.7f);
  const char* names[4] = {"wheel_front_left", "wheel_front_right", "wheel_rear_left", "wheel_rear_right"};
  for (int w = 0; w < 4; ++w) {
    const float side = w % 2 == 0 ? -1.0f : 1.0f;
    Part wheel{.name = names[w],
               .translation = {side * (half - tyre_width * 0.5f + 0.02f), r, w < 2 ? axle_front : axle_rear}};
    // The wheel part turns to steer; the tyre under it rolls.
    Part spin{.name = std::string(names[w]) + "_tyre"};
    spin.with("tyre").drum({0, 0, 0}, r, tyre_width, 18, /*smooth=*/true);
    // The rim's disc, a hub on it and five spokes standing off it (their own faces catch the light
    // differently, so the wheel is seen to roll), all of the rim's metal: one draw.
    const float face_x = side * (tyre_width * 0.5f + 0.005f);
    spin.with("rim").drum({face_x, 0, 0}, r * 0.64f, 0.02f, 12);
    spin.with("rim").drum({face_x + side * 0.012f, 0, 0}, r * 0.18f, 0.012f, 8);
    for (int k = 0; k < 5; ++k) {
      const float a = 2.0f * 3.14159265f * static_cast<float>(k) / 5.0f;
      const float ca = std::cos(a), sa = std::sin(a), reach = r * 0.56f, thick = r * 0.07f;
      // A thin quad from the hub out towards the rim's edge, standing just off the disc.
      const float x = face_x + side * 0.014f;
      spin.with("rim").face({{x, (ca * thick), (-sa * thick)},
                              {x, (ca * thick + sa * reach), (-sa * thick + ca * reach)},
                              {x, (-ca * thick + sa * reach), (sa * thick + ca * reach)},
                              {x, (-ca * thick), (sa * thick)}},
                             {face_x - side * 0.5f, 0, 0});
    }
    wheel.children.push_back(std::move(spin));
    model.parts.push_back(std::move(wheel));
  }
  // The tail lights, after the wheels: the body stays the first part and the wheels the next four.
  tail.translation = {};
  model.parts.push_back(std::move(tail));
  return model;
}

namespace {

// A number in 0..1 for (a, b), the same on every run: the landmarks' irregular edges.
float jitter(unsigned a, unsigned b) {
  unsigned h = a * 374761393u + b * 668265263u + 0x9e3779b9u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// The themes' landmarks, in the props' unit box: the race stands them beside the road, scaled to
// tens of metres, as looks only. Where one faces the road, the road is on its -x side.
std::vector<Model> landmark_models() {
  std::vector<Model> models;
  auto prop = [&](const std::string& kind, std::vector<Material> materials) -> Part& {
    models.push_back({.name = "prop_" + kind, .materials = std::move(materials), .parts = {Part{.name = kind}}});
    return models.back().parts.back();
  };
  const Material bark{.name = "bark", .r = 0.36f, .g = 0.24f, .b = 0.14f};
  const Material metal{.name = "metal", .r = 0.55f, .g = 0.57f, .b = 0.60f, .metallic = 0.8f};
  const Material white{.name = "white", .r = 0.90f, .g = 0.90f, .b = 0.88f};
  const Material window{
      .name = "lamp_window", .r = 0.16f, .g = 0.20f, .b = 0.28f, .er = 1.0f, .eg = 0.78f, .eb = 0.40f};
  const Material bulb{.name = "lamp_bulb", .r = 0.95f, .g = 0.92f, .b = 0.80f, .er = 1.0f, .eg = 0.90f, .eb = 0.60f};

  {  // A canyon wall: red rock in layers, each stepped back a little from the one below and
     // broken into blocks along the road, pale bands between the red.
    const Material red{.name = "cliff_red", .r = 0.66f, .g = 0.34f, .b = 0.22f};
    const Material pale{.name = "cliff_pale", .r = 0.82f, .g = 0.60f, .b = 0.42f};
    Part& p = prop("canyon_wall", {red, pale});
    constexpr int kLayers = 6, kBlocks = 5;
    for (int layer = 0; layer < kLayers; ++layer) {
      const float y0 = static_cast<float>(layer) / kLayers, y1 = static_cast<float>(layer + 1) / kLayers;
      for (int block = 0; block < kBlocks; ++block) {
        const float z0 = -0.5f + static_cast<float>(block) / kBlocks, z1 = z0 + 1.0f / kBlocks;
        const float front = -0.5f + 0.05f * static_cast<float>(layer) +
                            0.10f * jitter(static_cast<unsigned>(layer), static_cast<unsigned>(block));
        const float top = y1 - (layer == kLayers - 1 ? 0.12f * jitter(9u, static_cast<unsigned>(block)) : 0.0f);
        p.with(layer % 3 == 1 ? "cliff_pale" : "cliff_red").box({front, y0, z0}, {0.5f, top, z1});
      }
    }
  }
  {  // A mesa: a flat-topped hill of layered rock, seen across the plain.
    const Material red{.name = "cliff_red", .r = 0.62f, .g = 0.33f, .b = 0.22f};
    const Material pale{.name = "cliff_pale", .r = 0.80f, .g = 0.58f, .b = 0.40f};
    Part& p = prop("mesa", {red, pale});
    p.with("cliff_red").frustum(0.0f, 0.45f, 0.5f, -0.5f, 0.5f, 0.40f, -0.40f, 0.40f);
    p.with("cliff_pale").frustum(0.45f, 0.6f, 0.40f, -0.40f, 0.40f, 0.36f, -0.36f, 0.36f);
    p.with("cliff_red").frustum(0.6f, 1.0f, 0.36f, -0.36f, 0.36f, 0.30f, -0.30f, 0.30f);
  }
  {  // A sand dune: a long soft mound, most of it under the ground.
    const Material sand{.name = "dune", .r = 0.90f, .g = 0.74f, .b = 0.50f};
    prop("dune", {sand}).with("dune").ball({0, 0.1f, 0}, {0.5f, 0.9f, 0.5f}, 0.04f, 31, 5, 10);
  }
  {  // A green hill on the horizon.
    const Material grass{.name = "hill_grass", .r = 0.36f, .g = 0.52f, .b = 0.28f};
    prop("hill", {grass}).with("hill_grass").ball({0, 0.1f, 0}, {0.5f, 0.9f, 0.5f}, 0.10f, 32, 5, 10);
  }
  {  // A pool of standing water with a muddy edge, a few centimetres above the ground.
    const Material water{.name = "water", .r = 0.16f, .g = 0.26f, .b = 0.30f, .roughness = 0.05f};
    const Material mud{.name = "mud", .r = 0.30f, .g = 0.26f, .b = 0.18f};
    Part& p = prop("water", {water, mud});
    std::vector<engine::Vec3> edge, shore;
    for (int i = 0; i < 18; ++i) {
      const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 18.0f;
      shore.push_back({0.5f * std::cos(a), 0.4f, 0.5f * std::sin(a)});
      edge.push_back({0.44f * std::cos(a), 1.0f, 0.44f * std::sin(a)});
    }
    p.with("mud").face(shore, {0, -1, 0});
    p.with("water").face(edge, {0, -1, 0});
  }
  for (const auto& [kind, crop] :
       {std::pair{"field_wheat", Material{.name = "crop", .r = 0.86f, .g = 0.70f, .b = 0.30f}},
        std::pair{"field_green", Material{.name = "crop", .r = 0.38f, .g = 0.56f, .b = 0.22f}}}) {
    // A field: ploughed soil with rows of a crop along it.
    const Material soil{.name = "soil", .r = 0.40f, .g = 0.30f, .b = 0.20f};
    Part& p = prop(kind, {soil, crop});
    p.with("soil").box({-0.5f, 0, -0.5f}, {0.5f, 0.25f, 0.5f});
    constexpr int kRows = 12;
    for (int row = 0; row < kRows; ++row) {
      const float x = -0.5f + (static_cast<float>(row) + 0.5f) / kRows;
      Mesh& m = p.with("crop");
      const size_t first = m.positions.size();
      m.frustum(0.25f, 1.0f, 0.45f / kRows, -0.48f, 0.48f, 0.15f / kRows, -0.47f, 0.47f);
      for (size_t i = first; i < m.positions.size(); ++i) m.positions[i].x += x;
    }
  }
  {  // A wood: pines of several heights and a broadleaf tree in one clump, all of one green (a
     // wood is one draw: the software renderer pays for every draw, and a level has a dozen).
    const Material pine{.name = "pine", .r = 0.18f, .g = 0.38f, .b = 0.20f};
    Part& p = prop("wood", {pine});
    for (int t = 0; t < 7; ++t) {
      const float x = -0.38f + 0.76f * jitter(40u, static_cast<unsigned>(t));
      const float z = -0.38f + 0.76f * jitter(41u, static_cast<unsigned>(t));
      const float h = 0.55f + 0.45f * jitter(42u, static_cast<unsigned>(t));
      p.with("pine").post({x, 0, z}, h * 0.3f, 0.02f, 0.015f, 4);
      if (t % 4 == 3) {
        p.with("pine").ball({x, h * 0.62f, z}, {0.11f, h * 0.32f, 0.11f}, 0.12f, 50u + static_cast<unsigned>(t), 3,
                              6);
      } else {
        // Two tiers of boughs: a wood is seen from afar, and every triangle costs the frame.
        for (int tier = 0; tier < 2; ++tier) {
          const float y = h * (0.22f + 0.32f * static_cast<float>(tier));
          p.with("pine").post({x, y, z}, h * (0.50f - 0.10f * static_cast<float>(tier)),
                              0.11f - 0.03f * static_cast<float>(tier), 0.0f, 6);
        }
      }
    }
  }
  {  // A pine on its own, trunk and boughs of one material.
    const Material pine{.name = "pine", .r = 0.18f, .g = 0.38f, .b = 0.20f};
    Part& p = prop("pine", {pine});
    p.with("pine").post({0, 0, 0}, 0.3f, 0.06f, 0.045f, 6);
    for (int tier = 0; tier < 3; ++tier)
      p.with("pine").post({0, 0.2f + 0.24f * static_cast<float>(tier), 0}, 0.42f - 0.08f * static_cast<float>(tier),
                          0.48f - 0.12f * static_cast<float>(tier), 0.0f, 7);
  }
  {  // A city block's skyline: towers of concrete, their floors in bands, the lit ones glowing
     // at dusk and at night.
    // Two materials, the towers' skin and their lit floors: every material is a draw.
    const Material concrete{.name = "concrete", .r = 0.52f, .g = 0.55f, .b = 0.60f};
    Part& p = prop("skyline", {concrete, window});
    struct Tower {
      float x, z, half, height;
    };
    const Tower towers[] = {
        {-0.34f, -0.30f, 0.14f, 0.62f}, {0.02f, -0.32f, 0.13f, 1.00f}, {0.33f, -0.28f, 0.15f, 0.48f},
        {-0.30f, 0.08f, 0.12f, 0.82f},  {0.06f, 0.10f, 0.16f, 0.70f},  {0.36f, 0.16f, 0.12f, 0.90f},
        {-0.10f, 0.38f, 0.12f, 0.40f},  {0.26f, 0.40f, 0.10f, 0.56f},
    };
    unsigned t = 0;
    for (const Tower& tower : towers) {
      p.with("concrete").box({tower.x - tower.half, 0, tower.z - tower.half},
                             {tower.x + tower.half, tower.height, tower.z + tower.half});
      p.with("concrete").box({tower.x - tower.half * 0.8f, tower.height, tower.z - tower.half * 0.8f},
                             {tower.x + tower.half * 0.8f, tower.height + 0.02f, tower.z + tower.half * 0.8f});
      const int floors = static_cast<int>(tower.height / 0.06f);
      for (int f = 1; f < floors; ++f) {
        const float y = 0.06f * static_cast<float>(f);
        // About half the floors lit, in no pattern; the others show the tower's own skin.
        if (jitter(60u + t, static_cast<unsigned>(f)) < 0.45f) continue;
        const float out = tower.half + 0.004f;
        p.with("lamp_window").box({tower.x - out, y, tower.z - out}, {tower.x + out, y + 0.025f, tower.z + out});
      }
      ++t;
    }
  }
  {  // An arena's stand: tiers of a cheering crowd rising away from the track, a roof on posts
     // and a banner along its front.
    const Material concrete{.name = "concrete", .r = 0.62f, .g = 0.62f, .b = 0.64f};
    const Material crowd_a{.name = "crowd_a", .r = 0.85f, .g = 0.22f, .b = 0.18f};
    const Material crowd_b{.name = "crowd_b", .r = 0.20f, .g = 0.42f, .b = 0.82f};
    Part& p = prop("arena_stand", {concrete, crowd_a, crowd_b, white});
    constexpr int kTiers = 7, kChunks = 6;
    const char* crowds[3] = {"crowd_a", "crowd_b", "white"};
    for (int tier = 0; tier < kTiers; ++tier) {
      const float x0 = -0.5f + 0.12f * static_cast<float>(tier), y = 0.08f + 0.09f * static_cast<float>(tier);
      p.with("concrete").box({x0, 0, -0.5f}, {x0 + 0.12f, y, 0.5f});
      for (int chunk = 0; chunk < kChunks; ++chunk) {
        const float z0 = -0.49f + 0.98f * static_cast<float>(chunk) / kChunks;
        const int pick =
            static_cast<int>(jitter(70u + static_cast<unsigned>(tier), static_cast<unsigned>(chunk)) * 2.99f);
        p.with(crowds[pick]).box({x0 + 0.02f, y, z0}, {x0 + 0.07f, y + 0.05f, z0 + 0.98f / kChunks - 0.005f});
      }
    }
    p.with("concrete").box({0.34f, 0, -0.5f}, {0.5f, 0.72f, 0.5f});
    p.with("crowd_a").box({-0.51f, 0.02f, -0.5f}, {-0.49f, 0.07f, 0.5f});  // the banner along its front
    for (float z : {-0.45f, 0.0f, 0.45f}) p.with("white").box({0.44f, 0.72f, z - 0.01f}, {0.48f, 0.95f, z + 0.01f});
    p.with("white").frustum(0.95f, 1.0f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f);
  }
  {  // A floodlight mast: a pole of steel up to a bank of lamps facing the track (-x).
    Part& p = prop("floodlight", {metal, bulb});
    p.with("metal").post({0, 0, 0}, 0.86f, 0.06f, 0.035f, 6);
    p.with("metal").box({-0.12f, 0.84f, -0.45f}, {0.08f, 1.0f, 0.45f});
    p.with("lamp_bulb").box({-0.14f, 0.86f, -0.42f}, {-0.11f, 0.98f, 0.42f});
  }
  {  // A street light: a post at the kerb and an arm out over the road (-x) with its lamp.
    Part& p = prop("street_light", {metal, bulb});
    p.with("metal").box({0.39f, 0, -0.3f}, {0.47f, 0.96f, 0.3f});
    p.with("metal").box({-0.40f, 0.93f, -0.2f}, {0.47f, 0.97f, 0.2f});
    p.with("lamp_bulb").box({-0.46f, 0.89f, -0.5f}, {-0.14f, 0.93f, 0.5f});
  }
  return models;
}

}  // namespace

std::vector<Model> prop_models() {
  std::vector<Model> models;
  auto prop = [&](const std::string& kind, std::vector<Material> materials) -> Part& {
    models.push_back({.name = "prop_" + kind, .materials = std::move(materials), .parts = {Part{.name = kind}}});
    return models.back().parts.back();
  };
  const Material bark{.name = "bark", .r = 0.36f, .g = 0.24f, .b = 0.14f};
  const Material leaves{.name = "leaves", .r = 0.22f, .g = 0.48f, .b = 0.20f};
  const Material stone{.name = "stone", .r = 0.56f, .g = 0.52f, .b = 0.47f};
  const Material white{.name = "white", .r = 0.90f, .g = 0.90f, .b = 0.88f};
  const Material red{.name = "red", .r = 0.78f, .g = 0.14f, .b = 0.12f};
  const Material dark{.name = "dark", .r = 0.12f, .g = 0.12f, .b = 0.14f};
  const Material metal{.name = "metal", .r = 0.55f, .g = 0.57f, .b = 0.60f, .metallic = 0.8f};
  const Material window{
      .name = "lamp_window", .r = 0.16f, .g = 0.20f, .b = 0.28f, .er = 1.0f, .eg = 0.78f, .eb = 0.40f};
  const Material bulb{.name = "lamp_bulb", .r = 0.95f, .g = 0.92f, .b = 0.80f, .er = 1.0f, .eg = 0.90f, .eb = 0.60f};

  {  // A broadleaf tree: a trunk and two lumps of leaves, upright, the trunk's foot at the ground.
    Part& p = prop("tree", {bark, leaves});
    p.with("bark").post({0, 0, 0}, 0.45f, 0.07f, 0.05f, 6);
    p.with("leaves").ball({0, 0.62f, 0}, {0.46f, 0.30f, 0.46f}, 0.12f, 11);
    p.with("leaves").ball({0.05f, 0.85f, -0.03f}, {0.32f, 0.16f, 0.32f}, 0.12f, 12);
  }
  {  // A dead tree: a bare trunk with three crooked branches.
    Part& p = prop("dead_tree", {bark});
    Mesh& m = p.with("bark");
    m.post({0, 0, 0}, 0.75f, 0.09f, 0.05f, 6);
    m.frustum(0.5f, 0.95f, 0.04f, -0.04f, 0.04f, 0.02f, 0.25f, 0.30f);
    m.frustum(0.4f, 0.85f, 0.04f, -0.04f, 0.04f, 0.02f, -0.32f, -0.27f);
    m.post({0, 0.7f, 0}, 0.3f, 0.04f, 0.0f, 5);
  }
  {  // A rock: a lumpy boulder sunk a little into the ground.
    Part& p = prop("rock", {stone});
    p.with("stone").ball({0, 0.42f, 0}, {0.5f, 0.58f, 0.5f}, 0.18f, 7, 5, 7);
  }
  {  // A cactus: a ribbed column with two arms.
    const Material green{.name = "cactus", .r = 0.30f, .g = 0.52f, .b = 0.25f};
    Part& p = prop("cactus", {green});
    Mesh& m = p.with("cactus");
    m.post({0, 0, 0}, 1.0f, 0.16f, 0.12f, 8);
    m.box({-0.42f, 0.42f, -0.07f}, {-0.1f, 0.52f, 0.07f});
    m.post({-0.38f, 0.42f, 0}, 0.42f, 0.08f, 0.07f, 6);
    m.box({0.1f, 0.55f, -0.06f}, {0.40f, 0.64f, 0.06f});
    m.post({0.36f, 0.55f, 0}, 0.3f, 0.07f, 0.06f, 6);
  }
  {  // A house: walls with windows, a door and a pitched roof.
    const Material wall{.name = "wall", .r = 0.88f, .g = 0.82f, .b = 0.70f};
    const Material tiles{.name = "roof", .r = 0.62f, .g = 0.24f, .b = 0.18f};
    Part& p = prop("house", {wall, tiles, window, dark});
    p.with("wall").box({-0.5f, 0, -0.5f}, {0.5f, 0.62f, 0.5f});
    Mesh& roof = p.with("roof");
    roof.frustum(0.62f, 1.0f, 0.55f, -0.55f, 0.55f, 0.55f, -0.01f, 0.01f);
    for (float y : {0.12f, 0.38f}) {
      for (float z : {-0.3f, 0.0f, 0.3f}) {
        if (y < 0.2f && z == 0.0f) continue;
        for (float x : {-0.505f, 0.495f})
          p.with("lamp_window").box({x, y, z - 0.08f}, {x + 0.01f, y + 0.14f, z + 0.08f});
      }
    }
    p.with("dark").box({-0.505f, 0, -0.07f}, {0.505f, 0.24f, 0.07f});
  }
  {  // A tall building: a concrete tower with rows of windows and a roof edge.
    const Material concrete{.name = "concrete", .r = 0.50f, .g = 0.52f, .b = 0.56f};
    Part& p = prop("building", {concrete, window, dark});
    p.with("concrete").box({-0.5f, 0, -0.5f}, {0.5f, 1.0f, 0.5f});
    p.with("dark").box({-0.48f, 1.0f, -0.48f}, {0.48f, 1.02f, 0.48f});
    for (int row = 0; row < 6; ++row) {
      const float y = 0.08f + 0.15f * static_cast<float>(row);
      for (int col = 0; col < 4; ++col) {
        const float c = -0.36f + 0.24f * static_cast<float>(col);
        p.with("lamp_window").box({c - 0.07f, y, -0.505f}, {c + 0.07f, y + 0.08f, 0.505f});
        p.with("lamp_window").box({-0.505f, y, c - 0.07f}, {0.505f, y + 0.08f, c + 0.07f});
      }
    }
  }
  {  // An office tower: blue glass between concrete floor bands, the floors' lights in rows.
    const Material glass{.name = "glass", .r = 0.22f, .g = 0.34f, .b = 0.48f, .metallic = 0.6f, .roughness = 0.1f};
    const Material concrete{.name = "concrete", .r = 0.62f, .g = 0.63f, .b = 0.64f};
    Part& p = prop("office", {glass, concrete, window});
    p.with("glass").box({-0.5f, 0, -0.5f}, {0.5f, 1.0f, 0.5f});
    for (int floor = 0; floor <= 8; ++floor) {
      const float y = 0.11f * static_cast<float>(floor);
      p.with("concrete").box({-0.51f, y, -0.51f}, {0.51f, y + 0.025f, 0.51f});
      if (floor % 2 == 1) {
        p.with("lamp_window").box({-0.3f, y + 0.04f, -0.505f}, {0.3f, y + 0.08f, 0.505f});
        p.with("lamp_window").box({-0.505f, y + 0.04f, -0.3f}, {0.505f, y + 0.08f, 0.3f});
      }
    }
    p.with("concrete").box({-0.51f, 0.98f, -0.51f}, {0.51f, 1.0f, 0.51f});
  }
  {  // A brick block of flats: rows of windows, a flat roof with a parapet.
    const Material brick{.name = "brick", .r = 0.58f, .g = 0.30f, .b = 0.22f};
    Part& p = prop("apartment", {brick, window, dark});
    p.with("brick").box({-0.5f, 0, -0.5f}, {0.5f, 1.0f, 0.5f});
    p.with("dark").box({-0.47f, 1.0f, -0.47f}, {0.47f, 1.01f, 0.47f});
    for (int row = 0; row < 5; ++row) {
      const float y = 0.10f + 0.18f * static_cast<float>(row);
      for (int col = 0; col < 3; ++col) {
        const float c = -0.3f + 0.3f * static_cast<float>(col);
        p.with("lamp_window").box({c - 0.08f, y, -0.505f}, {c + 0.08f, y + 0.09f, 0.505f});
        p.with("lamp_window").box({-0.505f, y, c - 0.08f}, {0.505f, y + 0.09f, c + 0.08f});
      }
    }
  }
  {  // A barn: red walls, white trim and a dark roof.
    const Material barn_red{.name = "barn", .r = 0.62f, .g = 0.16f, .b = 0.12f};
    Part& p = prop("barn", {barn_red, white, dark});
    p.with("barn").box({-0.5f, 0, -0.5f}, {0.5f, 0.6f, 0.5f});
    p.with("dark").frustum(0.6f, 1.0f, 0.54f, -0.52f, 0.52f, 0.12f, -0.52f, 0.52f);
    p.with("white").box({-0.2f, 0, 0.495f}, {0.2f, 0.42f, 0.51f});
    p.with("dark").box({-0.17f, 0, 0.5f}, {0.17f, 0.39f, 0.515f});
  }
  {  // A round hay bale lying on its side.
    const Material hay{.name = "hay", .r = 0.86f, .g = 0.72f, .b = 0.36f};
    Part& p = prop("hay_bale", {hay});
    p.with("hay").drum({0, 0.5f, 0}, 0.5f, 1.0f, 10);
  }
  {  // A street lamp: a post, an arm and a glowing lamp head.
    Part& p = prop("lamp", {metal, bulb});
    p.with("metal").post({0, 0, 0}, 0.92f, 0.5f, 0.35f, 6);
    p.with("metal").box({-0.5f, 0.92f, -0.5f}, {0.5f, 0.96f, 0.5f});
    p.with("lamp_bulb").box({-0.45f, 0.88f, -0.45f}, {0.45f, 0.92f, 0.45f});
  }
  {  // A field fence: four wooden posts along z and two rails between them, standing on the ground.
    const Material wood{.name = "fence_wood", .r = 0.55f, .g = 0.42f, .b = 0.28f};
    Part& p = prop("fence", {wood});
    Mesh& m = p.with("fence_wood");
    for (int i = 0; i < 4; ++i) {
      const float z = -0.46f + 0.92f * static_cast<float>(i) / 3.0f;
      m.box({-0.5f, 0, z - 0.02f}, {0.5f, 1.0f, z + 0.02f});
    }
    for (float y : {0.45f, 0.80f}) m.box({-0.3f, y, -0.5f}, {0.3f, y + 0.12f, 0.5f});
  }
  {  // A motorway guard rail: steel posts along z carrying a beam with a groove along it; all of
     // one material, as a motorway has hundreds of them in view.
    Part& p = prop("guard_rail", {metal});
    Mesh& m = p.with("metal");
    for (int i = 0; i < 4; ++i) {
      const float z = -0.45f + 0.9f * static_cast<float>(i) / 3.0f;
      m.box({-0.35f, 0, z - 0.02f}, {0.15f, 0.85f, z + 0.02f});
    }
    m.box({-0.5f, 0.72f, -0.5f}, {0.5f, 0.85f, 0.5f});
    m.box({-0.3f, 0.64f, -0.5f}, {0.3f, 0.72f, 0.5f});
    m.box({-0.5f, 0.50f, -0.5f}, {0.5f, 0.64f, 0.5f});
  }
  {  // A flag on a pole.
    Part& p = prop("flag", {metal, red});
    p.with("metal").post({0, 0, 0}, 1.0f, 0.3f, 0.25f, 6);
    p.with("red").box({-0.04f, 0.72f, 0.0f}, {0.04f, 0.95f, 4.0f});
  }
  {  // A billboard: two legs and a board with a bright face.
    const Material face{.name = "board", .r = 0.95f, .g = 0.72f, .b = 0.10f};
    Part& p = prop("billboard", {metal, face, white});
    p.with("metal").box({-0.1f, 0, -0.38f}, {0.1f, 0.45f, -0.32f});
    p.with("metal").box({-0.1f, 0, 0.32f}, {0.1f, 0.45f, 0.38f});
    p.with("white").box({-0.3f, 0.45f, -0.5f}, {0.3f, 1.0f, 0.5f});
    p.with("board").box({-0.32f, 0.5f, -0.46f}, {0.32f, 0.95f, 0.46f});
  }
  {  // A road sign: two posts and a green panel.
    const Material panel{.name = "panel", .r = 0.10f, .g = 0.42f, .b = 0.25f};
    Part& p = prop("sign", {metal, panel, white});
    p.with("metal").box({-0.2f, 0, -0.3f}, {0.2f, 0.6f, -0.26f});
    p.with("metal").box({-0.2f, 0, 0.26f}, {0.2f, 0.6f, 0.3f});
    p.with("panel").box({-0.3f, 0.58f, -0.5f}, {0.3f, 1.0f, 0.5f});
    p.with("white").box({-0.32f, 0.75f, -0.35f}, {0.32f, 0.8f, 0.35f});
  }
  {  // Reeds: a clump of thin stalks.
    const Material reed{.name = "reed", .r = 0.45f, .g = 0.52f, .b = 0.26f};
    Part& p = prop("reeds", {reed});
    for (int i = 0; i < 9; ++i) {
      const float a = static_cast<float>(i) * 2.4f, d = 0.12f + 0.04f * static_cast<float>(i % 4);
      p.with("reed").post({d * std::cos(a), 0, d * std::sin(a)}, 0.7f + 0.03f * static_cast<float>(i % 5 * 2), 0.04f,
                          0.0f, 4);
    }
  }
  {  // A pond: a flat pool of water with a muddy rim.
    const Material water{.name = "water", .r = 0.18f, .g = 0.32f, .b = 0.40f, .roughness = 0.1f};
    const Material mud{.name = "mud", .r = 0.33f, .g = 0.28f, .b = 0.20f};
    Part& p = prop("pond", {water, mud});
    p.with("mud").post({0, 0, 0}, 0.6f, 0.5f, 0.48f, 12);
    p.with("water").post({0, 0, 0}, 0.9f, 0.45f, 0.45f, 12);
  }
  {  // A grandstand: tiers of seats rising away from the road, a back wall and a roof on posts.
    const Material seats{.name = "seats", .r = 0.20f, .g = 0.40f, .b = 0.78f};
    Part& p = prop("grandstand", {stone, seats, white, metal});
    for (int tier = 0; tier < 5; ++tier) {
      const float x0 = -0.5f + 0.14f * static_cast<float>(tier);
      p.with("stone").box({x0, 0, -0.5f}, {x0 + 0.14f, 0.1f + 0.11f * static_cast<float>(tier), 0.5f});
      p.with("seats").box({x0 + 0.02f, 0.1f + 0.11f * static_cast<float>(tier), -0.48f},
                          {x0 + 0.07f, 0.14f + 0.11f * static_cast<float>(tier), 0.48f});
    }
    p.with("stone").box({0.2f, 0, -0.5f}, {0.5f, 0.62f, 0.5f});
    for (float z : {-0.48f, 0.0f, 0.48f}) p.with("metal").box({0.44f, 0.62f, z - 0.01f}, {0.48f, 0.95f, z + 0.01f});
    p.with("white").frustum(0.95f, 1.0f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f);
  }
  {  // A tyre wall: stacked tyres in a row along z.
    Part& p = prop("tyre_wall", {dark, white});
    for (int i = 0; i < 10; ++i) {
      const float z = -0.45f + 0.1f * static_cast<float>(i);
      for (float y : {0.25f, 0.75f}) {
        Mesh& m = p.with(i % 2 == 0 ? "dark" : "white");
        m.post({0, y - 0.25f, z}, 0.5f, 0.5f, 0.5f, 8, 0.1f);
      }
    }
  }
  // Obstacles on the road, one per theme, and the parked cars.
  {  // A pile of logs lying across: three below, two on top.
    Part& p = prop("logs", {bark});
    for (int i = 0; i < 3; ++i) p.with("bark").drum({0, 0.17f, -0.34f + 0.34f * static_cast<float>(i)}, 0.17f, 1.0f, 8);
    for (int i = 0; i < 2; ++i)
      p.with("bark").drum({0, 0.46f, -0.17f + 0.34f * static_cast<float>(i)}, 0.17f, 0.96f, 8);
  }
  {
    Part& p = prop("rocks", {stone});
    p.with("stone").ball({-0.2f, 0.35f, -0.2f}, {0.3f, 0.38f, 0.3f}, 0.2f, 21, 4, 6);
    p.with("stone").ball({0.2f, 0.3f, 0.22f}, {0.28f, 0.32f, 0.28f}, 0.2f, 22, 4, 6);
    p.with("stone").ball({0.05f, 0.6f, 0.0f}, {0.25f, 0.3f, 0.3f}, 0.2f, 23, 4, 6);
  }
  {
    Part& p = prop("tyre_stack", {dark, white});
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) {
        p.with(k % 2 == 0 ? "dark" : "white")
            .post({0, 0.33f * static_cast<float>(k), -0.33f + 0.33f * static_cast<float>(i)}, 0.33f, 0.48f, 0.48f, 8,
                  0.34f);
      }
    }
  }
  {
    Part& p = prop("barrier", {red, white});
    p.with("white").frustum(0.0f, 1.0f, 0.5f, -0.5f, 0.5f, 0.15f, -0.5f, 0.5f);
    for (int i = 0; i < 3; ++i) {
      const float z = -0.4f + 0.4f * static_cast<float>(i);
      p.with("red").box({-0.31f, 0.55f, z - 0.08f}, {0.31f, 0.75f, z + 0.08f});
    }
  }
  {  // A parked car in the way: a boxy van with windows and dark wheels.
    const Material van{.name = "van", .r = 0.70f, .g = 0.71f, .b = 0.75f};
    const Material glass{.name = "glass", .r = 0.10f, .g = 0.14f, .b = 0.20f};
    Part& p = prop("parked_car", {van, glass, dark});
    p.with("van").box({-0.5f, 0.15f, -0.5f}, {0.5f, 0.55f, 0.5f});
    p.with("glass").frustum(0.55f, 0.9f, 0.48f, -0.45f, 0.25f, 0.44f, -0.42f, 0.1f);
    p.with("van").box({-0.44f, 0.9f, -0.42f}, {0.44f, 0.96f, 0.1f});
    for (float z : {-0.32f, 0.32f}) p.with("dark").drum({0, 0.16f, z}, 0.16f, 1.02f, 10);
  }
  {  // A jump ramp: a wedge rising from its foot (-z, on the ground) to its lip (+z, full height),
     // its slope painted in yellow and black bands across, a white edge at the lip, wooden sides.
    const Material yellow{.name = "yellow", .r = 0.95f, .g = 0.74f, .b = 0.12f};
    const Material wood{.name = "wood", .r = 0.52f, .g = 0.38f, .b = 0.22f};
    Part& p = prop("ramp", {yellow, dark, white, wood});
    constexpr int kBands = 8;
    for (int band = 0; band < kBands; ++band) {
      const float z0 = -0.5f + static_cast<float>(band) / kBands, z1 = z0 + 1.0f / kBands;
      const float y0 = z0 + 0.5f, y1 = z1 + 0.5f;
      p.with(band == kBands - 1 ? "white"
             : band % 2 == 0    ? "yellow"
                                : "dark")
          .face({{-0.5f, y0, z0}, {0.5f, y0, z0}, {0.5f, y1, z1}, {-0.5f, y1, z1}}, {0, 0, 0.5f});
    }
    Mesh& sides = p.with("wood");
    for (float x : {-0.5f, 0.5f}) sides.face({{x, 0, -0.5f}, {x, 0, 0.5f}, {x, 1, 0.5f}}, {0, 0.3f, 0.2f});
    sides.face({{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 1, 0.5f}, {-0.5f, 1, 0.5f}}, {0, 0.3f, 0});
  }
  for (Model& m : landmark_models()) models.push_back(std::move(m));
  return models;
}

std::vector<Model> effect_models() {
  std::vector<Model> models;
  {  // The nitro's flame: a plume 1 m long blowing back (-z) from the exhaust at the origin, a
     // white-hot core inside an orange sheath, both glowing by themselves.
    const Material core{.name = "flame_core", .r = 1.0f, .g = 0.95f, .b = 0.75f, .er = 1.0f, .eg = 0.92f, .eb = 0.65f};
    const Material sheath{.name = "flame", .r = 1.0f, .g = 0.45f, .b = 0.08f, .er = 0.95f, .eg = 0.42f, .eb = 0.10f};
    const Material blue{.name = "flame_root", .r = 0.35f, .g = 0.55f, .b = 1.0f, .er = 0.30f, .eg = 0.50f, .eb = 1.0f};
    Model flame{.name = "fx_nitro_flame", .materials = {core, sheath, blue}, .parts = {Part{.name = "flame"}}};
    Part& p = flame.parts.back();
    p.with("flame_root").plume({0, 0, 0}, 0.13f, 0.16f, 10);
    p.with("flame").plume({0, 0, -0.1f}, 0.12f, 0.9f, 10);
    p.with("flame_core").plume({0, 0, -0.12f}, 0.06f, 0.55f, 8);
    models.push_back(std::move(flame));
  }
  {  // The arrow over the player's car at the start: a fat arrow pointing down at it, 1 m tall,
     // its tip at the origin, glowing so it reads at night too.
    const Material gold{.name = "arrow", .r = 1.0f, .g = 0.78f, .b = 0.10f, .er = 0.45f, .eg = 0.32f, .eb = 0.02f};
    const Material rim{.name = "arrow_rim", .r = 0.95f, .g = 0.95f, .b = 0.92f, .er = 0.3f, .eg = 0.3f, .eb = 0.3f};
    Model arrow{.name = "fx_arrow", .materials = {gold, rim}, .parts = {Part{.name = "arrow"}}};
    Part& p = arrow.parts.back();
    // The head: a pyramid from a square at 0.5 m down to the tip; the shaft a box on top.
    p.with("arrow").frustum(0.0f, 0.5f, 0.02f, -0.02f, 0.02f, 0.34f, -0.18f, 0.18f);
    p.with("arrow").box({-0.2f, 0.5f, -0.14f}, {0.2f, 1.0f, 0.14f});
    p.with("arrow_rim").box({-0.22f, 0.98f, -0.16f}, {0.22f, 1.02f, 0.16f});
    models.push_back(std::move(arrow));
  }
  return models;
}

std::vector<Model> showroom_models() {
  std::vector<Model> models;
  constexpr float kPi = 3.14159265f;
  auto ring_point = [](float radius, float angle, float y) {
    return Vec3{radius * std::cos(angle), y, radius * std::sin(angle)};
  };
  {
    const Material backdrop{.name = "backdrop", .r = 0.30f, .g = 0.32f, .b = 0.37f, .roughness = 0.9f};
    const Material ceiling{.name = "ceiling", .r = 0.07f, .g = 0.075f, .b = 0.09f};
    const Material truss{.name = "truss", .r = 0.22f, .g = 0.22f, .b = 0.24f, .metallic = 0.8f, .roughness = 0.4f};
    const Material housing{.name = "housing", .r = 0.09f, .g = 0.09f, .b = 0.10f, .metallic = 0.5f};
    const Material lens{.name = "lamp_lens", .r = 1.0f, .g = 0.96f, .b = 0.86f, .er = 1.0f, .eg = 0.95f, .eb = 0.82f};
    const Material ring{.name = "lamp_ring", .r = 1.0f, .g = 0.72f, .b = 0.2f, .er = 0.95f, .eg = 0.62f, .eb = 0.12f};
    Model set{.name = "set_showroom", .materials = {backdrop, ceiling, truss, housing, lens, ring}};

    // The backdrop: a round studio wall the floor sweeps up into without a corner (a cove), so
    // the car stands in front of one even surface whichever way the camera turns.
    Part walls{.name = "backdrop"};
    constexpr int kSides = 64;
    constexpr float kWall = 38.0f, kHeight = 26.0f;
    const std::vector<std::pair<float, float>> profile = {
        {33.0f, 0.0f}, {35.6f, 0.35f}, {37.1f, 1.3f}, {37.8f, 2.8f}, {kWall, 4.6f}, {kWall, kHeight}};
    Mesh& wall = walls.with("backdrop");
    for (int i = 0; i < kSides; ++i) {
      const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides, a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
      for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const auto [r0, y0] = profile[k];
        const auto [r1, y1] = profile[k + 1];
        const Vec3 outside = ring_point(kWall * 2.0f, (a0 + a1) * 0.5f, (y0 + y1) * 0.5f);
        wall.face({ring_point(r0, a0, y0), ring_point(r0, a1, y0), ring_point(r1, a1, y1), ring_point(r1, a0, y1)},
                  outside);
      }
    }
    set.parts.push_back(std::move(walls));

    Part roof{.name = "ceiling"};
    std::vector<Vec3> disc;
    for (int i = 0; i < kSides; ++i) disc.push_back(ring_point(kWall, 2.0f * kPi * static_cast<float>(i) / kSides, kHeight));
    roof.with("ceiling").face(disc, {0, kHeight + 10.0f, 0});
    set.parts.push_back(std::move(roof));

    // The turntable's edge: a glowing ring flush with the floor, 8.6 m across.
    Part table{.name = "turntable"};
    Mesh& glow = table.with("lamp_ring");
    for (int i = 0; i < kSides; ++i) {
      const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides, a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
      glow.face({ring_point(4.2f, a0, 0.02f), ring_point(4.2f, a1, 0.02f), ring_point(4.32f, a1, 0.02f),
                 ring_point(4.32f, a0, 0.02f)},
                {0, -1, 0});
    }
    set.parts.push_back(std::move(table));

    // The lighting rig: a square truss 9 m up, hung from the ceiling, with six spot lamps round
    // it; each lamp is a part of its own ("spot_1".."spot_6", the lens at its origin), where the
    // game hangs a spot light aimed at the car.
    Part rig{.name = "rig"};
    Mesh& bars = rig.with("truss");
    constexpr float kRig = 6.5f, kRigHeight = 9.6f;
    for (int k = 0; k < 4; ++k) {
      const float a0 = kPi * 0.5f * static_cast<float>(k) + kPi * 0.25f, a1 = a0 + kPi * 0.5f;
      const Vec3 p0 = ring_point(kRig * 1.414f, a0, kRigHeight), p1 = ring_point(kRig * 1.414f, a1, kRigHeight);
      const Vec3 low{std::min(p0.x, p1.x) - 0.15f, kRigHeight - 0.15f, std::min(p0.z, p1.z) - 0.15f};
      const Vec3 high{std::max(p0.x, p1.x) + 0.15f, kRigHeight + 0.15f, std::max(p0.z, p1.z) + 0.15f};
      bars.box(low, high);
      bars.box({p0.x - 0.05f, kRigHeight, p0.z - 0.05f}, {p0.x + 0.05f, kHeight, p0.z + 0.05f});
    }
    set.parts.push_back(std::move(rig));
    for (int k = 0; k < 6; ++k) {
      const float a = 2.0f * kPi * static_cast<float>(k) / 6.0f + kPi / 6.0f;
      Part lamp{.name = "spot_" + std::to_string(k + 1), .translation = ring_point(kRig, a, kRigHeight - 0.9f)};
      lamp.with("housing").post({0, 0.05f, 0}, 0.55f, 0.26f, 0.2f, 10);
      lamp.with("housing").box({-0.04f, 0.6f, -0.04f}, {0.04f, 0.9f, 0.04f});
      lamp.with("lamp_lens").post({0, 0, 0}, 0.05f, 0.22f, 0.22f, 10);
      set.parts.push_back(std::move(lamp));
    }
    models.push_back(std::move(set));
  }
  {  // The truck's loading base: a round steel plate, flush with the floor and as round as the
     // turntable, so the truck turns on it, ringed by hazard stripes.
    const Material steel{.name = "steel", .r = 0.30f, .g = 0.31f, .b = 0.33f, .metallic = 0.7f, .roughness = 0.5f};
    const Material yellow{.name = "stripe_yellow", .r = 0.95f, .g = 0.72f, .b = 0.10f};
    const Material black{.name = "stripe_black", .r = 0.06f, .g = 0.06f, .b = 0.07f};
    Model base{.name = "set_truck_base", .materials = {steel, yellow, black}, .parts = {Part{.name = "base"}}};
    Part& p = base.parts.back();
    constexpr int kSides = 48;
    constexpr float kInner = 3.6f, kOuter = 4.1f;
    std::vector<Vec3> plate;
    for (int i = 0; i < kSides; ++i) plate.push_back(ring_point(kInner, 2.0f * kPi * static_cast<float>(i) / kSides, 0.03f));
    p.with("steel").face(plate, {0, -1, 0});
    for (int i = 0; i < kSides; ++i) {
      const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides, a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
      p.with(i % 2 == 0 ? "stripe_yellow" : "stripe_black")
          .face({ring_point(kInner, a0, 0.035f), ring_point(kInner, a1, 0.035f), ring_point(kOuter, a1, 0.035f),
                 ring_point(kOuter, a0, 0.035f)},
                {0, -1, 0});
    }
    models.push_back(std::move(base));
  }
  return models;
}

std::vector<Model> all_models(const vortelo::CarCatalogue& catalogue) {
  std::vector<Model> models;
  for (const vortelo::CarEntry& car : catalogue.cars) models.push_back(car_model(car));
  for (Model& m : prop_models()) models.push_back(std::move(m));
  for (Model& m : effect_models()) models.push_back(std::move(m));
  for (Model& m : showroom_models()) models.push_back(std::move(m));
  return models;
}

}  // namespace model_gen
