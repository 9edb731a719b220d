/*
 * Records panels in the order they are enabled and derives the rest from that list on demand:
 * which modal panel is on top, what input may reach, which page families show. Panels report
 * themselves through their enable and disable hooks, and each query checks their state again. A
 * separate record of name, due time and scene count lets one delayed switch run at a time;
 * begin_switch fills it and end_switch clears it.
 */
#include "engine/panels.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/tweens.h"

namespace engine {

void Panel::on_enable() {
  if (PanelStack* stack = PanelStack::of(engine())) stack->shown(*this);
}

void Panel::on_disable() {
  if (PanelStack* stack = PanelStack::of(engine())) stack->hidden(*this);
}

// ---------------------------------------------------------------------------------------------

PanelStack::PanelStack(Engine& engine) : engine_(engine) { engine.add_system(*this); }

PanelStack::~PanelStack() { engine_.remove_system(*this); }

PanelStack* PanelStack::of(const Engine& engine) { return engine.system<PanelStack>(); }

void PanelStack::shown(Panel& panel) {
  // Dropping the old entry first keeps a panel listed once and moves one shown again to the end,
  // so on top. Handles that have gone empty are swept out in the same pass.
  std::erase_if(up_, [&](const Handle<Panel>& h) { return !h || h == &panel; });
  up_.emplace_back(panel);
}

void PanelStack::hidden(Panel& panel) {
  std::erase_if(up_, [&](const Handle<Panel>& h) { return !h || h == &panel; });
}

std::vector<Panel*> PanelStack::modals() const {
  std::vector<Panel*> found;
  for (const Handle<Panel>& h : up_) {
    Panel* panel = h.get();
    if (panel != nullptr && panel->modal && panel->is_active_and_enabled()) found.push_back(panel);
  }
  return found;
}

Panel* PanelStack::top_modal() const {
  for (size_t i = up_.size(); i-- > 0;) {
    Panel* panel = up_[i].get();
    if (panel != nullptr && panel->modal && panel->is_active_and_enabled()) return panel;
  }
  return nullptr;
}

// Climbs from the object through its parents, so the top panel's own node and everything below it
// pass, while a modal panel further down the stack does not.
bool PanelStack::reachable(const GameObject& object) const {
  const Panel* top = top_modal();
  if (top == nullptr) return true;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (o == top->game_object()) return true;
  }
  return false;
}

std::vector<std::string> PanelStack::shown_families() const {
  std::vector<std::string> families;
  for (const Handle<Panel>& h : up_) {
    const Panel* panel = h.get();
    if (panel == nullptr || panel->modal || !panel->is_active_and_enabled()) continue;
    if (std::find(families.begin(), families.end(), panel->family) == families.end()) families.push_back(panel->family);
  }
  return families;
}

bool PanelStack::back() {
  Panel* top = top_modal();
  if (top == nullptr) return false;
  run_bindings(top->on_back);
  return true;
}

bool PanelStack::begin_transition(std::string_view name, double seconds) {
  if (in_transition()) {
    engine_.log().info("panel switch " + std::string(name) + " ignored: " + transition_ + " is under way");
    return false;
  }
  transition_ = name;
  transition_due_ = engine_.time().time() + seconds;
  // Kept as a count to compare later: once another scene is activated the numbers differ and the
  // switch no longer blocks others.
  transition_scene_ = engine_.scenes_activated();
  return true;
}

void PanelStack::end_transition() { transition_.clear(); }

bool PanelStack::in_transition() const {
  // With a delay of 0.3 begun at time 10.0, the step is due at 10.3 and new switches are refused
  // until 10.8, unless end_transition comes first.
  return !transition_.empty() && transition_scene_ == engine_.scenes_activated() &&
         engine_.time().time() < transition_due_ + kTransitionSlack;
}

// ---------------------------------------------------------------------------------------------

bool begin_switch(Behaviour& owner, std::string second_step, double delay) {
  // Asked before anything else, so a refused switch rewinds no tween and schedules no call. The
  // stack copies the name, which leaves second_step free to be moved below.
  if (PanelStack* stack = PanelStack::of(owner.engine()); stack && !stack->begin_transition(second_step, delay)) {
    return false;
  }
  if (Tweens* tweens = Tweens::of(owner.engine())) tweens->rewind_all(true);
  owner.invoke(std::move(second_step), delay);
  return true;
}

void end_switch(const Engine& engine) {
  if (PanelStack* stack = PanelStack::of(engine)) stack->end_transition();
}

bool switching(const Engine& engine) {
  const PanelStack* stack = PanelStack::of(engine);
  return stack != nullptr && stack->in_transition();
}

}  // namespace engine
