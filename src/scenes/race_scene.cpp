#include "scenes/race_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/physics_layers.h"
#include "engine/physics_world.h"
#include "engine/render_settings.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "kit/main_camera.h"
#include "kit/pedal_button.h"
#include "kit/sound_manager.h"
#include "kit/vehicle_controller.h"
#include "kit/waypoint_mover.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "race/add_tarque.h"
#include "race/ai_cars_respawn.h"
#include "race/camera_smoothfollow.h"
#include "race/computer_car_script.h"
#include "race/gameplay_manager.h"
#include "race/get_position_sensor.h"
#include "race/lap_script.h"
#include "race/lerp_camera.h"
#include "race/player_pos_gui.h"
#include "race/position_sensor.h"
#include "rules/crown_manager.h"
#include "rules/player_nmaespaceholder.h"
#include "rules/scene_behaviours.h"
#include "rules/stars_system.h"
#include "rules/wrong_direction.h"
#include "scenes/level_validation.h"
#include "scenes/load_error.h"
#include "scenes/race_replay.h"
#include "scenes/race_scene_aids.h"
#include "scenes/race_hud.h"
#include "scenes/race_scenery.h"
#include "scenes/race_sharing.h"
#include "scenes/race_visuals.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"

namespace vortelo {

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

constexpr float kRoadLift = 0.02f;  // the road lies just above the ground, so rays meet it first
// The invisible walls around the ground: high enough that no jump clears them.
constexpr float kWallHeight = 30.0f;
constexpr float kWallThickness = 4.0f;
constexpr std::array<std::string_view, 4> kRaceMusic = {"race_music_1", "race_music_2", "race_music_3", "race_music_4"};
constexpr int kSoundEffects = 21;  // the scene's sound-effect sources; [20] is the result music

void place(GameObject& object, const Pose& pose) {
  object.transform().set_position_and_rotation(pose.position, pose.rotation);
}

engine::BoxCollider& box_collider(GameObject& object, const Box& box, bool trigger) {
  auto& collider = object.add_component<engine::BoxCollider>();
  collider.set_size(box.size);
  collider.set_center(box.center);
  collider.set_trigger(trigger);
  return collider;
}

GameObject& trigger_box(GameObject& parent, const TriggerBox& trigger) {
  GameObject& object = parent.create_child(trigger.name);
  object.set_tag(trigger.tag);
  object.transform().set_position_and_rotation(trigger.box.position, trigger.box.rotation);
  box_collider(object, trigger.box, /*trigger=*/true);
  return object;
}

engine::ForceMode engine_mode(ForceMode mode) {
  switch (mode) {
    case ForceMode::Acceleration: return engine::ForceMode::Acceleration;
    case ForceMode::Impulse: return engine::ForceMode::Impulse;
    case ForceMode::VelocityChange: return engine::ForceMode::VelocityChange;
    case ForceMode::Force: break;
  }
  return engine::ForceMode::Force;
}

// The road surface as triangles: a strip of the road's width along its closed centre line.
std::shared_ptr<engine::TriangleMesh> road_mesh(const Road& road) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  const size_t n = road.points.size();
  if (n < 3) return mesh;
  for (size_t i = 0; i < n; ++i) {
    const Vec3 ahead = road.points[(i + 1) % n] - road.points[(i + n - 1) % n];
    const Vec3 across = engine::cross(Vec3::up(), ahead).normalized() * (road.width * 0.5f);
    const Vec3 centre = road.points[i] + Vec3{0, kRoadLift, 0};
    mesh->vertices.push_back(centre - across);
    mesh->vertices.push_back(centre + across);
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t a = 2 * i, b = a + 1, c = 2 * ((i + 1) % static_cast<uint32_t>(n)), d = c + 1;
    mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
  }
  return mesh;
}

engine::Color theme_colour(const std::string& theme, std::string_view what) {
  const bool desert = theme.find("desert") != std::string::npos;
  const bool snow = theme.find("snow") != std::string::npos;
  if (what == "prop") return desert ? engine::Color{0.76f, 0.6f, 0.4f, 1} : engine::Color{0.25f, 0.5f, 0.25f, 1};
  if (what == "ground") return snow ? engine::Color{0.9f, 0.92f, 0.95f, 1} : engine::Color{0.45f, 0.6f, 0.3f, 1};
  return {0.3f, 0.3f, 0.33f, 1};
}

