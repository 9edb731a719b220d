#include "scenes/race_visuals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/fields.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/model_file.h"
#include "engine/physics_body.h"
#include "engine/physics_layers.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "kit/vehicle_controller.h"
#include "race/camera_smoothfollow.h"
#include "race/car_tracker.h"
#include "race/lap_script.h"
#include "rules/scene_behaviours.h"
#include "scenes/car_catalogue.h"
#include "scenes/level_data.h"

namespace vortelo {

float chase_size_of(const CarEntry& car) {
  // The catalogue's middle car (4.3 m long, 1.25 m high) is 1; a bigger car 1 and more, by its
  // length and, as much, its height, which is what hides the road ahead.
  return std::clamp(0.5f * car.length / 4.3f + 0.5f * car.height / 1.25f, 0.9f, 2.0f);
}

void frame_chase_camera(kit::ChaseCamera& camera, float size) {
  // For a car of size 1 the race's view (25, 20) sits 7 m behind and 3 m above the car, the
  // nearer settings closer and lower, the start's wide view (34, 28) about 9.5 m back and 4 m up.
  // A bigger car is framed from further back and higher, so it covers as much of the picture as
  // a small one: the truck's roof stays under the road ahead instead of across it.
  camera.distance_scale = 0.28f * std::pow(size, 0.8f);
  camera.height_scale = 0.15f * size;
  camera.look_height = 1.0f * std::sqrt(size);
  // Looking 5 m ahead of the car puts it in the lower half of the picture and the horizon in the
  // upper half, with the sky over it.
  camera.look_ahead = 5.0f * size;
}

void frame_jump_camera(Camera_smoothfollow& camera) {
  // High enough over a car that follows close behind that its roof and badge pass under the
  // picture rather than across it; the ramp and the landing ahead stay in the upper half.
  camera.distance = 11.0f;
  camera.height = 5.5f;
}

namespace {

engine::GameObject& flat_look(engine::GameObject& parent, const char* name, engine::Vec3 size, engine::Vec3 offset,
                              engine::Color colour) {
  engine::GameObject& shape = parent.create_child(name);
  shape.transform().set_local_position(offset);
  shape.transform().set_local_scale(size);
  shape.add_component<engine::Renderer>().color = colour;
  return shape;
}

}  // namespace

void add_ground_look(engine::GameObject& ground, const std::string& theme) {
  struct ThemeGround {
    const char* theme;
    engine::Color colour;
  };
  static constexpr ThemeGround kGrounds[] = {
      {"desert", {0.86f, 0.70f, 0.46f, 1}},      {"canyon", {0.78f, 0.52f, 0.34f, 1}},
      {"city", {0.40f, 0.41f, 0.42f, 1}},        {"town", {0.42f, 0.56f, 0.31f, 1}},
      {"countryside", {0.50f, 0.62f, 0.30f, 1}}, {"swamp", {0.60f, 0.56f, 0.40f, 1}},
      {"highway", {0.52f, 0.58f, 0.34f, 1}},     {"arena", {0.44f, 0.60f, 0.33f, 1}},
  };
  engine::Color colour{0.42f, 0.63f, 0.34f, 1};  // meadow grass
  for (const ThemeGround& g : kGrounds) {
    if (theme == g.theme) colour = g.colour;
  }
  auto& renderer = ground.add_component<engine::Renderer>();
  renderer.mesh = engine::MeshKind::Ground;
  renderer.color = colour;
}

void add_shadow(engine::GameObject& object, float width, float length) {
  engine::GameObject& shadow = object.create_child("shadow");
  shadow.transform().set_local_scale({width, 1.0f, length});
  auto& renderer = shadow.add_component<engine::Renderer>();
  renderer.mesh = engine::MeshKind::Shadow;
  renderer.color = {0, 0, 0, 0.62f};
}

void add_finish_line_look(engine::GameObject& line, float road_width, float lift) {
  flat_look(line, "finish line", {road_width, 0.04f, 1.6f}, {0, lift, 0}, engine::Color::white())
      .get_component<engine::Renderer>()
      ->material = "chequered";
}

void add_grid_slot(engine::GameObject& holder, engine::Vec3 position, engine::Quat rotation, float lift) {
  // A slot: a bar across in front of the car's nose and two short lines back along its sides.
  engine::GameObject& slot = holder.create_child("grid slot");
  slot.transform().set_position_and_rotation(position, rotation);
  const engine::Vec3 ground{0, lift - position.y, 0};
  const engine::Color paint{0.92f, 0.92f, 0.88f, 1};
  flat_look(slot, "grid line", {3.0f, 0.03f, 0.25f}, ground + engine::Vec3{0, 0, 3.0f}, paint);
  flat_look(slot, "grid line", {0.2f, 0.03f, 1.6f}, ground + engine::Vec3{-1.4f, 0, 2.2f}, paint);
  flat_look(slot, "grid line", {0.2f, 0.03f, 1.6f}, ground + engine::Vec3{1.4f, 0, 2.2f}, paint);
}

bool add_model(engine::GameObject& parent, const std::string& name, engine::Color paint, std::string& error) {
  const std::string file = (asset_dir() / "models" / (name + ".gltf")).string();
  const engine::ModelLoad& load = engine::shared_model(file);
  if (!load.model) {
    error = load.error;
    return false;
  }
  const engine::ModelData& model = *load.model;
  std::function<void(engine::GameObject&, int, int)> build = [&](engine::GameObject& holder, int index, int depth) {
    const engine::ModelNode& node = model.nodes[static_cast<size_t>(index)];
    engine::GameObject& part = holder.create_child(node.name);
    part.transform().set_local_position(node.translation);
    part.transform().set_local_rotation(node.rotation);
    part.transform().set_local_scale(node.scale);
    if (node.mesh >= 0) {
      auto& renderer = part.add_component<engine::Renderer>();
      renderer.mesh = engine::MeshKind::Model;
      renderer.model = file;
      renderer.model_part = node.mesh;
      renderer.color = paint;
    }
    // A file that loops its nodes would never end; a model is never this deep.
    if (depth < 32) {
      for (int child : node.children) build(part, child, depth + 1);
    }
  };
  for (int root : model.roots) build(parent, root, 0);
  return true;
}

namespace {

// Says once per model that it is missing, not once per car or prop.
void missing_model(engine::Log& log, const std::string& name, const std::string& error) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard lock(mutex);
  if (said.insert(name).second) log.error("race scene: model " + name + ": " + error + "; drawn as boxes");
}

}  // namespace

