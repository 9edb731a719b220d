#pragma once
// A behaviour whose named operations write down that they ran: the target of the widget tests'
// bindings.

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace test {

class Probe : public engine::Behaviour {
 public:
  explicit Probe(std::vector<std::string>& journal) : journal_(journal) {}

  std::string_view type_name() const override { return "Probe"; }
  const engine::Operations& operations() const override {
    static const auto table = engine::Operations::of<Probe>({
        {"a", &Probe::a},
        {"b", &Probe::b},
        {"count", &Probe::count},
        {"hook", &Probe::hook},
    });
    return table;
  }

  void a() { journal_.push_back("a"); }
  void b() { journal_.push_back("b"); }
  void count(int n) { journal_.push_back("count " + std::to_string(n)); }
  // Runs whatever the test put in `on_hook` (a handler that rewires or hides things).
  void hook() {
    journal_.push_back("hook");
    if (on_hook) on_hook();
  }

  std::function<void()> on_hook;  // what "hook" does besides writing itself down

 private:
  std::vector<std::string>& journal_;  // shared with the test
};

}  // namespace test
