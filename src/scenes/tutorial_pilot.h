#pragma once
// The autopilot's reader of the tutorial level's hints. When the introduction panel shows, it
// taps the panel's button; when a step's focus panel shows, it takes the autopilot's hands off
// the controls, reads for a moment and taps the control the step points at (right steering,
// left steering, nitro, camera change, respawn), then gives the controls back to the autopilot.
// Every tap is a finger through the input: down in one frame, lifted in the next, so the
// control's press, release and click bindings run as in play.
//
// It must be made before the autopilot on the same car: behaviours update in the order they
// were made, so in the frame a hint comes up it lets go of the controls before the autopilot
// could press one (a press of the right steering button would release the first step by
// itself).

#include <string_view>
#include <utility>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace kit {
class Autopilot;
}

namespace vortelo {

class tutorial;

class TutorialPilot : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "TutorialPilot"; }

  engine::Handle<kit::Autopilot> autopilot;  // the driver whose hands come off the controls during a hint
  float reading_time = 0.5f;                 // real seconds it reads a panel before it taps

  // The introduction panel was dismissed by its tap.
  bool introduction_dismissed() const { return introduction_dismissed_; }
  // Steps released by its taps so far, 0..5.
  int steps_done() const { return steps_done_; }
  // It has taken the controls from the autopilot while it answers a hint.
  bool holds_controls() const { return took_controls_; }

 protected:
  void update() override;
  void on_disable() override;

 private:
  enum class Phase {
    Watching,  // no panel is being answered
    Reading,   // a panel shows; the tap comes after reading_time
    Pressing,  // the finger went down on the control in this frame's input step
    Lifting,   // the finger was lifted in this frame's input step
  };

  // The panel that asks for a tap now and the button to tap, or nulls when none shows.
  static std::pair<engine::GameObject*, engine::Button*> asking(const tutorial& tut);
  // Gives the controls back to the autopilot if it took them.
  void hand_back();

  Phase phase_ = Phase::Watching;
  engine::Handle<engine::GameObject> panel_;  // the panel being answered
  engine::Handle<engine::Button> control_;    // the button it taps for it
  bool answering_introduction_ = false;       // panel_ is the introduction panel
  float read_for_ = 0.0f;                     // real seconds spent reading panel_
  bool took_controls_ = false;                // it switched the autopilot off for the hint
  bool introduction_dismissed_ = false;       // see introduction_dismissed()
  int steps_done_ = 0;                        // see steps_done()
};

}  // namespace vortelo