void add_car_look(engine::GameObject& car, const CarEntry& car_spec, engine::Color paint, engine::Log& log, bool steer) {
  const std::string name = "car_" + std::string(body_name(car_spec.body));
  std::string error;
  if (!add_model(car, name, paint, error)) {
    missing_model(log, name, error);
    flat_look(car, "body", {car_spec.width, 0.9f, car_spec.length}, {0, 0.55f, 0}, paint);
    for (int w = 0; w < 4; ++w) {
      static const char* kNames[4] = {"wheel_front_left", "wheel_front_right", "wheel_rear_left", "wheel_rear_right"};
      const float x = (w % 2 ? 0.5f : -0.5f) * car_spec.width;
      const float z = (w < 2 ? 0.33f : -0.33f) * car_spec.length;
      engine::GameObject& wheel = car.create_child(kNames[w]);
      wheel.transform().set_local_position({x, car_spec.wheel_radius, z});
      flat_look(wheel, (std::string(kNames[w]) + "_tyre").c_str(),
                {0.35f, 2 * car_spec.wheel_radius, 2 * car_spec.wheel_radius}, {}, {0.1f, 0.1f, 0.1f, 1})
          .get_component<engine::Renderer>()
          ->mesh = engine::MeshKind::Cylinder;
    }
  }
  auto& wheels = car.add_component<CarWheels>();
  wheels.radius = car_spec.wheel_radius;
  wheels.steers = steer;
  wheels.find_wheels();
  // The headlights' beam on the road ahead, and the tail lights' red glow behind.
  auto pool = [&](const char* what, engine::Vec3 at, float width, float length, engine::Color colour) {
    engine::GameObject& light = car.create_child(what);
    light.transform().set_local_position(at);
    light.transform().set_local_scale({width, 1.0f, length});
    auto& renderer = light.add_component<engine::Renderer>();
    renderer.mesh = engine::MeshKind::Glow;
    renderer.color = colour;
  };
  pool("headlight beam", {0, 0, car_spec.length * 0.5f + 7.5f}, car_spec.width * 2.6f, 15.0f, {1.0f, 0.92f, 0.72f, 0.42f});
  pool("tail light glow", {0, 0, -car_spec.length * 0.5f - 1.1f}, car_spec.width * 1.5f, 2.6f, {1.0f, 0.12f, 0.06f, 0.30f});
  auto& lights = car.add_component<CarLights>();
  if (engine::GameObject* tail = car.find_child("tail_lights")) lights.tail = tail->get_component<engine::Renderer>();
}