// Fills a level root with the level's objects, in the documented child order.
void fill_level(GameObject& root, const LevelData& level) {
  engine::Log& log = root.scene().engine().log();
  const int ground_layer = engine::layers::ground();
  // The renderer lays the level's surroundings over the sky the level group picks.
  engine::render_settings(root.scene()).theme = level.theme;

  GameObject& ground = root.create_child("Ground");
  ground.set_layer(ground_layer);
  ground.transform().set_position(level.ground.center - Vec3{0, 0.5f, 0});
  ground.add_component<engine::BoxCollider>().set_size({level.ground.size.x, 1.0f, level.ground.size.y});
  add_ground_look(ground, level.theme);
  // Invisible walls stand along the ground's four edges, so no car drives or slides off it.
  const float half_x = level.ground.size.x * 0.5f, half_z = level.ground.size.y * 0.5f;
  const struct {
    Vec3 place, size;
  } walls[] = {
      {{-half_x - kWallThickness * 0.5f, 0, 0},
       {kWallThickness, kWallHeight, level.ground.size.y + 2 * kWallThickness}},
      {{half_x + kWallThickness * 0.5f, 0, 0}, {kWallThickness, kWallHeight, level.ground.size.y + 2 * kWallThickness}},
      {{0, 0, -half_z - kWallThickness * 0.5f}, {level.ground.size.x, kWallHeight, kWallThickness}},
      {{0, 0, half_z + kWallThickness * 0.5f}, {level.ground.size.x, kWallHeight, kWallThickness}},
  };
  for (const auto& wall : walls) {
    GameObject& object = ground.create_child("GroundWall");
    object.transform().set_local_position(wall.place + Vec3{0, kWallHeight * 0.5f, 0});
    object.add_component<engine::BoxCollider>().set_size(wall.size);
  }

  GameObject& road = root.create_child("Road");
  road.set_tag("Road");
  road.set_layer(ground_layer);
  road.add_component<engine::MeshCollider>().set_mesh(road_mesh(level.road));
  auto& surface = road.add_component<engine::Renderer>();
  surface.mesh = engine::MeshKind::Ribbon;
  // The level's centre line is a loop whose last point joins the first; a ribbon closes only
  // when its line ends where it began, so the first point comes again at the end. Without it
  // the road and its kerbs stop one spacing short of the lap line.
  surface.ribbon_points = level.road.points;
  if (!surface.ribbon_points.empty()) surface.ribbon_points.push_back(surface.ribbon_points.front());
  for (Vec3& p : surface.ribbon_points) p.y += kRoadLift;
  surface.ribbon_width = level.road.width;
  surface.color = theme_colour(level.theme, "road");

  place(root.create_child(level.player_start.name), level.player_start.pose);

  GameObject& laps = root.create_child(level.lap_system_name);
  auto& label = laps.add_component<engine::Text>();
  label.set_enabled(false);  // the counter's own label; the HUD shows its mirror
  label.font_size = 28;
  auto& counter = laps.add_component<lap_script>();
  counter.lapDisplay = &label;
  counter.numberOfLaps = level.laps;

  GameObject& resets = root.create_child("ResetPoints");
  for (const ResetPoint& point : level.reset_points) {
    GameObject& object = resets.create_child(point.name);
    for (size_t i = 0; i < point.places.size(); ++i) {
      object.create_child("place" + std::to_string(i)).transform().set_position(point.places[i]);
    }
  }

  GameObject& storage = root.create_child(level.storage.name);
  storage.set_tag(level.storage.tag);
  for (const Marker& marker : level.markers) {
    GameObject& object = storage.create_child(marker.name);
    place(object, marker.pose);
    object.add_component<position_sensor>().positionnumber = marker.number;
  }

  GameObject& triggers = root.create_child(level.triggers.name);
  triggers.set_tag(level.triggers.tag);
  for (const TriggerBox& checkpoint : level.checkpoints) trigger_box(triggers, checkpoint);
  trigger_box(triggers, level.finish_line);  // the last child: never a checkpoint
  GameObject& line = *triggers.child(triggers.child_count() - 1);
  add_finish_line_look(line, level.road.width, kRoadLift + 0.01f);
  add_grid_slot(line, level.player_start.pose.position, level.player_start.pose.rotation, kRoadLift + 0.01f);
  for (const Opponent& opponent : level.opponents)
    add_grid_slot(line, opponent.start.position, opponent.start.rotation, kRoadLift + 0.01f);

  GameObject& hurdles = root.create_child("Hurdles");
  for (const Hurdle& hurdle : level.hurdles) {
    GameObject& object = hurdles.create_child(hurdle.kind);
    object.set_tag(hurdle.tag);
    object.transform().set_position_and_rotation(hurdle.box.position, hurdle.box.rotation);
    box_collider(object, hurdle.box, /*trigger=*/false);
    add_prop_look(object, hurdle.kind, hurdle.box.size, {0.85f, 0.35f, 0.1f, 1}, log);
    object.child(object.child_count() - 1)
        ->transform()
        .set_local_position(hurdle.box.center - Vec3{0, hurdle.box.size.y * 0.5f, 0});
    GameObject& zone = object.create_child("hurdle trigger");
    zone.set_tag(hurdle.tag);
    Box around = hurdle.box;
    around.size = hurdle.trigger_size;
    box_collider(zone, around, /*trigger=*/true);
  }

  GameObject& ramps = root.create_child("Ramps");
  for (const Ramp& ramp : level.ramps) {
    // A tilted slab from the foot up to the lip, rising along the ramp's forward axis.
    const float length = ramp.size.z, height = ramp.size.y, thickness = 0.3f;
    const float slope = std::sqrt(length * length + height * height);
    const float pitch = -std::atan2(height, length) * engine::kRadToDeg;
    const Quat tilt = ramp.pose.rotation * Quat::euler(pitch, 0, 0);
    GameObject& slab = ramps.create_child("ramp");
    slab.set_layer(ground_layer);
    slab.set_tag("Road");
    slab.transform().set_position_and_rotation(ramp.pose.position + tilt * Vec3{0, -thickness * 0.5f, slope * 0.5f},
                                               tilt);
    slab.add_component<engine::BoxCollider>().set_size({ramp.size.x, thickness, slope});
    add_ramp_look(ramps, ramp.pose.position, ramp.pose.rotation, ramp.size, log);
    trigger_box(ramps, ramp.jump_trigger);
  }

  GameObject& speed = root.create_child("SpeedZones");
  for (const TriggerBox& zone : level.speed_zones) trigger_box(speed, zone);

  GameObject& torque = root.create_child("TorqueZones");
  for (const TorqueZone& zone : level.torque_zones) {
    auto& spin = trigger_box(torque, zone.volume).add_component<AddTarque>();
    spin.torque = zone.torque;
    spin.forcemode = engine_mode(zone.force_mode);
  }

  GameObject& loose = root.create_child("HurdleCars");
  for (const HurdleCar& car : level.hurdle_cars) {
    GameObject& object = loose.create_child("hurdle car");
    object.set_tag(car.tag);
    place(object, car.pose);
    object.add_component<engine::Rigidbody>().set_mass(car.mass);
    object.add_component<engine::BoxCollider>().set_size(car.size);
    add_prop_look(object, "parked_car", car.size, {0.7f, 0.7f, 0.75f, 1}, log);
    object.child(object.child_count() - 1)->transform().set_local_position({0, -car.size.y * 0.5f, 0});
    add_shadow(object, car.size.x * 1.15f, car.size.z * 1.08f);
  }

  GameObject& tutorial = root.create_child(level.tutorial.name);
  for (const TriggerBox& step : level.tutorial_triggers) trigger_box(tutorial, step);

  root.create_child("OpponentPaths");
  root.create_child("PlayerPath");

  GameObject& cameras = root.create_child("Cameras");
  for (const CameraPlace& place_of : level.intro_cameras) {
    GameObject& camera = cameras.create_child(place_of.tag);
    camera.set_tag(place_of.tag);
    place(camera, place_of.pose);
    camera.add_component<engine::Camera>().depth = 2;
  }
  GameObject& finish_camera = cameras.create_child(level.finish_camera.tag);
  finish_camera.set_tag(level.finish_camera.tag);
  place(finish_camera, level.finish_camera.pose);
  finish_camera.add_component<engine::Camera>().depth = 2;
  finish_camera.add_component<FinishCameraMove>();

  GameObject& props = root.create_child("Props");
  for (const Prop& prop : level.props) {
    GameObject& object = props.create_child(prop.kind);
    place(object, prop.pose);
    add_prop_look(object, prop.kind, prop.size, theme_colour(level.theme, "prop"), log);
    // A lamp lights the ground under it in the evening and at night.
    if (prop.kind == "lamp")
      add_light_pool(object, prop.pose.position, 0.0f, 10.0f, 10.0f, {1.0f, 0.78f, 0.48f, 0.55f});
    if (prop.solid) {
      auto& collider = object.add_component<engine::BoxCollider>();
      collider.set_size(prop.size);
      collider.set_center({0, prop.size.y * 0.5f, 0});
    }
  }

  // The theme's landmarks round the road: looks only, no collider, none on the road.
  add_landmarks(root.create_child("Scenery"), theme_landmarks(level), log);
}

