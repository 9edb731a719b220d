#include "app/headless.h"

#include <cstdio>

#include "engine/data_dir.h"
#include "engine/engine.h"
#include "engine/pref_store.h"
#include "progress/keys.h"

namespace vortelo::app {

int run_headless(const Options& options) {
  engine::Engine engine(engine::EngineOptions{.seed = options.seed});
  const auto store_path = engine::progress_file(engine::resolve_data_dir(options.data_dir));
  engine.set_prefs(engine::PrefStore::open(store_path, engine.log()));
  engine.time().set_target_frame_rate(70);

  constexpr double kFrame = 1.0 / 70.0;
  const long frames = options.frame_limit().value_or(700);
  for (long i = 0; i < frames; ++i) engine.frame(kFrame);

  auto& prefs = engine.prefs();
  std::printf("vortelo headless: %ld frames, %.2f s of game time\n", frames, engine.time().time());
  std::printf("saved progress: %s\n", store_path.c_str());
  std::printf("cash %d, gems %d, levels %d\n", prefs.get_int(vortelo::keys::cash), prefs.get_int(vortelo::keys::gems),
              prefs.get_int(vortelo::keys::levels));
  return 0;
}

}  // namespace vortelo::app