OpponentLooks opponent_looks(int level, int player_car) {
  static constexpr engine::Color kPaints[] = {
      {0.95f, 0.45f, 0.08f, 1}, {0.08f, 0.62f, 0.62f, 1}, {0.52f, 0.22f, 0.78f, 1}, {0.96f, 0.82f, 0.12f, 1},
      {0.18f, 0.62f, 0.22f, 1}, {0.92f, 0.92f, 0.90f, 1}, {0.12f, 0.13f, 0.16f, 1}, {0.85f, 0.12f, 0.30f, 1},
      {0.20f, 0.45f, 0.92f, 1},
  };
  constexpr int kTruck = 7;
  std::vector<int> cars;
  for (int k = 0; k < kTruck; ++k) {
    if (k != player_car) cars.push_back(k);
  }
  std::vector<int> paints;
  for (int k = 0; k < static_cast<int>(std::size(kPaints)); ++k) paints.push_back(k);
  engine::Random random(0x0b5e55u + static_cast<uint64_t>(std::max(level, 0)) * 104729u);
  OpponentLooks looks;
  for (size_t i = 0; i < 3; ++i) {
    const int pick_car = random.range(static_cast<int>(i), static_cast<int>(cars.size()));
    std::swap(cars[i], cars[static_cast<size_t>(pick_car)]);
    const int pick_paint = random.range(static_cast<int>(i), static_cast<int>(paints.size()));
    std::swap(paints[i], paints[static_cast<size_t>(pick_paint)]);
    looks.cars[i] = cars[i];
    looks.paints[i] = kPaints[paints[i]];
  }
  return looks;
}

void add_prop_look(engine::GameObject& object, const std::string& kind, engine::Vec3 size, engine::Color fallback,
                   engine::Log& log) {
  engine::GameObject& holder = object.create_child("look");
  holder.transform().set_local_scale(size);
  const std::string name = "prop_" + kind;
  std::string error;
  if (!add_model(holder, name, fallback, error)) {
    missing_model(log, name, error);
    flat_look(holder, kind.c_str(), {1, 1, 1}, {0, 0.5f, 0}, fallback);
  }
}

engine::GameObject& add_position_badge(engine::GameObject& car, const CarEntry& car_spec) {
  engine::GameObject& badge = car.create_child("position badge");
  // A metre across, a little over the roof: its figure reads from the intro's cameras across
  // the grid, and a car just ahead of the chase camera does not vanish behind its badge.
  badge.transform().set_local_position({0, car_spec.height + 0.8f, 0});
  badge.transform().set_local_scale({kBadgeSize, kBadgeSize, kBadgeSize});
  auto& renderer = badge.add_component<engine::Renderer>();
  renderer.mesh = engine::MeshKind::Billboard;
  return badge;
}

void add_nitro_flame(engine::GameObject& flame, const CarEntry& car_spec) {
  engine::Log& log = flame.scene().engine().log();
  for (float side : {-1.0f, 1.0f}) {
    engine::GameObject& plume = flame.create_child("plume");
    // Out of the tail under the bumper, a little in from each corner.
    plume.transform().set_local_position(
        {side * car_spec.width * 0.28f, car_spec.wheel_radius * 0.75f, -car_spec.length * 0.5f - 0.05f});
    std::string error;
    if (!add_model(plume, "fx_nitro_flame", engine::Color::white(), error)) {
      missing_model(log, "fx_nitro_flame", error);
      flat_look(plume, "flame", {0.25f, 0.25f, 0.9f}, {0, 0, -0.45f}, {1.0f, 0.55f, 0.1f, 1});
    }
  }
  flame.add_component<FlameFlicker>();
}