// One of the eight garage cars: body (child 0, the painted part), wheels, physics, driving.
GameObject& make_car(GameObject& parent, const CarEntry& model, const LevelData* level) {
  GameObject& car = parent.create_child(std::string(model.name));
  car.set_tag("Player");
  car.set_active(false);
  add_car_look(car, model, model.colour, parent.scene().engine().log(), /*steer=*/false);
  add_shadow(car, model.width * 1.15f, model.length * 1.08f);
  auto& body = car.add_component<engine::Rigidbody>();
  body.set_mass(model.mass);
  auto& collider = car.add_component<engine::BoxCollider>();
  collider.set_size({model.width, 0.9f, model.length});
  collider.set_center({0, 0.6f, 0});  // above the origin: the car rides on its ground rays
  auto& vehicle = car.add_component<kit::VehicleController>();
  vehicle.maximum_velocity = model.maximum_velocity;
  vehicle.acceleration = model.acceleration;
  vehicle.steering_speed = model.steering_speed;
  auto& tracker = car.add_component<player_pos_gui>();
  tracker.PosTextures = {"position_1", "position_2", "position_3", "position_4"};
  car.add_component<wrongDirection>();
  // After the tutorial's finish the car drives itself along the player's path.
  auto& mover = car.add_component<kit::WaypointMover>();
  if (level) {
    mover.set_path(level->player_path.points);
    mover.speed = level->player_path.speed;
  }
  mover.set_enabled(false);
  return car;
}

