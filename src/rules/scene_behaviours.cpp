/*
 * Holds the small behaviours that move cameras, markers and props, and that choose the sky, the
 * skid material and the car model. Most of them look up what they need once, in start or awake,
 * keep a handle to it and test that handle on each frame, so a missing car leaves them still. The
 * orbiting camera and the sky instead depend on which camera or level object is shown at the time.
 * The turning and ground-following maths sits in two helpers that several behaviours share.
 */
#include "rules/scene_behaviours.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_settings.h"
#include "engine/trail_renderer.h"
#include "menu/menu_manager.h"
#include "race/gameplay_manager.h"
#include "race/lerp_camera.h"
#include "race/shown.h"

namespace vortelo {

namespace {

// Yields null when no object carries the tag; the callers store the result in a handle and test it
// before use.
engine::GameObject* player_car(const engine::Engine& engine) { return engine.find_with_tag("Player"); }

// The object turned by `degrees` about the world axis `axis` through `point`: its place goes
// round the point and its facing turns with it.
void rotate_around(engine::Transform& t, engine::Vec3 point, engine::Vec3 axis, float degrees) {
  // The offset from the point is turned and added back: half a turn about the up axis through the
  // origin takes (2, 1, 0) to (-2, 1, 0). Multiplying the turn on the left of the rotation applies
  // it about the world axis, not the object's own.
  const engine::Quat turn = engine::Quat::angle_axis(degrees, axis);
  t.set_position_and_rotation(point + turn * (t.position() - point), turn * t.rotation());
}

// Own height, pitch and roll; the ground position and the heading of `followed`.
void keep_to(engine::Transform& own, const engine::Transform& followed) {
  const engine::Vec3 at = followed.position();
  const engine::Vec3 angles = own.euler_angles();
  // An object at height 50 that follows a car at (10, 1, 20) lands at (10, 50, 20).
  own.set_position({at.x, own.position().y, at.z});
  own.set_euler_angles({angles.x, followed.euler_angles().y, angles.z});
}

}  // namespace

// --- follow ---

void follow::start() {
  player = player_car(engine());
  // The offset is measured once, in world axes, so the follower keeps its distance and side even
  // when the car turns.
  if (const engine::GameObject* car = player.get()) offset = transform()->position() - car->transform().position();
}

void follow::late_update() {
  if (const engine::GameObject* car = player.get()) transform()->set_position(car->transform().position() + offset);
}

// --- camramove ---

const engine::Fields& camramove::fields() const {
  static const auto table = engine::Fields::of<camramove>({
      {"rotationangle", &camramove::rotationangle},
  });
  return table;
}

void camramove::start() { target = player_car(engine()); }

void camramove::update() {
  const lerpCamera* start = lerpCamera::instance.get();
  const engine::GameObject* car = target.get();
  if (start == nullptr || car == nullptr) return;
  const float dt = engine().time().delta();
  const engine::Vec3 centre = car->transform().position();
  // Each test stands alone, so the turns add up if several of these cameras are shown. With a
  // rotationangle of 100 they are 8, 10 and 12 degrees a second, the second one in the opposite
  // direction.
  if (is_shown(start->l_cam1)) rotate_around(*transform(), centre, engine::Vec3::up(), rotationangle * dt * 0.08f);
  if (is_shown(start->l_cam2)) rotate_around(*transform(), centre, engine::Vec3::down(), rotationangle * dt * 0.1f);
  if (is_shown(start->l_cam3)) rotate_around(*transform(), centre, engine::Vec3::up(), rotationangle * dt * 0.12f);
}

// --- skidMaterialAssign ---

const engine::Fields& skidMaterialAssign::fields() const {
  static const auto table = engine::Fields::of<skidMaterialAssign>({
      {"skidmarkMaterial", &skidMaterialAssign::skidmarkMaterial},
  });
  return table;
}

void skidMaterialAssign::start() {
  // An object without a trail is left alone.
  if (auto* trail = game_object()->get_component<engine::TrailRenderer>()) trail->material = skidmarkMaterial;
}

// --- skyboxManager ---

int skyboxManager::sky_for_root(int root) {
  // Roots 0 to 5 give sky 1, 6 to 10 give 2, 11 to 15 give 3 and 16 to 20 give 4; -1 means no sky
  // for this root, and index 0 is never chosen.
  if (root < 0 || root > 20) return -1;
  if (root <= 5) return 1;
  if (root <= 10) return 2;
  if (root <= 15) return 3;
  return 4;
}

void skyboxManager::start() {
  const gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr) return;
  for (size_t k = 0; k < race->Levels.size(); ++k) {
    // The first level shown decides, and the search ends there even if its sky is not in the list.
    if (!is_shown(race->Levels[k])) continue;
    const int sky = sky_for_root(static_cast<int>(k));
    if (sky >= 0 && static_cast<size_t>(sky) < skyboxes.size()) {
      engine::render_settings(game_object()->scene()).skybox = skyboxes[static_cast<size_t>(sky)];
    }
    return;
  }
  // No level shown: the sky stays as it is.
}

