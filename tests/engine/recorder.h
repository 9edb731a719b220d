#pragma once
// A behaviour that writes down every hook it receives, for tests of the frame order.

#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace test {

class Recorder : public engine::Behaviour {
 public:
  Recorder(std::vector<std::string>& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  std::string_view type_name() const override { return "Recorder"; }
  const engine::Operations& operations() const override {
    static const auto table = engine::Operations::of<Recorder>({
        {"ping", &Recorder::ping},
        {"count", &Recorder::count},
    });
    return table;
  }

  void ping() { note("ping"); }
  void count(int n) { note("count " + std::to_string(n)); }

  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void fixed_update() override { note("fixed"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }

  void note(const std::string& what) { journal_.push_back(label_ + ":" + what); }

 private:
  std::vector<std::string>& journal_;  // shared by every recorder of a test
  std::string label_;                  // names this recorder in the journal
};

}  // namespace test
