#pragma once
// The tutorial level (level 1): five trigger volumes along the track each stop the action in
// near slow motion and point at one on-screen control (right steering, left steering, nitro,
// camera change, respawn). The control pulses in the highlight tint, a focus panel explains
// it, the other controls are dimmed and mostly disabled; pressing the control releases the
// step and gives normal time back.
//
// `tutorial` owns the panels, the controls and their handlers; `tutorial_triggers`, on the
// player's car, raises the steps as the car leaves the triggers. Both write the time scale
// after the race controller in every frame, so a pending hint holds its slow motion; neither
// ever speeds up a paused race.

#include <array>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/widgets.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class tutorial : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "tutorial"; }
  const engine::Operations& operations() const override;

  // The one tutorial of the race scene, set on its first frame; empty once the scene is gone.
  static engine::Handle<tutorial> instance;

  // The slow motion of a hint, and the control tints.
  static constexpr float kHintTimeScale = 0.04f;
  static constexpr engine::Color kHighlight{0.3372549f, 0.8352941f, 1.0f, 1.0f};
  static constexpr engine::Color kDimmed{86.0f, 213.0f, 255.0f, 0.2f};
  static constexpr engine::Color kNormal{1.0f, 1.0f, 1.0f, 1.0f};

  engine::Handle<engine::GameObject> panel1;        // introduction panel, shown at the start
  engine::Handle<engine::GameObject> rightFocus;    // focus panel of step 1
  engine::Handle<engine::GameObject> leftFocus;     // step 2
  engine::Handle<engine::GameObject> boosterFocus;  // step 3
  engine::Handle<engine::GameObject> camFocus;      // step 4
  engine::Handle<engine::GameObject> respawnFocus;  // step 5
  engine::Handle<engine::GameObject> tutsTriggers;  // the group of the tutorial's trigger volumes
  engine::Handle<engine::GameObject> arrowRight;    // right steering button
  engine::Handle<engine::GameObject> arrowLeft;     // left steering button
  engine::Handle<engine::GameObject> nos, nos1;     // the two nitro buttons
  engine::Handle<engine::GameObject> camerabtn;     // camera-change button
  engine::Handle<engine::GameObject> respawnbtn;    // respawn button

  // Release handlers of the five steps, and the introduction panel's button.
  void Right_side();
  void Left_side();
  void Booster();
  void Cameras();
  void respawn_button();
  void p1_off();

  // The six controls, in the order arrowRight, arrowLeft, nos, nos1, camerabtn, respawnbtn.
  std::array<engine::Handle<engine::GameObject>, 6> controls() const;
  // Gives one control a tint, its button's interactable state, or its pulse.
  static void tint(const engine::Handle<engine::GameObject>& control, engine::Color colour);
  static void set_interactable(const engine::Handle<engine::GameObject>& control, bool interactable);
  static void pulse(const engine::Handle<engine::GameObject>& control, bool on);

 protected:
  void start() override;
  void update() override;

 private:
  // A release handler: only on the tutorial level while `focus` is shown. Hides it, stops the
  // pulse of `pulsing`, clears step flag `step` (1..5) and gives every control back.
  void release(const engine::Handle<engine::GameObject>& focus,
               std::initializer_list<const engine::Handle<engine::GameObject>*> pulsing, int step);
  // The tutorial level root is shown.
  bool on_tutorial_level() const;
};

class tutorial_triggers : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "tutorial_triggers"; }
  const engine::Fields& fields() const override;

  // The one step tracker (on the player's car), set on its first frame.
  static engine::Handle<tutorial_triggers> instance;

  bool t1 = false, t2 = false, t3 = false, t4 = false, t5 = false;  // step k waits for its control

  // The next step expected, 0..4.
  int next_step() const { return j; }
  // Clears the flag of step `step` (1..5).
  void clear_step(int step);
  bool any_step() const { return t1 || t2 || t3 || t4 || t5; }

  void on_trigger_exit(engine::GameObject& other) override;

 protected:
  void start() override;
  void update() override;

 private:
  int j = 0;                   // the next step expected, 0..4
  bool pause_logged_ = false;  // the current pause has had its log line
};

}  // namespace vortelo