// An opponent: its driving and its body's size are those of catalogue car `opponent.index`, as
// ever; it looks like the catalogue car `look` in `paint`, so each level's field is its own.
GameObject& make_opponent(engine::Scene& scene, const Opponent& opponent, const CarEntry& model, const CarEntry& look,
                          engine::Color paint, int highest_marker, bool tutorial) {
  GameObject& car = scene.create(opponent.name);
  car.set_tag(opponent.tag);
  place(car, opponent.start);
  add_car_look(car, look, paint, scene.engine().log(), /*steer=*/true);
  auto& badge = add_position_badge(car, look);
  add_shadow(car, look.width * 1.15f, look.length * 1.08f);
  auto& body = car.add_component<engine::Rigidbody>();
  body.set_mass(1000);
  body.set_kinematic(true);
  auto& collider = car.add_component<engine::BoxCollider>();
  collider.set_size({model.width, 0.9f, model.length});
  collider.set_center({0, 0.6f, 0});
  auto& tracker = car.add_component<Computer_Car_Script>();
  tracker.numberofpositions = highest_marker;
  tracker.objecttochangetexture = &badge;
  tracker.positionTextures = {"position_1", "position_2", "position_3", "position_4"};
  auto& mover = car.add_component<kit::WaypointMover>();
  mover.set_path(opponent.path.points);
  mover.speed = opponent.path.speed;
  mover.play_on_start = !tutorial;  // the tutorial's opponents stay on the grid
  if (opponent.index == 2) {
    car.add_component<AICarsRespawn>();
  } else {
    car.add_component<ai_cars_respawn>();
  }
  return car;
}

engine::AudioSource& sound(GameObject& holder, std::string name, std::string clip, bool loop = false) {
  auto& source = holder.create_child(std::move(name)).add_component<engine::AudioSource>();
  source.set_clip(std::move(clip));
  source.loop = loop;
  return source;
}

// How log lines name this scene.
constexpr std::string_view kWho = "race scene";

// The race controller's fields that name objects of data/ui/race.json.
const UiWiring<gameplayManager> kRaceWiring = {
    wire("HUD", &gameplayManager::HUD),
    wire("newGui", &gameplayManager::newGui),
    wire("upgrade_panel", &gameplayManager::upgrade_panel),
    wire("m_Text", "loadingText", &gameplayManager::m_Text),
    wire("playerPos", &gameplayManager::playerPos),
    wire("tutorialCompletePanel", &gameplayManager::tutorialCompletePanel),
    wire("show_driftPoints", &gameplayManager::show_driftPoints),
    wire("NOS", &gameplayManager::NOS),
    wire("NOS1", &gameplayManager::NOS1),
    wire("finished", &gameplayManager::finished),
    wire("finishedfail", &gameplayManager::finishedfail),
    wire("completePanel1", &gameplayManager::completePanel1),
    wire("finishedPosition", &gameplayManager::finishedPosition),
    wire_at("position_images", 0, "firstPlace", &gameplayManager::position_images),
    wire_at("position_images", 1, "secondPlace", &gameplayManager::position_images),
    wire_at("position_images", 2, "thirdPlace", &gameplayManager::position_images),
    wire("pos_img", &gameplayManager::pos_img),
    wire("pausePanel", &gameplayManager::pausePanel),
    wire("position_final_completePanel", &gameplayManager::position_final_completePanel),
    wire("loading", &gameplayManager::loading),
    wire("final_lap_bar", &gameplayManager::final_lap_bar),
    wire("cashOnComplete", &gameplayManager::cashOnComplete),
    wire("gemsOnComplete", &gameplayManager::gemsOnComplete),
    wire("loadingImage", &gameplayManager::loadingImage),
    wire("NextBtn", &gameplayManager::NextBtn),
    wire("retryBtn", &gameplayManager::retryBtn),
    wire_at("DFPauseObj", 0, "DFPauseObj0", &gameplayManager::DFPauseObj),
    wire_at("DFPauseObj", 1, "DFPauseObj1", &gameplayManager::DFPauseObj),
    wire_at("DFPauseObj", 2, "DFPauseObj2", &gameplayManager::DFPauseObj),
    wire("moreGames", &gameplayManager::moreGames),
};