void add_player_arrow(engine::GameObject& arrow, const CarEntry& car_spec) {
  std::string error;
  if (!add_model(arrow, "fx_arrow", engine::Color::white(), error)) {
    missing_model(arrow.scene().engine().log(), "fx_arrow", error);
    flat_look(arrow, "arrow", {0.6f, 0.6f, 0.6f}, {0, 0.3f, 0}, {1.0f, 0.85f, 0.1f, 1});
  }
  // Two thirds of the model's metre, its tip bobbing about half a metre over the roof: it marks the car without
  // covering the cars on the grid ahead or the countdown's figures over them.
  arrow.transform().set_local_scale({kArrowScale, kArrowScale, kArrowScale});
  auto& bob = arrow.add_component<ArrowBob>();
  bob.height = car_spec.height + 0.45f;
  arrow.transform().set_local_position({0, bob.height, 0});
}

void add_ramp_look(engine::GameObject& ramps, const engine::Vec3& foot, const engine::Quat& rotation, engine::Vec3 size,
                   engine::Log& log) {
  engine::GameObject& look = ramps.create_child("ramp look");
  // The wedge model stands on its middle; the level gives the foot's middle.
  look.transform().set_position_and_rotation(foot + rotation * engine::Vec3{0, 0, size.z * 0.5f}, rotation);
  add_prop_look(look, "ramp", size, {0.9f, 0.75f, 0.2f, 1}, log);
}

void add_contact_sparks(engine::GameObject& car) {
  engine::GameObject& holder = car.create_child("Sparks");
  auto& emitter = holder.add_component<engine::ParticleEmitter>();
  emitter.effect = "sparks";
  emitter.emitting = false;
  car.add_component<ContactSparks>().sparks = &emitter;
}

namespace {

// Every camera under `object`, shown or hidden.
void collect_cameras(engine::GameObject& object, std::vector<engine::Camera*>& out) {
  for (engine::Camera* camera : object.get_components<engine::Camera>()) out.push_back(camera);
  for (size_t i = 0; i < object.child_count(); ++i) collect_cameras(*object.child(i), out);
}

void mini_map_dot(engine::GameObject& car, engine::Color colour, float size) {
  engine::GameObject& dot = car.create_child("mini-map dot");
  dot.set_layer(kMiniMapLayer);
  dot.transform().set_local_position({0, 4.0f, 0});
  dot.transform().set_local_scale({0.5f, size, size});
  auto& renderer = dot.add_component<engine::Renderer>();
  renderer.mesh = engine::MeshKind::Cylinder;
  renderer.color = colour;
  // A cylinder lies along x; stood up, it is a round dot seen from above.
  dot.transform().set_local_rotation(engine::Quat::euler(0, 0, 90));
}

// A bar of the player's heading arrow, in the marker's axes (y ahead, z down, x across).
void heading_bar(engine::GameObject& marker, float along, float across, float length, float width, float turn,
                 engine::Color colour) {
  engine::GameObject& bar = marker.create_child("heading");
  bar.set_layer(kMiniMapLayer);
  bar.transform().set_local_position({across, along, 0.0f});
  bar.transform().set_local_rotation(engine::Quat::euler(0, 0, turn));
  bar.transform().set_local_scale({width, length, 0.5f});
  bar.add_component<engine::Renderer>().color = colour;
}

}  // namespace

