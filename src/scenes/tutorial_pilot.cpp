#include "scenes/tutorial_pilot.h"

#include <utility>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/widgets.h"
#include "kit/autopilot.h"
#include "race/shown.h"
#include "rules/tutorial.h"

namespace vortelo {

std::pair<engine::GameObject*, engine::Button*> TutorialPilot::asking(const tutorial& tut) {
  if (is_shown(tut.panel1)) return {tut.panel1.get(), tut.panel1->get_component_in_children<engine::Button>()};
  // Each step's focus panel and the control it points at; the nitro step lights both nitro
  // buttons, and one of them is enough.
  const std::pair<const engine::Handle<engine::GameObject>*, const engine::Handle<engine::GameObject>*> steps[] = {
      {&tut.rightFocus, &tut.arrowRight}, {&tut.leftFocus, &tut.arrowLeft},     {&tut.boosterFocus, &tut.nos},
      {&tut.camFocus, &tut.camerabtn},    {&tut.respawnFocus, &tut.respawnbtn},
  };
  for (const auto& [focus, control] : steps) {
    if (is_shown(*focus)) return {focus->get(), component_on<engine::Button>(*control)};
  }
  return {nullptr, nullptr};
}

void TutorialPilot::update() {
  const tutorial* tut = tutorial::instance.get();
  auto* input = engine().system<engine::Input>();
  if (tut == nullptr || input == nullptr) return;

  switch (phase_) {
    case Phase::Watching: {
      const auto [panel, button] = asking(*tut);
      if (panel == nullptr) {
        hand_back();
        return;
      }
      panel_ = panel;
      control_ = button;
      answering_introduction_ = panel == tut->panel1.get();
      read_for_ = 0.0f;
      // Hands off the controls while reading: a steering button still held, or pressed by the
      // autopilot in this frame, would answer the hint without anyone having read it.
      if (kit::Autopilot* driver = autopilot.get(); driver != nullptr && driver->enabled()) {
        driver->set_enabled(false);
        took_controls_ = true;
      }
      phase_ = Phase::Reading;
      return;
    }
    case Phase::Reading: {
      if (!is_shown(panel_)) {
        phase_ = Phase::Watching;
        return;
      }
      // Real time: the hint holds the game nearly still, the reader is not slowed down.
      read_for_ += engine().time().unscaled_delta();
      if (read_for_ < reading_time) return;
      if (engine::Button* button = control_.get()) input->hold(*button);
      phase_ = Phase::Pressing;
      return;
    }
    case Phase::Pressing: {
      if (engine::Button* button = control_.get()) input->release(*button);
      phase_ = Phase::Lifting;
      return;
    }
    case Phase::Lifting: {
      // A steering or nitro step goes with the finger coming down, the introduction and the
      // camera and respawn steps with the click as it is lifted; either way it is gone now.
      if (!is_shown(panel_)) {
        if (answering_introduction_) {
          introduction_dismissed_ = true;
        } else {
          ++steps_done_;
        }
      }
      // Still showing (the tap found the control unusable): it reads the panel again.
      phase_ = Phase::Watching;
      return;
    }
  }
}

void TutorialPilot::hand_back() {
  if (!took_controls_) return;
  took_controls_ = false;
  if (kit::Autopilot* driver = autopilot.get()) driver->set_enabled(true);
}

void TutorialPilot::on_disable() {
  // A finger still down is lifted; the autopilot is left as it is, since whoever switched this
  // reader off decides about the driver too.
  if (phase_ == Phase::Pressing) {
    if (auto* input = engine().system<engine::Input>()) {
      if (engine::Button* button = control_.get()) input->release(*button);
    }
  }
  phase_ = Phase::Watching;
  took_controls_ = false;
}

}  // namespace vortelo
