// Every text of the game fits its box: the boot screen, the menu with every panel and the race
// (HUD, pause, result), in Chinese and in English, at 1280 x 720 and at 854 x 480, each text laid
// out with the real font exactly as the renderer lays it out. A text fails when its glyphs stand
// taller than its box (its last lines spill or are cut) or when a word of it is wider than the box
// and breaks inside itself. Texts that change as the game runs are checked with the longest value
// they take.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ads/lang_mgr.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui_space.h"
#include "engine/widgets.h"
#include "menu/loading_tips.h"
#include "render/text.h"
#include "render/text_metrics.h"
#include "scenes/car_catalogue.h"
#include "scenes/game_runtime.h"
#include "scenes/race_start.h"

namespace {

// The longest values of the texts the game writes while it runs (the layouts hold a short one).
using Longest = std::map<std::string, std::vector<std::string>, std::less<>>;
const Longest kLongest = {
    {"gems", {"2,147,483,647"}},  {"cash", {"2,147,483,647"}},   {"topMenuCrownText", {"63"}},
    {"MainMenuStarText", {"63"}}, {"MainMenuCrownText", {"63"}}, {"CurrentCoinsText", {"2,147,483,647"}},
    {"ghostGapText", {"−99.99", "+99.99"}}, {"replayTime", {"59:59.9"}}, {"replaySpeedLabel", {"×0.5"}},
    {"replayPauseLabel", {"▶", "Ⅱ"}}, {"ghostToggleLabel", {"开 ON", "关 OFF"}},
    {"recordsNoRaces", {"还没有跑完的比赛 NO FINISHED RACE YET", "这段回放无法播放 THIS REPLAY CANNOT BE PLAYED"}},
};

// 21 lines of `line`, as a column of the records shows one per level.
std::string column_of(const std::string& line) {
  std::string out;
  for (int i = 0; i < 21; ++i) out += (i > 0 ? "\n" : "") + line;
  return out;
}

struct Screen {
  const char* name;
  engine::Vec2 pixels;
};
const Screen kScreens[] = {{"1280x720", {1280, 720}}, {"854x480", {854, 480}}};

struct Offender {
  std::string where;  // scene, language, screen
  std::string name;   // the object
  std::string text;   // what it showed
  std::string why;    // what is wrong
};

// The texts a player can see in the active scene, with the texts they show in this language.
void check_scene(engine::Engine& engine, render::TextMetrics& metrics, const Longest& longest, const std::string& where,
                 std::vector<Offender>& out) {
  for (const Screen& screen : kScreens) {
    const engine::Vec2 canvas = engine::canvas_size_for(screen.pixels);
    const float scale = screen.pixels.y / canvas.y;
    auto walk = [&](auto& self, engine::GameObject& object) -> void {
      for (const engine::Text* text : object.get_components<engine::Text>()) {
        std::vector<std::string> values{text->text};
        if (auto it = longest.find(object.name()); it != longest.end()) values = it->second;
        for (std::string value : values) {
          if (object.get_component<vortelo::TextTranslate>() != nullptr)
            value = vortelo::LangMgr::Instance().form(value);
          if (value.empty()) continue;
          const engine::Rect box = engine::canvas_rect(object, canvas);
          const int pixel_size =
              std::max(1, static_cast<int>(std::lround(static_cast<float>(text->font_size) * scale)));
          const render::TextMetrics::Layout layout = metrics.measure(value, pixel_size, box.width * scale);
          std::ostringstream why;
          if (layout.word_split) why << "a word breaks inside itself in a box " << box.width << " wide";
          // The glyphs as drawn, with a pixel of slack for the rounding of the box's edges.
          if (layout.ink_height > box.height * scale + 1.0f) {
            if (why.tellp() > 0) why << "; ";
            why << layout.lines.size() << " line(s) " << std::lround(layout.ink_height / scale) << " high in a box "
                << box.height << " high";
          }
          if (why.tellp() > 0) out.push_back({where + " " + screen.name, object.name(), value, why.str()});
        }
      }
      for (size_t i = 0; i < object.child_count(); ++i) self(self, *object.child(i));
    };
    for (size_t i = 0; i < engine.active_scene().root_count(); ++i) walk(walk, *engine.active_scene().root(i));
  }
}

TEST(TextFit, EveryTextOfEveryScreenFitsItsBoxInBothLanguagesAndSizes) {
  std::string error;
  const std::string font = render::find_font_file(std::nullopt, error);
  if (font.empty()) GTEST_SKIP() << error;
  render::TextMetrics metrics(font);
  ASSERT_EQ(metrics.error(), "");
  std::vector<Offender> offenders;
  vortelo::LangMgr& words = vortelo::LangMgr::Instance();
  const std::string_view before = words.language();
  for (const char* language : {"cn", "en"}) {
    words.choose(language);
    for (const char* scene : {"boot", "Menu", "after"}) {
      vortelo::GameRuntime game;
      engine::Engine& engine = game.engine();
      if (std::string_view(scene) == "after") vortelo::choose_race(engine, 2, 0);
      ASSERT_TRUE(engine.scenes().load_now(scene)) << scene;
      // Every car's name in the boxes that name the car on show.
      Longest longest = kLongest;
      for (const std::string_view tip : vortelo::kLoadingTips) longest["loadingPictureTip"].push_back(words.form(tip));
      // The settings' controls: a long key name beside a game key's fixed key, the longest
      // usual keys, the wait for a key; the controller's longest button; the rumble switch.
      for (const std::string_view name : engine::Controls::kNames) {
        longest["controlKeys_" + std::string(name)] = {"Right Shift / ↑", "Backspace / Esc", words.form("请按键 PRESS KEY")};
        longest["controlPad_" + std::string(name)] = {"Start", "LS ←"};
      }
      longest["rumbleText"] = {words.form("开 ON"), words.form("关 OFF")};
      if (const auto cars = vortelo::game_car_catalogue(); cars && cars->ok()) {
        for (const vortelo::CarEntry& car : cars->catalogue->cars) {
          for (const char* box : {"carNames", "CarName"}) longest[box].push_back(words.getWord(car.name));
          // The records: the car of a level's best time, and a last race's row.
          longest["recordsCarColumn"].push_back(column_of(words.form(car.name)));
          for (int row = 0; row < 6; ++row) {
            longest["recordsRace" + std::to_string(row) + "Text"].push_back("21 · #4 · 59:59.9\n" + words.form(car.name) +
                                                                            " · 12-31 23:59");
          }
        }
      }
      longest["recordsLevelColumn"] = {column_of("21")};
      longest["recordsTimeColumn"] = longest["recordsLapColumn"] = {column_of("59:59.9")};
      longest["recordsDriftColumn"] = {column_of("2147483647")};
      check_scene(engine, metrics, longest, std::string(scene) + " " + language, offenders);
    }
  }
  words.choose(before);
  std::ostringstream list;
  for (const Offender& o : offenders) list << o.where << ": " << o.name << " \"" << o.text << "\": " << o.why << "\n";
  EXPECT_TRUE(offenders.empty()) << offenders.size() << " text(s) do not fit:\n" << list.str();
}

}  // namespace
