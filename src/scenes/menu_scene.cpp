#include "scenes/menu_scene.h"

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render_settings.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "menu/cam_orbit.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "rules/scene_behaviours.h"
#include "scenes/car_catalogue.h"
#include "scenes/load_error.h"
#include "scenes/menu_parts.h"
#include "scenes/race_visuals.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"
#include "services/player_records.h"
#include "services/ui_script.h"

namespace vortelo {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr std::string_view kWho = "menu scene";

const UiWiring<MenuManager> kMenuWiring = {
    wire("menu", &MenuManager::menu),
    wire("levels", &MenuManager::levels),
    wire("store", &MenuManager::store),
    wire("store_out", &MenuManager::store_out),
    wire("paint_shop", &MenuManager::paint_shop),
    wire("quitPanel", &MenuManager::quitPanel),
    wire("videoNotAvail", &MenuManager::videoNotAvail),
    wire("goDailyRewadPanel", &MenuManager::goDailyRewadPanel),
    wire("rotating_block", &MenuManager::rotating_block),
    wire("anim1", &MenuManager::anim1),
    wire("totallLaps", &MenuManager::totallLaps),
    wire("CarName", &MenuManager::CarName),
    wire("loadingImage", &MenuManager::loadingImage),
    wire("gems", &MenuManager::gems),
    wire("cash", &MenuManager::cash),
    wire("carNames", &MenuManager::carNames),
    wire("Reward_time", &MenuManager::Reward_time),
};

const UiWiring<LevelSelection> kLevelWiring = {
    wire("levels", "mapContent", &LevelSelection::levels),
    wire("loading", &LevelSelection::loading),
    wire("selectorLevels", &LevelSelection::selectorLevels),
    wire("m_Text", "loadingText", &LevelSelection::m_Text),
};

const UiWiring<GameServicesScript> kServicesWiring = {
    wire("achievementsPanel", &GameServicesScript::achievementsPanel),
    wire("leaderboardPanel", "recordsPanel", &GameServicesScript::leaderboardPanel),
};

// The player's records, the desktop's leaderboard.
const UiWiring<PlayerRecords> kRecordsWiring = {
    wire("recordsPanel", &PlayerRecords::recordsPanel),
    wire("levelColumn", "recordsLevelColumn", &PlayerRecords::levelColumn),
    wire("timeColumn", "recordsTimeColumn", &PlayerRecords::timeColumn),
    wire("lapColumn", "recordsLapColumn", &PlayerRecords::lapColumn),
    wire("driftColumn", "recordsDriftColumn", &PlayerRecords::driftColumn),
    wire("carColumn", "recordsCarColumn", &PlayerRecords::carColumn),
    wire("noRaces", "recordsNoRaces", &PlayerRecords::noRaces),
    wire_at("raceRows", 0, "recordsRace0", &PlayerRecords::raceRows),
    wire_at("raceRows", 1, "recordsRace1", &PlayerRecords::raceRows),
    wire_at("raceRows", 2, "recordsRace2", &PlayerRecords::raceRows),
    wire_at("raceRows", 3, "recordsRace3", &PlayerRecords::raceRows),
    wire_at("raceRows", 4, "recordsRace4", &PlayerRecords::raceRows),
    wire_at("raceRows", 5, "recordsRace5", &PlayerRecords::raceRows),
    wire_at("raceTexts", 0, "recordsRace0Text", &PlayerRecords::raceTexts),
    wire_at("raceTexts", 1, "recordsRace1Text", &PlayerRecords::raceTexts),
    wire_at("raceTexts", 2, "recordsRace2Text", &PlayerRecords::raceTexts),
    wire_at("raceTexts", 3, "recordsRace3Text", &PlayerRecords::raceTexts),
    wire_at("raceTexts", 4, "recordsRace4Text", &PlayerRecords::raceTexts),
    wire_at("raceTexts", 5, "recordsRace5Text", &PlayerRecords::raceTexts),
};

// Puts an object and everything under it on the showroom's picture layer.
void on_showroom_layer(GameObject& object) {
  object.set_layer(kShowroomLayer);
  for (size_t i = 0; i < object.child_count(); ++i) on_showroom_layer(*object.child(i));
}

// One car of the showroom, named as the whole game names it, drawn with the race's model of its
// body kind: the painted body first (the paint shop's target), then its glass, lights and
// wheels, with a soft shadow on the stage.
void make_showroom_car(GameObject& cars, const CarEntry& model, engine::Log& log) {
  GameObject& car = cars.create_child(model.name);
  car.set_tag("Player");
  car.set_active(false);
  add_car_look(car, model, model.colour, log, /*steer=*/false);
  add_shadow(car, model.width * 1.15f, model.length * 1.08f);
  on_showroom_layer(car);
}

// The set from the showroom's model, on the showroom's layer: without the file the car stands
// on the bare floor, with one line in the log.
void add_set(engine::Scene& scene, GameObject& holder, const std::string& model) {
  std::string error;
  if (!add_model(holder, model, engine::Color::white(), error))
    scene.engine().log().error("menu scene: model " + model + ": " + error + "; the showroom goes without it");
  on_showroom_layer(holder);
}

// The showroom: a lit studio (a polished floor that mirrors the car, a round backdrop, a rig of
// spot lights whose beams and pools fall on the turntable), the turntable "cars" with the eight
// cars, and the camera that circles them.
void build_showroom(engine::Scene& scene, const CarCatalogue& catalogue) {
  engine::RenderSettings& look = engine::render_settings(scene);
  look.skybox = "sky_showroom";
  look.theme = "showroom";
  look.floor_reflection = 0.3f;
  GameObject& floor = scene.create("showroomFloor");
  floor.set_layer(kShowroomLayer);
  // The floor of dark polished concrete reaches the backdrop all round.
  auto& ground = floor.add_component<engine::Renderer>();
  ground.mesh = engine::MeshKind::Ground;
  ground.color = {0.2f, 0.21f, 0.24f, 1};
  GameObject& set = scene.create("showroomSet");
  add_set(scene, set, "set_showroom");
  // A spot light in every lamp of the rig, aimed at the middle of the car on the turntable.
  for (size_t i = 0; i < set.child_count(); ++i) {
    GameObject& lamp = *set.child(i);
    if (!lamp.name().starts_with("spot_")) continue;
    const Vec3 from = lamp.transform().position();
    lamp.transform().set_rotation(engine::Quat::look_rotation(Vec3{0, 0.6f, 0} - from));
    auto& light = lamp.add_component<engine::SpotLight>();
    light.color = {1.0f, 0.93f, 0.80f, 0.13f};
    light.angle = 30;
    light.beam = 0.8f;
  }

  // The truck stands on a broad loading base of its own, shown while it is on show.
  GameObject& truck_base = scene.create("base_for_truck");
  truck_base.set_active(false);
  add_set(scene, truck_base, "set_truck_base");

  GameObject& cars = scene.create("cars");
  cars.set_layer(kShowroomLayer);
  cars.add_component<Rotatewings>();
  for (const CarEntry& model : catalogue.cars) make_showroom_car(cars, model, scene.engine().log());

  GameObject& camera = scene.create("MainCamera");
  camera.set_tag("MainCamera");
  auto& lens = camera.add_component<engine::Camera>();
  lens.field_of_view = 40;
  lens.show_layer(kShowroomLayer);
  // Looking down a little at the stage from the front left.
  camera.transform().set_euler_angles({16, 215, 0});
  auto& orbit = camera.add_component<CamOrbit>();
  orbit.target = &cars;
  orbit.distanceMin = 9;
  orbit.distanceMax = 16;
  orbit.distanceInitial = 11.5f;
  orbit.yMinLimit = 4;
  orbit.yMaxLimit = 40;
}

}  // namespace