// --- miniMap ---

void miniMap::awake() { Player = player_car(engine()); }

void miniMap::late_update() {
  const engine::GameObject* car = Player.get();
  if (car == nullptr) return;
  const engine::Vec3 at = car->transform().position();
  engine::Transform& own = *transform();
  own.set_position({at.x, own.position().y, at.z});
  // Straight down, turning with the car.
  own.set_euler_angles({90, car->transform().euler_angles().y, 0});
}

// --- moveWithPlayer, moveWithbus ---

void moveWithPlayer::awake() { player = player_car(engine()); }

void moveWithPlayer::update() {
  if (const engine::GameObject* car = player.get()) keep_to(*transform(), car->transform());
}

void moveWithbus::update() {
  if (const engine::GameObject* followed = bus.get()) keep_to(*transform(), followed->transform());
}

// --- spinning props ---

const engine::Fields& RotateWheels::fields() const {
  static const auto table = engine::Fields::of<RotateWheels>({
      {"Speed", &RotateWheels::Speed},
  });
  return table;
}

// Scaling by the frame time makes Rotation times Speed a turn per second, whatever the frame rate.
void RotateWheels::update() { transform()->rotate(Rotation * engine().time().delta() * Speed); }

void Rotatewings::update() { transform()->rotate({0, 15.0f * engine().time().delta(), 0}); }

const engine::Fields& WheelRotation::fields() const {
  static const auto table = engine::Fields::of<WheelRotation>({
      {"speed", &WheelRotation::speed},
  });
  return table;
}

// The step is taken from the frame time at start and then kept, replacing any value the scene
// gave. At 0.02 seconds, speed becomes 0.2 and each update turns the wheel by 0.2 * 700 = 140
// degrees.
void WheelRotation::start() { speed = engine().time().delta() * 10.0f; }

void WheelRotation::update() {
  // The pause writes its own time scale once; the race then holds it at another tiny value,
  // so the pause flag keeps the wheels still for as long as the pause lasts.
  const gameplayManager* race = gameplayManager::instance.get();
  if (engine().time().time_scale() == kPauseTimeScale || (race != nullptr && race->isPause)) return;
  transform()->rotate({speed * 700.0f, 0, 0});
}

// --- anim_event_function ---

const engine::Operations& anim_event_function::operations() const {
  static const auto table = engine::Operations::of<anim_event_function>({
      {"carStart", &anim_event_function::carStart},
  });
  return table;
}

// Listed as an operation so that it can be called by name; it passes the call on to the start
// camera, if there is one.
void anim_event_function::carStart() {
  if (lerpCamera* start = lerpCamera::instance.get()) start->cars_start();
}

// --- EnableChild ---

void EnableChild::awake() {
  // The menu's car counter is used directly as the child index, so the order of the models under
  // this object must match it. Without a menu the first child is used.
  const int car = MenuManager::instance ? MenuManager::instance->car_counter : 0;
  // A negative counter would turn into a huge index in the cast below.
  if (car < 0) return;
  // This only switches a model on and hides none, so the other models must already be inactive.
  if (engine::GameObject* model = game_object()->child(static_cast<size_t>(car))) model->set_active(true);
}

}  // namespace vortelo
