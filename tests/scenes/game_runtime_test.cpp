// The game's one assembly: the race loaded in the background on a worker thread as the window
// does it, and the store and the log going where the runtime's options say.

#include "scenes/game_runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "progress/game.h"
#include "race/gameplay_manager.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"

namespace {

TEST(GameRuntime, TheRacePreparesOnAWorkerThreadWhileFramesRunAndThenStarts) {
  vortelo::GameRuntime game({.threaded_loads = true});
  engine::Engine& engine = game.engine();
  vortelo::choose_race(engine, 3, 2);
  const auto load = engine.scenes().load_async(vortelo::kRaceScene);
  ASSERT_NE(load, nullptr) << "the race is registered by the runtime";
  for (int i = 0; i < 20000 && !load->done(); ++i) {
    engine.frame(vortelo::kFrameSeconds);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(load->done());
  EXPECT_EQ(engine.active_scene().name(), vortelo::kRaceScene);
  ASSERT_NE(vortelo::gameplayManager::instance.get(), nullptr);
  ASSERT_NE(engine.find_with_tag("Player"), nullptr);
  // The intro runs on the loaded scene: the HUD is hidden in its first frames.
  for (int i = 0; i < 10; ++i) engine.frame(vortelo::kFrameSeconds);
  EXPECT_FALSE(vortelo::gameplayManager::instance->HUD->active_self());
}

TEST(GameRuntime, TheStoreAndTheLogAreWhereTheOptionsSay) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vortelo-runtime-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::vector<std::string> heard;
  {
    vortelo::GameRuntime game(
        {.progress_file = dir / "progress.db",
         .log_sink = [&heard](engine::LogLevel, std::string_view line) { heard.emplace_back(line); }});
    EXPECT_TRUE(game.engine().prefs().is_saving());
    game.engine().prefs().set_int("cash", 1234);
    game.engine().log().info("a line for the sink");
  }
  // The advertising bridge starts with the runtime and says so first.
  EXPECT_EQ(heard,
            (std::vector<std::string>{"==================================checkInit False", "a line for the sink"}));
  vortelo::GameRuntime again({.progress_file = dir / "progress.db"});
  EXPECT_EQ(again.engine().prefs().get_int("cash"), 1234) << "the next run reads what the last one saved";

  // Without a file the store is in memory and the log keeps its lines for the test.
  vortelo::GameRuntime test;
  EXPECT_FALSE(test.engine().prefs().is_saving());
  test.engine().log().info("kept");
  EXPECT_TRUE(test.engine().log().contains("kept"));
  fs::remove_all(dir);
}

}  // namespace