// The start sequence's countdown and level-name panel.
const UiWiring<lerpCamera> kIntroWiring = {
    wire("counteDownSprite", "countdown", &lerpCamera::counteDownSprite),
    wire("levelname", &lerpCamera::levelname),
    wire("nameOfLevel", &lerpCamera::nameOfLevel),
};

// The result panel's three stars and three crowns, empty and filled.
const UiWiring<starsSystem> kStarsWiring = {
    wire_at("s_empty", 0, "starEmpty1", &starsSystem::s_empty),
    wire_at("s_empty", 1, "starEmpty2", &starsSystem::s_empty),
    wire_at("s_empty", 2, "starEmpty3", &starsSystem::s_empty),
    wire_at("s_filled", 0, "starFilled1", &starsSystem::s_filled),
    wire_at("s_filled", 1, "starFilled2", &starsSystem::s_filled),
    wire_at("s_filled", 2, "starFilled3", &starsSystem::s_filled),
};
const UiWiring<crownManager> kCrownsWiring = {
    wire_at("c_empty", 0, "crownEmpty1", &crownManager::c_empty),
    wire_at("c_empty", 1, "crownEmpty2", &crownManager::c_empty),
    wire_at("c_empty", 2, "crownEmpty3", &crownManager::c_empty),
    wire_at("c_filled", 0, "crownFilled1", &crownManager::c_filled),
    wire_at("c_filled", 1, "crownFilled2", &crownManager::c_filled),
    wire_at("c_filled", 2, "crownFilled3", &crownManager::c_filled),
};

// The HUD's lap text, mirrored from the player's tracker.
const UiWiring<getPositionSensor> kLapMirrorWiring = {wire("lapText", &getPositionSensor::lapText)};

// Each car's checkpoint rules write their warning on the HUD.
// The HUD's speedometer, race clock, lap times and place.
const UiWiring<RaceHud> kHudWiring = {
    wire("speedText", &RaceHud::speedText),
    wire("raceTimeText", &RaceHud::raceTimeText),
    wire("lapTimesText", &RaceHud::lapTimesText),
    wire("positionText", &RaceHud::positionText),
    wire("welcomePanel", "panel1", &RaceHud::welcomePanel),
};

const UiWiring<wrongDirection> kCarRulesWiring = {wire("wrongDirectionText", &wrongDirection::wrongDirectionText)};

// The HUD's helpers, once every object they watch exists: the driving controls that fade
// while the keyboard drives, the opponents' badges kept out of the HUD's way, the nitro's wider
// view. Returns the number of layout objects that could not be found (each with an error line).
int add_hud_helpers(engine::Scene& scene, const UiLayout& ui, bool tutorial_level, GameObject& main_camera,
                    const std::vector<GameObject*>& opponents) {
  engine::Log& log = scene.engine().log();
  int unwired = 0;
  auto find = [&](std::string_view field, const char* name) -> GameObject* {
    GameObject* object = ui.object(name);
    if (object == nullptr) {
      log.error(std::string(kWho) + ": " + std::string(field) + ": the layout " + ui.source() + " has no object " + name);
      ++unwired;
    }
    return object;
  };

  auto& fade = scene.create("TouchControlsFade").add_component<TouchControlsFade>();
  if (GameObject* controls = find("TouchControlsFade.controls", "touchControls"))
    fade.controls = controls->get_component<engine::CanvasGroup>();
  // The tutorial's steps point at the controls: they show all through it.
  fade.always = tutorial_level;

  auto& badges = scene.create("PositionBadges").add_component<PositionBadges>();
  for (GameObject* car : opponents) {
    if (car == nullptr) continue;
    GameObject* badge = car->find_child("position badge");
    if (badge == nullptr) continue;
    badges.badges.push_back({badge, badge->transform().local_position().y - 0.8f + 0.3f, 1.0f});
  }
  for (const char* name : {"positionPanel", "lapPanel", "timePanel", "driftPanel", "ghostGap", "miniMapFrame", "speedPanel",
                           "arrowLeft", "arrowRight", "NOS", "NOS1", "Gas", "respawnBtn", "cameraBtn", "pauseBtn",
                           "levelname", "final_lap_bar", "finished", "finishedfail"}) {
    if (GameObject* area = find("PositionBadges.hud_areas", name)) badges.hud_areas.emplace_back(area);
  }
  for (const char* name : {"completePanel1", "pausePanel", "upgrade_panel", "tutorialCompletePanel", "panel1",
                           "loading", "sharePanel"}) {
    if (GameObject* panel = find("PositionBadges.panels", name)) badges.panels.emplace_back(panel);
  }

  main_camera.add_component<BoostView>();
  return unwired;
}

}  // namespace

int chosen_race_level() { return LevelSelection::instance ? LevelSelection::instance->currentLevel : 0; }

