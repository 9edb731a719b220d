/*
 * Runs a five-step guided lesson with two behaviours that reach each other through their static
 * instance handles. Leaving a tagged trigger makes tutorial_triggers light that step's controls,
 * show its focus panel, dim the rest and raise its flag. While a flag is up, both update methods
 * hold time slow. The matching button operation goes through release, which hides the panel, drops
 * the flag and restores the controls. Release does not touch time itself: a later tutorial::update
 * sets it back once panel1, the flags and the pause are all out of the way.
 */
#include "rules/tutorial.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "race/gameplay_manager.h"
#include "race/shown.h"
#include "rules/race_rules_connection.h"

namespace vortelo {

engine::Handle<tutorial> tutorial::instance;
engine::Handle<tutorial_triggers> tutorial_triggers::instance;

namespace {

// Slows time to the hint's pace, but never lifts a slower time: a paused race stays paused.
void slow_to_hint(engine::Engine& engine) {
  engine::Time& time = engine.time();
  // From scale 1.0 this gives 0.04, and from 0 it stays 0. Repeating it in one frame changes
  // nothing, so both update methods can call it.
  time.set_time_scale(std::min(time.time_scale(), tutorial::kHintTimeScale));
}

bool race_paused() {
  const gameplayManager* race = gameplayManager::instance.get();
  return race != nullptr && race->isPause;
}

}  // namespace

// --- tutorial ---

const engine::Operations& tutorial::operations() const {
  static const auto table = engine::Operations::of<tutorial>({
      {"Right_side", &tutorial::Right_side},
      {"Left_side", &tutorial::Left_side},
      {"Booster", &tutorial::Booster},
      {"Cameras", &tutorial::Cameras},
      {"respawn_button", &tutorial::respawn_button},
      {"p1_off", &tutorial::p1_off},
  });
  return table;
}

// Returns copies of the handles. release and on_trigger_exit both walk this list, so a control
// left out would be neither dimmed nor given back.
std::array<engine::Handle<engine::GameObject>, 6> tutorial::controls() const {
  return {arrowRight, arrowLeft, nos, nos1, camerabtn, respawnbtn};
}

void tutorial::tint(const engine::Handle<engine::GameObject>& control, engine::Color colour) {
  if (auto* image = component_on<engine::Image>(control)) image->color = colour;
}

void tutorial::set_interactable(const engine::Handle<engine::GameObject>& control, bool interactable) {
  if (auto* button = component_on<engine::Button>(control)) button->interactable = interactable;
}

void tutorial::pulse(const engine::Handle<engine::GameObject>& control, bool on) {
  if (auto* animator = component_on<engine::Animator>(control)) animator->set_enabled(on);
}

void tutorial::start() {
  instance = this;
  connect_race_rules();
}

// Confines releases and the return to normal time to this level; elsewhere the reset would
// overwrite the slow motion of a jump in every frame.
bool tutorial::on_tutorial_level() const {
  const gameplayManager* race = gameplayManager::instance.get();
  return race != nullptr && is_shown(race->Levels[0]);
}

void tutorial::update() {
  if (is_shown(panel1)) slow_to_hint(engine());
  const tutorial_triggers* steps = tutorial_triggers::instance.get();
  // Without a step tracker nothing counts as pending.
  const bool pending = steps != nullptr && steps->any_step();
  // Normal time again, unless the race is paused: the pause holds its own time scale, and its
  // frames write no line.
  if (on_tutorial_level() && !is_shown(panel1) && !pending && !race_paused()) {
    engine().log().info("HERE IS CONTROL");
    engine().time().set_time_scale(1.0f);
  }
}

void tutorial::release(const engine::Handle<engine::GameObject>& focus,
                       std::initializer_list<const engine::Handle<engine::GameObject>*> pulsing, int step) {
  // Once rightFocus is hidden, another Right_side press, say during step 2, stops here and leaves
  // the flags and tints alone.
  if (!on_tutorial_level() || !is_shown(focus)) return;
  set_shown(focus, false);
  for (const auto* control : pulsing) pulse(*control, false);
  // A flag left up would keep both update methods holding slow motion after the panel is gone.
  if (tutorial_triggers* steps = tutorial_triggers::instance.get()) steps->clear_step(step);
  for (const auto& control : controls()) {
    tint(control, kNormal);
    set_interactable(control, true);
  }
}

void tutorial::Right_side() {
  engine().log().info("riigigggjgjjt");
  release(rightFocus, {&arrowRight}, 1);
}

void tutorial::Left_side() { release(leftFocus, {&arrowLeft}, 2); }
void tutorial::Booster() { release(boosterFocus, {&nos, &nos1}, 3); }
void tutorial::Cameras() { release(camFocus, {&camerabtn}, 4); }
void tutorial::respawn_button() { release(respawnFocus, {&respawnbtn}, 5); }

void tutorial::p1_off() { set_shown(panel1, false); }

// --- tutorial_triggers ---

const engine::Fields& tutorial_triggers::fields() const {
  static const auto table = engine::Fields::of<tutorial_triggers>({
      {"t1", &tutorial_triggers::t1},
      {"t2", &tutorial_triggers::t2},
      {"t3", &tutorial_triggers::t3},
      {"t4", &tutorial_triggers::t4},
      {"t5", &tutorial_triggers::t5},
      {"j", &tutorial_triggers::j},
  });
  return table;
}

void tutorial_triggers::start() { instance = this; }

// Leaves j alone: the sequence already moved on when the step was raised, so a release only ends
// the wait.
void tutorial_triggers::clear_step(int step) {
  switch (step) {
    case 1: t1 = false; break;
    case 2: t2 = false; break;
    case 3: t3 = false; break;
    case 4: t4 = false; break;
    case 5: t5 = false; break;
    default: break;
  }
}

void tutorial_triggers::on_trigger_exit(engine::GameObject& other) {
  tutorial* tut = tutorial::instance.get();
  // Returning before j changes means the same trigger can still raise its step later.
  if (tut == nullptr) return;
  // Step k is raised by "tutorialTrigger<k>" when the step before it is done; a trigger left
  // out of order does nothing.
  int step = 0;
  // At most one k fits: with j = 2 only "tutorialTrigger3" matches, and leaving "tutorialTrigger2"
  // again keeps step at 0.
  for (int k = 1; k <= 5; ++k) {
    if (other.compare_tag("tutorialTrigger" + std::to_string(k)) && j == k - 1) step = k;
  }
  if (step == 0) return;
  if (step == 1) engine().log().info("right triggggerrrrr");

  using Control = const engine::Handle<engine::GameObject>*;
  // Holds pointers to the tutorial's own handle members, used only within this call.
  std::vector<Control> highlighted;
  const engine::Handle<engine::GameObject>* focus = nullptr;
  switch (step) {
    case 1:
      highlighted = {&tut->arrowRight};
      focus = &tut->rightFocus;
      break;
    case 2:
      highlighted = {&tut->arrowLeft};
      focus = &tut->leftFocus;
      break;
    case 3:
      highlighted = {&tut->nos, &tut->nos1};
      focus = &tut->boosterFocus;
      break;
    case 4:
      highlighted = {&tut->camerabtn};
      focus = &tut->camFocus;
      break;
    // Step is 1 to 5 here, so this is step 5.
    default:
      highlighted = {&tut->respawnbtn};
      focus = &tut->respawnFocus;
      break;
  }
  for (Control control : highlighted) {
    tutorial::tint(*control, tutorial::kHighlight);
    tutorial::pulse(*control, true);
  }
  set_shown(*focus, true);
  // Only the new step waits; the earlier flags are cleared.
  t1 = step == 1;
  t2 = step == 2;
  t3 = step == 3;
  t4 = step == 4;
  t5 = step == 5;
  // Every other control is dimmed and cannot be used until the step is released.
  const auto all = tut->controls();
  for (const auto& control : all) {
    // Compares the objects, not the handle addresses, because controls() returned copies. In step
    // 3 both nitro buttons match and the other four are dimmed.
    const bool lit =
        std::any_of(highlighted.begin(), highlighted.end(), [&](Control c) { return c->get() == control.get(); });
    if (lit) continue;
    tutorial::tint(control, tutorial::kDimmed);
    tutorial::set_interactable(control, false);
  }
  // Step 3 stores 3, so step 4 is expected next; step 5 wraps to 0.
  j = step % 5;
  // The last step cannot run twice: its trigger goes.
  if (step == 5) engine().destroy(other);
}

void tutorial_triggers::update() {
  if (any_step()) slow_to_hint(engine());
  const gameplayManager* race = gameplayManager::instance.get();
  // Wider than race_paused: a shown pause panel counts even while isPause is false.
  const bool paused = race != nullptr && (race->isPause || is_shown(race->pausePanel));
  if (paused) {
    // One line a pause, not one a frame: a pause left standing would fill the log.
    if (!pause_logged_) engine().log().info("tutorial: the race is paused");
    slow_to_hint(engine());
  }
  // Falls back to false on the first unpaused frame, so the next pause logs again.
  pause_logged_ = paused;
}

}  // namespace vortelo
