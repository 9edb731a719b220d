#pragma once
// The interface as a stack of panels, with one owner of what is on top.
//
// A panel is a node of the interface that the player sees as one screen (a page: the main menu,
// the level map, the garage) or as one dialog over it (a modal panel: the quit question, a
// notice, the shop, the fortune wheel). Each carries a `Panel` component that says which it is,
// what Back does while it is on top, and, for a page, its family (the garage's car page and
// paint page are one family and show together).
//
// The stack follows what is shown: a panel joins it when its node comes into view and leaves it
// when the node is hidden, whichever code shows or hides it, so the last modal panel shown is
// the one on top. While a modal panel is up:
// - it takes every touch, click and focus move: nothing outside it can be reached (the input
//   asks `reachable`), and a touch beside it lands on nothing;
// - it is drawn after everything else, over a dimmed picture of what is behind it;
// - Back is its own: its `on_back` bindings run (a panel without any keeps Back to itself).
//
// One switch at a time: a panel switch that plays its exit before its second step (a delayed
// call) begins a transition; until that second step ends it, a second switch is ignored, and
// Back does nothing. A transition whose second step never comes (its scene went away) ends by
// itself a moment after it was due.

#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/system.h"
#include "engine/widgets.h"

namespace engine {

class Engine;
class GameObject;

class Panel final : public Component {
 public:
  bool modal = false;            // a dialog: dims what is behind it and takes every input while up
  bool dim = true;               // a modal panel dims the picture behind it (an advert card has its own shade)
  std::string family;            // a page's family: the pages of one family show together
  std::vector<Binding> on_back;  // run by Back while this is the top modal panel; empty: Back does nothing

 protected:
  void on_enable() override;
  void on_disable() override;
};

class PanelStack final : public EngineSystem {
 public:
  // Adds itself to the engine's systems; let it go before the engine.
  explicit PanelStack(Engine& engine);
  ~PanelStack() override;
  PanelStack(const PanelStack&) = delete;
  PanelStack& operator=(const PanelStack&) = delete;

  // The stack made for `engine`, or nullptr when it has none.
  static PanelStack* of(const Engine& engine);

  // The modal panels up, in the order they came up: the last is on top.
  std::vector<Panel*> modals() const;
  // The modal panel on top, or nullptr when none is up.
  Panel* top_modal() const;
  // Whether a touch, click or focus move may reach `object` now: no modal panel is up, or the
  // object lies within the one on top.
  bool reachable(const GameObject& object) const;
  // The families of the pages shown, in the order they were shown, each once.
  std::vector<std::string> shown_families() const;

  // Back: while a modal panel is up it takes the key, and its back bindings run; returns true.
  // Returns false when no modal panel is up, for the scene's own rules.
  bool back();

  // Begins the switch `name`, whose second step comes `seconds` of scaled time from now; false
  // (and nothing begins) while another switch is under way.
  bool begin_transition(std::string_view name, double seconds);
  // The second step of a switch has run.
  void end_transition();
  // A switch is between its start and its second step.
  bool in_transition() const;
  // The switch under way, or empty.
  std::string_view transition() const { return in_transition() ? std::string_view(transition_) : std::string_view(); }

 private:
  friend class Panel;
  void shown(Panel& panel);
  void hidden(Panel& panel);

  // How long after its second step was due a switch ends by itself.
  static constexpr double kTransitionSlack = 0.5;

  Engine& engine_;                 // whose time and scenes the stack follows
  std::vector<Handle<Panel>> up_;  // the panels shown, in the order they came into view
  std::string transition_;         // the switch under way, if any
  double transition_due_ = 0.0;    // scaled time its second step is due
  uint64_t transition_scene_ = 0;  // the scene it began in (a new scene ends it)
};

// A panel switch of `owner`: every tween plays its exit (rewinds smoothly), and the operation
// `second_step` of `owner` runs `delay` seconds of scaled time later; that step calls
// end_switch() first. Ignored, returning false, while another switch is under way (in an engine
// without a panel stack the switch always begins).
bool begin_switch(Behaviour& owner, std::string second_step, double delay);
// The second step of a switch has come: the next switch may begin.
void end_switch(const Engine& engine);
// Whether a switch is between its start and its second step.
bool switching(const Engine& engine);

}  // namespace engine