void build_race_scene(engine::Scene& scene, const LevelLoadResult* chosen_level, const CarCatalogue& catalogue) {
  engine::Engine& engine = scene.engine();
  if (engine.system<engine::PhysicsWorld>() == nullptr) {
    engine.log().warning("race scene: the engine has no physics world; cars will not drive");
  }
  const int chosen = chosen_race_level();
  const int car_index = MenuManager::instance ? MenuManager::instance->car_counter : 0;
  const LevelData* level = nullptr;
  if (chosen >= 1 && chosen <= kLevelCount) {
    // A level that cannot be read, or that fails the checks the race relies on (a lap count
    // of a billion, a missing checkpoint), stops the race before anything is built.
    if (chosen_level == nullptr)
      return show_load_error(scene, "race scene: level " + std::to_string(chosen) + " was not read");
    const LevelLoadResult& result = *chosen_level;
    if (!result.ok()) return show_load_error(scene, "race scene: " + result.error);
    if (const auto problems = validate_level(*result.level); !problems.empty()) {
      std::string error = "race scene: " + level_path(chosen).string() + ": " + problems.front();
      if (problems.size() > 1) error += " (and " + std::to_string(problems.size() - 1) + " more problems)";
      return show_load_error(scene, error);
    }
    level = &*result.level;
  }
  // What the race starts from (for a replay, what its race started from), before anything is made.
  const RaceStart start = begin_race_build(engine);

  // The level roots, all hidden; the race controller shows the chosen one.
  GameObject& holder = scene.create("Levels");
  std::array<GameObject*, kLevelCount> roots{};
  for (int l = 1; l <= kLevelCount; ++l) {
    GameObject& root = holder.create_child("Level" + std::to_string(l));
    root.set_active(false);
    if (level && l == chosen) fill_level(root, *level);
    roots[static_cast<size_t>(l - 1)] = &root;
  }

  // The eight cars; the garage's choice is shown before the race looks it up.
  GameObject& cars = scene.create("PlayerCars");
  for (const CarEntry& car : catalogue.cars) make_car(cars, car, level);
  GameObject* player = cars.child(static_cast<size_t>(std::clamp(car_index, 0, kCarCount - 1)));
  player->set_active(true);
  GameObject& flame = player->create_child("NosFlame");
  flame.set_tag("NosFlame");
  const CarEntry& player_model = catalogue.car(std::clamp(car_index, 0, kCarCount - 1));
  add_nitro_flame(flame, player_model);
  GameObject& arrow = player->create_child("arrow");
  add_player_arrow(arrow, player_model);
  add_contact_sparks(*player);

  std::array<GameObject*, 3> opponents{};
  if (level) {
    const OpponentLooks looks = opponent_looks(chosen, car_index);
    for (const Opponent& opponent : level->opponents) {
      if (opponent.index >= 1 && opponent.index <= 3) {
        const auto slot = static_cast<size_t>(opponent.index - 1);
        opponents[slot] = &make_opponent(scene, opponent, catalogue.car(opponent.index), catalogue.car(looks.cars[slot]),
                                         looks.paints[slot], level->highest_marker(), chosen == 1);
      }
    }
    for (GameObject* car : opponents) {
      if (car == nullptr) continue;
      auto* tracker = car->get_component<Computer_Car_Script>();
      for (GameObject* other : opponents) {
        if (other && other != car) tracker->othercomputercars.emplace_back(other->get_component<Computer_Car_Script>());
      }
    }
  }

  // Cameras: the chase camera in charge while racing, the jump camera for ramps.
  GameObject& main_camera = scene.create("Main Camera");
  main_camera.set_tag(std::string(playerNmaespaceholder::kMainCameraTag));
  main_camera.add_component<engine::Camera>();
  main_camera.add_component<kit::MainCamera>();
  auto& chase = main_camera.add_component<kit::ChaseCamera>();
  chase.target = player;
  frame_chase_camera(chase, chase_size_of(player_model));
  // The jump camera rides on a rig that follows the car all race long, shown or not: the camera
  // is hidden until a jump, and a follow camera woken only then would start from where it was
  // last (the first time, the ground at the world's origin) and swing in through the cars behind.
  GameObject& jump_rig = scene.create("jumpcamera rig");
  auto& jump_follow = jump_rig.add_component<Camera_smoothfollow>();
  jump_follow.target = player;
  frame_jump_camera(jump_follow);
  GameObject& jump_camera = jump_rig.create_child("jumpcamera");
  jump_camera.set_tag("jumpcamera");
  jump_camera.add_component<engine::Camera>().depth = 3;
  GameObject& camera_switch = scene.create("lerpCamSwitch");
  camera_switch.set_tag("lerpCamSwitch");

  // The body tilt's reference orientations ride on the car, so the tilted body keeps the car's
  // heading.
  for (const auto& [tag, roll] : {std::pair{"from", 0.0f}, std::pair{"toL", 4.0f}, std::pair{"toR", -4.0f}}) {
    GameObject& reference = player->create_child(tag);
    reference.set_tag(tag);
    reference.transform().set_local_euler_angles({0, 0, roll});
  }

  // Sound: the race music, the effects and the kit's sound manager under "Managers".
  GameObject& music = scene.create("Music");
  auto& music_source = music.add_component<engine::AudioSource>();
  music_source.loop = true;
  music_source.play_on_enable = true;
  GameObject& effects = scene.create("Sounds");
  std::vector<engine::Handle<engine::AudioSource>> all_audios;
  all_audios.reserve(kSoundEffects);
  for (int i = 0; i < kSoundEffects; ++i) {
    all_audios.emplace_back(&sound(effects, "effect" + std::to_string(i), i == 20 ? "result_music" : "tick"));
  }
  GameObject& managers = scene.create("Managers");
  managers.create_child("SoundManager").add_component<kit::SoundManager>();
  for (int i = 1; i < 4; ++i) managers.create_child(i == 3 ? "Effects" : "Manager" + std::to_string(i));

  // The interface: HUD, driving controls, banners and panels, laid out in data/ui/race.json.
  GameObject& canvas = scene.create("Canvas");
  UiLayout ui = load_ui_layout(ui_layout_path("race"), canvas);
  // A layout that cannot be read leaves the race without its interface: the race stops with
  // the problem instead of tripping over empty handles.
  if (!ui.ok()) {
    give_back_player_store(engine);
    return show_load_error(scene, "race scene: " + ui.error());
  }
  int unwired = 0;  // layout objects the tables name that the layout lacks
  if (auto* pedal = ui.component<kit::PedalButton>("Gas")) {
    for (size_t k = 0; k < cars.child_count(); ++k)
      cars.child(k)->get_component<kit::VehicleController>()->gas_pedal = pedal;
  } else {
    engine.log().error("race scene: VehicleController.gas_pedal: the layout " + ui.source() + " has no pedal \"Gas\"");
    ++unwired;
  }
  for (size_t k = 0; k < cars.child_count(); ++k) {
    unwired += apply_wiring(kCarRulesWiring, *cars.child(k)->get_component<wrongDirection>(), ui, engine.log(), kWho);
  }

  // The controllers, in the order they must run (behaviours update in creation order): the race
  // controller first, so that its per-frame time-scale write (1, or the pause value) comes
  // before the tutorial's hint slow-down (0.04, added with the driving aids at the end of the
  // build), which therefore holds; the tutorial leaves a paused race alone, and the controller
  // keeps a jump's 0.6 while the jump camera shows. The start sequence needs the race
  // controller to exist when it wakes.
  GameObject& control = scene.create("gameplayManager");
  auto& race = control.add_component<gameplayManager>();
  for (size_t i = 0; i < roots.size(); ++i) race.Levels[i] = roots[i];
  race.playercars = &cars;
  unwired += apply_wiring(kRaceWiring, race, ui, engine.log(), kWho);
  race.position_final_completePanel_img = "result_lost";
  race.moreGamesBanners = {"banner_game_1", "banner_game_2"};
  // The celebration effect shown for a place on the podium.
  // Confetti bursting over the player's car, where the finish camera looks.
  GameObject& particles = player->create_child("levelCompleteParticles");
  particles.set_active(false);
  particles.transform().set_local_position({0, 2.5f, 0});
  particles.add_component<engine::ParticleEmitter>().effect = "confetti";
  race.levelCompleteParticles = &particles;
  race.gameplayMusic = &music;
  for (size_t i = 0; i < kRaceMusic.size(); ++i) race.gameMusics[i] = kRaceMusic[i];
  race.allAudios = all_audios;
  race.booster = &sound(effects, "booster", "nitro", true);
  race.skidmark_sound = &sound(effects, "skid", "skid", true);
  race.onlevelCompleteAudios = {&sound(effects, "star", "star"), &sound(effects, "crown", "crown"),
                                &sound(effects, "tick", "tick")};
  race.positions_img = {"position_1", "position_2", "position_3", "position_4"};
  race.loadingSprites = {"loading_1", "loading_2", "loading_3", "loading_4"};

  GameObject& intro_object = scene.create("lerpCamera");
  auto& intro = intro_object.add_component<lerpCamera>();
  intro.Managers = &managers;
  unwired += apply_wiring(kIntroWiring, intro, ui, engine.log(), kWho);
  // The countdown lasts three seconds; its animation's end event starts the cars through the
  // animation hook on it.
  if (GameObject* countdown = intro.counteDownSprite.get()) countdown->add_component<anim_event_function>();

  // The result panel's stars and crowns.
  if (GameObject* result = race.completePanel1.get()) {
    unwired += apply_wiring(kStarsWiring, result->add_component<starsSystem>(), ui, engine.log(), kWho);
    unwired += apply_wiring(kCrownsWiring, result->add_component<crownManager>(), ui, engine.log(), kWho);
  }

  GameObject& mirror_object = scene.create("LapMirror");
  auto& mirror = mirror_object.add_component<getPositionSensor>();
  unwired += apply_wiring(kLapMirrorWiring, mirror, ui, engine.log(), kWho);
  mirror.playerIs = player;

  unwired += add_race_aids(scene, ui, race, player);

  // The HUD's read-outs and the mini-map.
  auto& hud = scene.create("RaceHud").add_component<RaceHud>();
  unwired += apply_wiring(kHudWiring, hud, ui, engine.log(), kWho);
  hud.car = player->get_component<kit::VehicleController>();
  hud.tracker = player->get_component<player_pos_gui>();
  if (level) {
    if (GameObject* root = roots[static_cast<size_t>(chosen - 1)]) {
      if (GameObject* counter = root->find_child(level->lap_system_name))
        hud.laps = counter->get_component<lap_script>();
    }
    if (GameObject* view = ui.object("miniMapView")) {
      add_mini_map(scene, *view, level->road.points, level->road.width, *player, {opponents.begin(), opponents.end()});
    } else {
      engine.log().error(std::string(kWho) + ": miniMap: the layout " + ui.source() + " has no object miniMapView");
      ++unwired;
    }
  }
  unwired += add_race_sharing(scene, ui);
  unwired += add_hud_helpers(scene, ui, chosen == 1, main_camera, {opponents.begin(), opponents.end()});
  if (level) unwired += attach_race_recording(scene, ui, race, player, hud, chosen, car_index, start);
  // An object the race wires that the layout lacks is an error, not an empty handle: the race
  // stops with it (the lines above name each object).
  if (unwired > 0) {
    give_back_player_store(engine);
    return show_load_error(scene, "race scene: " + std::to_string(unwired) + " field(s) could not be wired to " +
                                      ui.source() + ": the layout lacks objects the race needs");
  }
  // Buttons and animation events name their controllers, which all exist now.
  resolve_bindings(ui, scene_resolver(scene), engine.log());
}

