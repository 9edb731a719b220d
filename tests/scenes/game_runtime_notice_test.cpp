// The notice that progress is not being saved: shown with the store's reason when the game's
// store cannot save, absent while it saves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "scenes/game_runtime.h"

namespace {

std::filesystem::path fresh_folder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(SaveNotice, ShowsTheReasonWhileTheStoreCannotSaveAndNothingWhileItSaves) {
  struct Case {
    const char* what;
    bool blocked;  // progress.db is a folder: the store reads nothing and saves nothing
  };
  for (const Case& c : {Case{"a store that saves", false}, Case{"a folder named progress.db", true}}) {
    SCOPED_TRACE(c.what);
    const auto folder = fresh_folder("vortelo-save-notice");
    if (c.blocked) std::filesystem::create_directories(folder / "progress.db");
    {
      vortelo::GameRuntime runtime({.progress_file = folder / "progress.db"});
      engine::Engine& engine = runtime.engine();
      for (int i = 0; i < 40; ++i) engine.frame(1.0 / 70);
      engine::GameObject* strip = engine.find_including_hidden("saveNotice");
      ASSERT_NE(strip, nullptr);
      EXPECT_EQ(strip->active_self(), c.blocked);
      const auto* text = engine.find_including_hidden("saveNoticeText")->get_component<engine::Text>();
      if (c.blocked) {
        EXPECT_NE(text->text.find("Progress is not being saved: "), std::string::npos) << text->text;
        EXPECT_GT(text->text.size(), std::string("进度未保存 Progress is not being saved: ").size())
            << "the reason follows";
      }
    }
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
