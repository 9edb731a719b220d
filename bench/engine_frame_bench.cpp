// One engine frame with a race-sized scene: about 400 objects, 150 behaviours and 50 delayed
// calls pending, with a lookup by tag in some behaviours' updates as the controllers do.

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "progress/game.h"

namespace {

// Does a controller's typical per-frame work: a lookup, some transform math, a delayed call.
class Busy : public engine::Behaviour {
 public:
  const engine::Operations& operations() const override {
    static const auto table = engine::Operations::of<Busy>({{"tick", &Busy::tick}});
    return table;
  }
  void tick() { ++ticks_; }
  void update() override {
    if (looks_up_) benchmark::DoNotOptimize(engine().find_with_tag("Player"));
    auto& t = *transform();
    t.set_local_rotation(t.local_rotation() * engine::Quat::euler(0, 1, 0));
    benchmark::DoNotOptimize(t.position());
    if (schedules_ && ++frames_ % 70 == 0) invoke("tick", 1.0);  // about 50 pending across all
  }
  void late_update() override { benchmark::DoNotOptimize(transform()->forward()); }
  bool looks_up_ = false;   // one in ten looks an object up by tag every frame
  bool schedules_ = false;  // one in three keeps a delayed call pending
  int frames_ = 0;
  int ticks_ = 0;
};

void BM_EngineFrame_RaceSizedScene(benchmark::State& state) {
  engine::Engine engine;
  auto& scene = engine.active_scene();
  int behaviours = 0;
  for (int group = 0; group < 40; ++group) {
    auto& root = scene.create("group" + std::to_string(group));
    for (int i = 0; i < 9; ++i) {
      auto& child = root.create_child("node" + std::to_string(i));
      child.set_tag(i == 0 ? "forward" : "Untagged");
      if (behaviours < 150 && i < 4) {
        auto& busy = child.add_component<Busy>();
        busy.looks_up_ = behaviours % 10 == 0;
        busy.schedules_ = behaviours % 3 == 0;
        busy.frames_ = behaviours;  // spreads the delayed calls over the frames
        ++behaviours;
      }
    }
  }
  scene.create("player").set_tag("Player");
  for (auto _ : state) engine.frame(vortelo::kFrameSeconds);
  state.counters["objects"] = static_cast<double>(scene.object_count());
  state.counters["behaviours"] = static_cast<double>(engine.behaviour_count());
  state.counters["pending_calls"] = static_cast<double>(engine.scheduler().pending_calls());
}
BENCHMARK(BM_EngineFrame_RaceSizedScene);

}  // namespace