namespace {

// What preparation hands to the build: the chosen level's file and the car catalogue, both read
// once and shared by every later race (Retry, the next level), since they do not change while
// the game runs.
struct RaceSceneData {
  int number = 0;                                // the level asked for at the load request
  std::shared_ptr<const LevelLoadResult> level;  // what was read for it; empty for no level 1..21
  std::shared_ptr<const CarCatalogueLoad> cars;  // the car catalogue
};

// Level `number` as read from its file, read once per game (per data folder): a race reads only
// the level it races, so a start costs the same whichever level it is. A file that cannot be
// read is read again at the next race, and so says its error again (or plays, mended). Empty
// for a number outside 1..21. Safe from the loading thread and the main thread alike.
std::shared_ptr<const LevelLoadResult> game_level(int number) {
  if (number < 1 || number > kLevelCount) return nullptr;
  static std::mutex mutex;
  static std::array<std::shared_ptr<const LevelLoadResult>, kLevelCount> cache;
  static std::filesystem::path cached_from;
  std::lock_guard lock(mutex);
  if (cached_from != asset_dir()) {
    cache = {};
    cached_from = asset_dir();
  }
  std::shared_ptr<const LevelLoadResult>& kept = cache[static_cast<size_t>(number - 1)];
  if (kept) return kept;
  auto read = std::make_shared<const LevelLoadResult>(load_level(number));
  if (read->ok()) kept = read;
  return read;
}

}  // namespace