void build_menu_scene(engine::Scene& scene, const CarCatalogue& catalogue) {
  engine::Engine& engine = scene.engine();
  add_car_names_to_words(catalogue);
  build_showroom(scene, catalogue);

  GameObject& canvas = scene.create("Canvas");
  UiLayout ui = load_ui_layout(ui_layout_path("menu"), canvas);
  // Without its layout the menu has no interface at all: the problem is shown instead, and
  // scripts and headless runs stop with it, as a race does.
  if (!ui.ok()) return show_load_error(scene, std::string(kWho) + ": " + ui.error());

  // The menu controller first: its first frame (totals, the record) comes before the level
  // selection's, which opens the buttons by those totals.
  GameObject& managers = scene.create("MenuManager");
  auto& menu = managers.add_component<MenuManager>();
  menu.loadingSprites = {"loading_1", "loading_2", "loading_3", "loading_4"};
  int unwired = apply_wiring(kMenuWiring, menu, ui, engine.log(), kWho);
  auto& selection = scene.create("LevelSelection").add_component<LevelSelection>();
  unwired += apply_wiring(kLevelWiring, selection, ui, engine.log(), kWho);

  UIScript& achievements = ensure_achievements(engine);
  if (GameObject* gateway = achievements.game_object()) {
    if (auto* services = gateway->get_component<GameServicesScript>()) {
      unwired += apply_wiring(kServicesWiring, *services, ui, engine.log(), kWho);
    }
  }

  auto& records = scene.create("PlayerRecords").add_component<PlayerRecords>();
  unwired += apply_wiring(kRecordsWiring, records, ui, engine.log(), kWho);
  for (const CarEntry& car : catalogue.cars) records.carNames.push_back(car.name);

  MenuBuild parts{scene, ui, menu, catalogue};
  build_menu_garage(parts);
  build_menu_shop(parts);
  build_menu_wheel(parts);
  build_menu_daily(parts);
  build_menu_settings(parts);
  build_menu_profile(parts);
  unwired += parts.unwired;

  // The buttons name the menu's controllers, the achievements gateway, which lives on, and
  // what the parts name.
  const BindingResolver in_scene = scene_resolver(scene);
  resolve_bindings(
      ui,
      [&](std::string_view target) -> engine::Behaviour* {
        if (target == "UIScript") return &achievements;
        if (target == "GameServicesScript" && achievements.game_object()) {
          return achievements.game_object()->get_component<GameServicesScript>();
        }
        if (auto it = parts.targets.find(target); it != parts.targets.end()) return it->second;
        return in_scene(target);
      },
      engine.log());
  if (unwired > 0) {
    return show_load_error(scene, std::string(kWho) + ": " + std::to_string(unwired) +
                                      " field(s) could not be wired to " + ui.source() +
                                      ": the layout lacks objects the menu needs");
  }
}

void register_menu_scene(engine::Engine& engine) {
  engine::SceneRecipe recipe;
  recipe.prepare = [](const engine::SceneRecipe::Progress& progress, const std::any&) {
    auto cars = game_car_catalogue();
    progress(1.0f);
    return std::any(cars);
  };
  recipe.build = [](engine::Scene& scene, std::any& prepared) {
    const auto* cars = std::any_cast<std::shared_ptr<const CarCatalogueLoad>>(&prepared);
    if (cars == nullptr || !*cars) return;
    if (!(*cars)->ok()) return show_load_error(scene, std::string(kWho) + ": " + (*cars)->error);
    build_menu_scene(scene, *(*cars)->catalogue);
  };
  engine.scenes().register_scene(std::string(kMenuScene), std::move(recipe));
}

}  // namespace vortelo