void add_mini_map(engine::Scene& scene, engine::GameObject& view, const std::vector<engine::Vec3>& road,
                  float road_width, engine::GameObject& player, const std::vector<engine::GameObject*>& opponents) {
  std::vector<engine::Camera*> cameras;
  for (size_t i = 0; i < scene.root_count(); ++i) collect_cameras(*scene.root(i), cameras);
  for (engine::Camera* camera : cameras) camera->hide_layer(kMiniMapLayer);

  // The whole track fits the map, north up, with a margin round it: the map stays still and the
  // cars move over it, so the player sees where the others are on the lap.
  engine::Vec3 low{1e9f, 0, 1e9f}, high{-1e9f, 0, -1e9f};
  for (const engine::Vec3& p : road) {
    low = {std::min(low.x, p.x), 0, std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), 0, std::max(high.z, p.z)};
  }
  if (road.empty()) low = high = player.transform().position();
  const engine::Vec3 middle = (low + high) * 0.5f;
  const float extent = std::max({high.x - low.x, high.z - low.z, 60.0f}) + road_width;
  const float half = extent * 0.5f * 1.1f;  // the map is square

  engine::GameObject& band = scene.create("mini-map road");
  band.set_layer(kMiniMapLayer);
  auto& line = band.add_component<engine::Renderer>();
  line.mesh = engine::MeshKind::Ribbon;
  line.ribbon_points = road;
  if (!road.empty()) line.ribbon_points.push_back(road.front());  // the loop closes
  // About five of the map's pixels wide, whatever the track's size.
  line.ribbon_width = std::max(road_width, half * 0.06f);
  line.color = {0.82f, 0.84f, 0.88f, 1};

  // Dots of the cars in their colours, the player's larger, with an arrow ahead of it along its
  // heading (the scene behaviour miniMap turns it with the car).
  const float dot = half * 0.075f;
  const engine::Color gold{1.0f, 0.80f, 0.10f, 1};
  mini_map_dot(player, gold, dot * 1.25f);
  for (engine::GameObject* car : opponents) {
    if (car == nullptr) continue;
    engine::Color paint{0.9f, 0.3f, 0.3f, 1};
    if (car->child_count() > 0) {
      if (const auto* body = car->child(0)->get_component<engine::Renderer>()) paint = body->color;
    }
    mini_map_dot(*car, paint, dot);
  }
  engine::GameObject& marker = scene.create("mini-map heading");
  marker.set_layer(kMiniMapLayer);
  marker.transform().set_position(player.transform().position() + engine::Vec3{0, 6.0f, 0});
  // An open arrowhead just ahead of the dot: two bars meeting at its tip. Looking down with the
  // car's heading as its top, the marker's own y runs backwards from the car.
  const float bar = dot * 1.1f;
  for (float side : {-1.0f, 1.0f})
    heading_bar(marker, -dot * 1.1f, side * bar * 0.3f, bar, dot * 0.32f, -side * 35.0f, gold);
  marker.add_component<miniMap>();

  engine::GameObject& eye = scene.create("miniMap");
  eye.transform().set_position_and_rotation(middle + engine::Vec3{0, 300.0f, 0}, engine::Quat::euler(90, 0, 0));
  auto& camera = eye.add_component<engine::Camera>();
  camera.culling_mask = engine::layers::mask(kMiniMapLayer);
  camera.orthographic_size = half;
  camera.viewport = &view;
}

long RaceHud::tenths_of(float seconds) { return std::lround(std::max(0.0f, seconds) * 10.0f); }