void register_race_scene(engine::Engine& engine) {
  engine::SceneRecipe recipe;
  // The level is chosen in the menu (or by the command line) before the race is asked for; the
  // loading thread may not read the menu's records, so the request reads the choice.
  recipe.request = [] { return std::any(chosen_race_level()); };
  recipe.prepare = [](const engine::SceneRecipe::Progress& progress, const std::any& requested) {
    const int* number = std::any_cast<int>(&requested);
    RaceSceneData data{number ? *number : 0, nullptr, nullptr};
    data.level = game_level(data.number);
    progress(0.5f);
    data.cars = game_car_catalogue();
    progress(1.0f);
    return std::any(data);
  };
  recipe.build = [](engine::Scene& scene, std::any& prepared) {
    const auto* data = std::any_cast<RaceSceneData>(&prepared);
    if (data == nullptr || !data->cars) return;
    if (!data->cars->ok()) return show_load_error(scene, "race scene: " + data->cars->error);
    // Should the choice have changed after the request, the build reads the level now chosen
    // (on the main thread, as an immediate load would) rather than build another one.
    const int chosen = chosen_race_level();
    const std::shared_ptr<const LevelLoadResult> level = chosen == data->number ? data->level : game_level(chosen);
    build_race_scene(scene, level.get(), *data->cars->catalogue);
  };
  engine.scenes().register_scene(std::string(kRaceScene), std::move(recipe));
}

}  // namespace vortelo
