/*
 * Adjusts the race's picture frame by frame through four separate behaviours: one fades the touch
 * controls, one sizes and hides the opponents' badges, one moves the finish camera and one widens
 * the view during a boost. The controls and badges change their opacity by limited steps, while
 * the two camera behaviours close a share of the remaining distance each frame. The badges depend
 * on the other looks, as they read the current camera's view and the opacity of the HUD areas, so
 * controls that have faded away no longer push a badge out. The last kind of input is kept in a
 * static, so it outlives a single race.
 */
#include "scenes/race_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/fields.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/main_camera.h"

namespace vortelo {

namespace {

// Moves `value` towards `goal` by at most `step`.
float approach(float value, float goal, float step) {
  // Stops at the goal instead of passing it: 0.9 towards 1.0 by 0.2 gives 1.0, and 0.5 towards 0
  // by 0.2 gives 0.3.
  if (value < goal) return std::min(goal, value + step);
  return std::max(goal, value - step);
}

// Walks the whole subtree without testing whether a camera is on; camera_in_charge tests that at
// each call, so one switched on later can still be chosen.
void collect_cameras(engine::GameObject& object, std::vector<engine::Handle<engine::Camera>>& out) {
  for (engine::Camera* camera : object.get_components<engine::Camera>()) out.emplace_back(camera);
  for (size_t i = 0; i < object.child_count(); ++i) collect_cameras(*object.child(i), out);
}

}  // namespace

// --- TouchControlsFade ---

bool TouchControlsFade::touch_in_use = true;

const engine::Fields& TouchControlsFade::fields() const {
  static const auto table = engine::Fields::of<TouchControlsFade>({
      {"always", &TouchControlsFade::always},
      {"fade_out", &TouchControlsFade::fade_out},
      {"fade_in", &TouchControlsFade::fade_in},
      {"shown_alpha", &TouchControlsFade::shown_alpha},
  });
  return table;
}

void TouchControlsFade::start() {
  // A race starts as the last one was driven: no controls popping up for a keyboard player.
  if (engine::CanvasGroup* group = controls.get()) group->set_alpha(always || touch_in_use ? shown_alpha : 0.0f);
}

// Updates the remembered input kind, then moves the opacity one step towards it. With no new touch
// or key, or no input at all, the last kind stands and a fade under way goes on.
void TouchControlsFade::update() {
  if (const engine::Input* input = engine::Input::of(engine())) {
    bool touched = false;
    // Only a touch that begins counts, so a finger left resting on the screen does not bring the
    // controls back after a key press. A touch and a key in the same frame count as touch.
    for (const engine::Touch& touch : input->touches()) touched = touched || touch.phase == engine::TouchPhase::Began;
    bool keyed = false;
    for (size_t k = 0; k < engine::kKeyCount; ++k) keyed = keyed || input->key_down(static_cast<engine::Key>(k));
    if (touched)
      touch_in_use = true;
    else if (keyed)
      touch_in_use = false;
  }
  engine::CanvasGroup* group = controls.get();
  if (group == nullptr) return;
  const bool shown = always || touch_in_use;
  // Real time, so the controls come back at a touch while the race is paused too.
  const float dt = engine().time().unscaled_delta();
  const float seconds = shown ? fade_in : fade_out;
  // The step is scaled by shown_alpha so that a full fade lasts `seconds` whatever that opacity
  // is: 0.8 shown, 0.8 seconds and a frame of 0.1 give steps of 0.1, eight in all. A duration of
  // zero gives a step of 1, which covers the range at once.
  group->set_alpha(
      approach(group->alpha(), shown ? shown_alpha : 0.0f, seconds > 0.0f ? shown_alpha * dt / seconds : 1.0f));
}

// --- PositionBadges ---

const engine::Fields& PositionBadges::fields() const {
  static const auto table = engine::Fields::of<PositionBadges>({
      {"screen_height", &PositionBadges::screen_height},
      {"nearest", &PositionBadges::nearest},
  });
  return table;
}

// Skips cameras that are gone, off or limited to a viewport. On equal depth the earlier in the
// list wins, and null comes back when none is left.
engine::Camera* PositionBadges::camera_in_charge(const std::vector<engine::Handle<engine::Camera>>& cameras) {
  engine::Camera* best = nullptr;
  for (const auto& handle : cameras) {
    engine::Camera* camera = handle.get();
    if (camera == nullptr || !camera->is_active_and_enabled() || camera->viewport) continue;
    if (best == nullptr || camera->depth > best->depth) best = camera;
  }
  return best;
}

void PositionBadges::start() {
  // Gathered once, so a camera created after this start is not considered.
  engine::Scene& own = game_object()->scene();
  for (size_t i = 0; i < own.root_count(); ++i) collect_cameras(*own.root(i), cameras_);
}

// For each badge, takes the point over the car's roof into the camera's space, works out the size
// that keeps it constant on screen, tests its box against the HUD and then sets opacity, scale and
// height.
void PositionBadges::late_update() {
  const engine::Camera* camera = camera_in_charge(cameras_);
  const engine::Input* input = engine::Input::of(engine());
  const engine::Vec2 screen = input ? input->screen_size() : engine::Vec2{1280.0f, 720.0f};
  const engine::Vec2 canvas = engine::canvas_size_for(screen);
  bool covered = false;  // one of the race's panels is up
  for (const auto& panel : panels) covered = covered || (panel && panel->active_in_hierarchy());
  if (const engine::PanelStack* stack = engine::PanelStack::of(engine())) covered = covered || stack->top_modal();
  const float dt = engine().time().unscaled_delta();
  // Where the HUD's shown areas lie on the canvas this frame: worked out once, for the first badge
  // in front of the camera that needs them.
  bool rects_known = false;
  auto hud_rects = [&]() -> const std::vector<engine::Rect>& {
    if (rects_known) return hud_rects_;
    rects_known = true;
    hud_rects_.clear();
    for (const auto& area : hud_areas) {
      const engine::GameObject* shown = area.get();
      // An area faded to nearly nothing does not keep badges off, though its object is still
      // active.
      if (shown == nullptr || !shown->active_in_hierarchy() || engine::group_alpha(*shown) < 0.05f) continue;
      hud_rects_.push_back(engine::canvas_rect(*shown, canvas));
    }
    return hud_rects_;
  };

  for (Badge& badge : badges) {
    engine::GameObject* object = badge.object.get();
    if (object == nullptr) continue;
    auto* look = object->get_component<engine::Renderer>();
    if (look == nullptr) continue;
    bool wanted = !covered && camera != nullptr && camera->game_object() != nullptr;
    float side = 1.0f;  // metres across, for the share of the screen asked for
    if (wanted) {
      const engine::Transform& eye = camera->game_object()->transform();
      const engine::GameObject* car = object->parent();
      const engine::Vec3 roof = (car ? car->transform().position() : object->transform().position()) +
                                engine::Vec3{0.0f, badge.roof, 0.0f};
      // In the camera's own axes z is the depth in front of it, which both the size and the screen
      // position divide or multiply by.
      const engine::Vec3 local = eye.rotation().inverse() * (roof - eye.position());
      // Half the height of the view one metre ahead: about 0.577 at 60 degrees. The clamp keeps
      // the tangent positive and finite.
      const float half_height = std::tan(std::clamp(camera->field_of_view, 1.0f, 179.0f) * 0.5f * engine::kDegToRad);
      // Besides hiding badges close by or behind, this keeps the divisions by local.z below away
      // from zero, as long as `nearest` is above zero.
      if (local.z < nearest) {
        wanted = false;
      } else {
        // At 60 degrees and 20 metres the view is about 23.1 metres high, so a share of 0.05 makes
        // the badge about 1.15 metres across; at 40 metres it is twice that and looks the same.
        side = screen_height * 2.0f * half_height * local.z;
        // Where it shows on the canvas, and whether it would lie over the HUD there.
        const float aspect = canvas.y > 0.0f ? canvas.x / canvas.y : 1.0f;
        // Turns the -1 to 1 range across the view into 0 to the canvas width, so a car straight
        // ahead lands at half the width.
        const float cx = (local.x / (local.z * half_height * aspect) + 1.0f) * 0.5f * canvas.x;
        // Its middle half a side over the roof.
        const float cy = ((local.y + side * 0.6f) / (local.z * half_height) + 1.0f) * 0.5f * canvas.y;
        const float half = screen_height * canvas.y * 0.5f;
        const engine::Rect box{cx - half, cy - half, 2.0f * half, 2.0f * half};
        for (const engine::Rect& r : hud_rects()) {
          // A quarter of the badge's side is kept free around each area: on a canvas 720 high the
          // side is 36 and the margin 9.
          const float margin = half * 0.5f;
          if (box.x < r.x + r.width + margin && r.x < box.x + box.width + margin && box.y < r.y + r.height + margin &&
              r.y < box.y + box.height + margin) {
            wanted = false;
            break;
          }
        }
      }
    }
    // A badge that must go goes at once; one that comes back fades in.
    badge.alpha = wanted ? approach(badge.alpha, 1.0f, dt * 6.0f) : 0.0f;
    look->color.a = badge.alpha;
    // A badge refused for being too near keeps the side of 1, which does not show as its opacity
    // is 0.
    object->transform().set_local_scale({side, side, side});
    // The lift of 0.6 of a side has to match the one used for cy, or the HUD test would look at
    // another place than the badge's.
    object->transform().set_local_position({0.0f, badge.roof + side * 0.6f, 0.0f});
  }
}

// --- FinishCameraMove ---

const engine::Fields& FinishCameraMove::fields() const {
  static const auto table = engine::Fields::of<FinishCameraMove>({
      {"closest", &FinishCameraMove::closest},
      {"height", &FinishCameraMove::height},
      {"rate", &FinishCameraMove::rate},
      {"swing", &FinishCameraMove::swing},
  });
  return table;
}

// A car already set is kept; the tag is searched only when the handle is empty.
void FinishCameraMove::on_enable() {
  if (!car) car = engine().find_with_tag("Player");
}

// Keeps no state of its own between frames: distance, height and direction are read back from the
// camera's position, so the move starts from wherever the camera stands.
void FinishCameraMove::late_update() {
  const engine::GameObject* followed = car.get();
  if (followed == nullptr) return;
  const float dt = engine().time().delta();
  engine::Transform& own = *transform();
  // Looking a little over the car, so that it stands below the middle of the picture, under the
  // finish banner.
  const engine::Vec3 aim = followed->transform().position() + engine::Vec3{0.0f, 2.0f, 0.0f};
  engine::Vec3 away = own.position() - aim;
  const float rise = away.y;
  // With the height taken out, the distance and the swing are measured on the ground plane and the
  // height eases on its own.
  away.y = 0.0f;
  float across = away.length();
  // Almost straight above the car there is no usable direction to swing or close in along, so the
  // camera stays as it is.
  if (across < 0.1f) return;
  // Capped at 1 so a long frame lands on the goal instead of passing it. A frame of 0.1 seconds at
  // rate 1.1 gives 0.11, which takes a distance of 19 to 17.9 with the goal at 9.
  const float share = std::min(1.0f, dt * rate);
  across += (closest - across) * share;
  const engine::Vec3 round = engine::Quat::euler(0.0f, swing * dt, 0.0f) * away.normalized();
  // The height is counted from the aim point, so 2.6 ends 4.6 metres over the car's origin.
  const engine::Vec3 at = aim + round * across + engine::Vec3{0.0f, rise + (height - rise) * share, 0.0f};
  own.set_position_and_rotation(at, engine::Quat::look_rotation(aim - at));
}

// --- BoostView ---

const engine::Fields& BoostView::fields() const {
  static const auto table = engine::Fields::of<BoostView>({
      {"normal", &BoostView::normal},
      {"boost", &BoostView::boost},
      {"rate", &BoostView::rate},
  });
  return table;
}

// Follows the blur's switch directly, with no timer: the view turns back towards normal as soon as
// the blur goes off, even halfway through widening. Camera and MainCamera have to sit on this same
// object, or nothing happens.
void BoostView::late_update() {
  auto* camera = game_object()->get_component<engine::Camera>();
  const auto* main = game_object()->get_component<kit::MainCamera>();
  if (camera == nullptr || main == nullptr) return;
  const float goal = main->radial_blur.enabled ? boost : normal;
  const float dt = engine().time().delta();
  // At rate 5 a frame of 0.02 seconds closes a tenth of the gap: 60 goes to 60.8, then 61.52, on
  // the way to 68.
  camera->field_of_view += (goal - camera->field_of_view) * std::min(1.0f, dt * rate);
}

}  // namespace vortelo