std::string RaceHud::clock(float seconds) {
  const long tenths = tenths_of(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

const engine::Fields& RaceHud::fields() const {
  static const auto table = engine::Fields::of<RaceHud>({
      {"race_time", &RaceHud::race_time},
      {"lap_start", &RaceHud::lap_start},
      {"laps_done", &RaceHud::laps_done},
      {"finished", &RaceHud::finished},
  });
  return table;
}

void RaceHud::update() {
  kit::VehicleController* vehicle = car.get();
  if (engine::Text* text = speedText.get(); text && vehicle) {
    const long speed = std::lround(std::abs(vehicle->forward_speed()) * 3.6f);
    if (speed != shown_speed_ || text->text.empty()) text->text = std::to_string(speed);
    shown_speed_ = speed;
  }
  const CarTracker* track = tracker.get();
  if (engine::Text* text = positionText.get(); text && track) {
    if (track->raceposition != shown_place_ || text->text.empty())
      text->text = std::to_string(track->raceposition + 1) + "/4";
    shown_place_ = track->raceposition;
  }
  // The clock runs from the moment the countdown lets the car go until the finish line.
  const auto* body =
      vehicle && vehicle->game_object() ? vehicle->game_object()->get_component<engine::Rigidbody>() : nullptr;
  const lap_script* lap_counter = laps.get();
  const engine::Text* lap_label = lap_counter ? lap_counter->lapDisplay.get() : nullptr;
  const bool through = lap_label != nullptr && lap_label->text == "Finished";
  const engine::GameObject* welcome = welcomePanel.get();
  const bool welcoming = welcome != nullptr && welcome->active_in_hierarchy();
  if (!finished && !welcoming && body != nullptr && !body->is_kinematic()) race_time += engine().time().delta();
  if (track != nullptr && !finished) {
    const int done = std::max(0, track->laps_done() - 1);
    while (laps_done < done) {
      lap_times.push_back(race_time - lap_start);
      lap_start = race_time;
      ++laps_done;
    }
  }
  if (through && !finished) {
    // The last lap ends at the line, whether or not the marker wrap beyond it has come yet.
    const int total = lap_counter ? lap_counter->numberOfLaps : 0;
    if (static_cast<int>(lap_times.size()) < total) lap_times.push_back(race_time - lap_start);
    finished = true;
  }
  // The times show tenths, so most frames change none of their texts: formatting them every
  // frame was a tenth of a headless race's work.
  if (engine::Text* text = raceTimeText.get()) {
    const long tenths = tenths_of(race_time);
    if (tenths != shown_race_tenths_ || text->text.empty()) text->text = clock(race_time);
    shown_race_tenths_ = tenths;
  }
  if (engine::Text* text = lapTimesText.get()) {
    while (lap_lines_.size() < lap_times.size()) {
      const size_t i = lap_lines_.size();
      lap_lines_.push_back("L" + std::to_string(i + 1) + "  " + clock(lap_times[i]));
    }
    const long lap_tenths = finished ? -1 : tenths_of(race_time - lap_start);
    const bool same = lap_tenths == shown_lap_tenths_ && lap_times.size() == shown_laps_ &&
                      finished == shown_finished_ && !text->text.empty();
    if (!same) {
      std::vector<std::string_view> lines(lap_lines_.begin(), lap_lines_.end());
      std::string current;  // the lap under way, while there is one
      if (!finished) {
        current = "L" + std::to_string(lap_times.size() + 1) + "  " + clock(race_time - lap_start);
        lines.push_back(current);
      }
      // The panel has room for three: the latest laps.
      std::string shown;
      for (size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i) {
        if (!shown.empty()) shown += "\n";
        shown += lines[i];
      }
      text->text = shown;
    }
    shown_lap_tenths_ = lap_tenths;
    shown_laps_ = lap_times.size();
    shown_finished_ = finished;
  }
}

const engine::Fields& FlameFlicker::fields() const {
  static const auto table = engine::Fields::of<FlameFlicker>({{"time", &FlameFlicker::time}});
  return table;
}

const engine::Fields& ArrowBob::fields() const {
  static const auto table = engine::Fields::of<ArrowBob>({{"height", &ArrowBob::height}, {"time", &ArrowBob::time}});
  return table;
}

const engine::Fields& ContactSparks::fields() const {
  static const auto table = engine::Fields::of<ContactSparks>({
      {"burst", &ContactSparks::burst},
      {"left", &ContactSparks::left},
  });
  return table;
}

void FlameFlicker::late_update() {
  time += engine().time().delta();
  engine::GameObject* flame = game_object();
  for (size_t i = 0; i < flame->child_count(); ++i) {
    // Two unrelated waves per plume, so the two plumes never pulse together.
    const float t = time * 31.0f + static_cast<float>(i) * 1.7f;
    const float stretch = 1.0f + 0.22f * std::sin(t) + 0.12f * std::sin(t * 2.3f + 0.5f);
    const float girth = 1.0f + 0.08f * std::sin(t * 1.7f + 1.1f);
    flame->child(i)->transform().set_local_scale({girth * 1.3f, girth * 1.3f, stretch * 1.5f});
  }
}

void ArrowBob::late_update() {
  time += engine().time().delta();
  engine::Transform& own = game_object()->transform();
  own.set_local_position({0, height + 0.15f * std::sin(time * 3.0f), 0});
  own.set_local_rotation(engine::Quat::euler(0, std::fmod(time * 90.0f, 360.0f), 0));
}

void ContactSparks::on_collision_enter(const engine::Collision& collision) { hit(collision); }
void ContactSparks::on_collision_stay(const engine::Collision& collision) { hit(collision); }

void ContactSparks::hit(const engine::Collision& collision) {
  if (collision.other == nullptr || collision.other->layer() == engine::layers::kGround) return;
  if (collision.relative_velocity.length() < 2.0f) return;
  engine::ParticleEmitter* emitter = sparks.get();
  if (emitter == nullptr || emitter->game_object() == nullptr) return;
  emitter->game_object()->transform().set_position(collision.point);
  emitter->emitting = true;
  left = burst;
}

void ContactSparks::update() {
  if (left <= 0.0f) return;
  left -= engine().time().delta();
  if (left <= 0.0f) {
    if (engine::ParticleEmitter* emitter = sparks.get()) emitter->emitting = false;
  }
}

const engine::Fields& CarLights::fields() const {
  static const auto table = engine::Fields::of<CarLights>({
      {"braking", &CarLights::braking},
      {"hold", &CarLights::hold},
      {"lit", &CarLights::lit},
      {"speed", &CarLights::speed},
  });
  return table;
}

void CarLights::late_update() {
  if (!engine().draws_frames()) {
    seen_ = false;
    return;
  }
  const engine::Transform& body = game_object()->transform();
  const engine::Vec3 position = body.position();
  const float dt = engine().time().delta();
  if (seen_ && dt > 1e-5f) {
    const float now = engine::dot(position - last_position_, body.forward()) / dt;
    // Smoothed over a few frames: a physics step's jolt is not a stop.
    const float smoothed = speed + (now - speed) * engine::clamp01(dt * 12.0f);
    if (speed > 1.5f && (speed - smoothed) / dt > braking) lit = hold;
    speed = smoothed;
  }
  lit = std::max(0.0f, lit - dt);
  last_position_ = position;
  seen_ = true;
  if (engine::Renderer* lights = tail.get()) lights->glow = lit > 0.0f ? 2.0f : -1.0f;
}

const engine::Fields& CarWheels::fields() const {
  static const auto table = engine::Fields::of<CarWheels>({
      {"radius", &CarWheels::radius},
      {"steer_gain", &CarWheels::steer_gain},
      {"spin", &CarWheels::spin},
      {"steer", &CarWheels::steer},
      {"steers", &CarWheels::steers},
  });
  return table;
}

void CarWheels::find_wheels() {
  engine::GameObject* car = game_object();
  if (car == nullptr) return;
  for (size_t i = 0; i < car->child_count(); ++i) {
    engine::GameObject* part = car->child(i);
    const std::string& n = part->name();
    if (n == "wheel_front_left") front_left = part;
    if (n == "wheel_front_right") front_right = part;
    if (n == "wheel_rear_left") rear_left = part;
    if (n == "wheel_rear_right") rear_right = part;
  }
}

void CarWheels::late_update() {
  // Nothing reads the wheels' turn but the picture: a headless race leaves them as they are
  // (and starts measuring afresh should frames be drawn later).
  if (!engine().draws_frames()) {
    seen_ = false;
    return;
  }
  const engine::Transform& body = game_object()->transform();
  const engine::Vec3 position = body.position();
  const engine::Vec3 nose = body.forward();
  const float heading = std::atan2(nose.x, nose.z) * engine::kRadToDeg;
  const float dt = engine().time().delta();
  if (seen_ && dt > 0.0f) {
    const float rolled = engine::dot(position - last_position_, nose);
    if (radius > 0.0f) spin = std::fmod(spin + rolled / radius * engine::kRadToDeg, 360.0f);
    float turn = heading - last_heading_;
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    // Standing still the wheels keep their last steering; rolling, they follow the turn rate.
    if (std::abs(rolled) > 1e-3f) {
      const float goal = engine::clamp(turn / dt * steer_gain * (rolled >= 0.0f ? 1.0f : -1.0f), -32.0f, 32.0f);
      steer += (goal - steer) * engine::clamp01(dt * 10.0f);
    }
  }
  last_position_ = position;
  last_heading_ = heading;
  seen_ = true;
  const engine::Quat roll = engine::Quat::euler(spin, 0, 0);
  for (engine::GameObject* wheel : {front_left.get(), front_right.get(), rear_left.get(), rear_right.get()}) {
    if (wheel != nullptr && wheel->child_count() > 0) wheel->child(0)->transform().set_local_rotation(roll);
  }
  if (steers) {
    for (engine::GameObject* wheel : {front_left.get(), front_right.get()}) {
      if (wheel) wheel->transform().set_local_rotation(engine::Quat::euler(0, steer, 0));
    }
  }
}

}  // namespace vortelo
