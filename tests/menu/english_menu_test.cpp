// The menu in English, walked through as a player would: every panel opened in turn, the wheel
// spun, a daily prize claimed, every car shown in the garage. After each step, every text on the
// screen is read as it is drawn; none may hold a Chinese character (car names, achievement names,
// prizes and the wheel's texts included).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "progress/keys.h"
#include "scenes/game_runtime.h"

namespace {

namespace keys = vortelo::keys;

// A step of the walk: a button tapped (or Back when empty), then the seconds waited.
struct Step {
  const char* tap;
  double seconds;
};
const Step kWalk[] = {
    {"garageButton", 1},
    {"Next", 0.2},
    {"Next", 0.2},
    {"Next", 0.2},
    {"Next", 0.2},
    {"Next", 0.2},
    {"Next", 0.2},
    {"Next", 0.2},
    {"Buy1", 0.6},
    {"buyConfirmNo", 0.6},
    {"Previous", 0.2},
    {"Previous", 0.2},
    {"Previous", 0.2},
    {"Previous", 0.2},
    {"Previous", 0.2},
    {"Previous", 0.2},
    {"Previous", 0.2},
    {"garagePaint", 0.8},
    {"paintBack", 0.8},
    {"garageGo", 0.8},
    {"levelsNext", 1},
    {"objective1Close", 0.8},
    {"levelsBack", 0.8},
    {"garageBack", 0.8},
    {"shopButton", 1},
    {"gemsTab", 0.5},
    {"coinsTab", 0.5},
    {"inappClose", 1},
    {"wheelButton", 1},
    {"TurnButton", 12},
    {"winPanelAccept", 2},
    {"spinnerClose", 1},
    {"dailyButton", 1},
    {"dailyClaim", 0.5},
    {"dailyPrizeClose", 1},
    {"settingsButton", 1},
    {"tabGraphics", 0.3},
    {"tabAbout", 0.3},
    {"tabControls", 0.3},
    {"rumbleSwitch", 0.3},
    {"controlRow_nitro", 0.3},
    {"settingPanelClose", 1},
    {"profileButton", 1},
    {"reportEditName", 1},
    {"closeNameButton", 1},
    {"reportClose", 1},
    {"achievementsButton", 1},
    {"achievementsClose", 1},
    {"topPlayersButton", 1},
    {"recordsClose", 1},
    {"", 0.5},
};

TEST(EnglishMenu, NoTextOnAnyPanelHoldsAChineseCharacter) {
  vortelo::LangMgr& words = vortelo::LangMgr::Instance();
  // As --language en does: the settings panel, which applies the stored choice, keeps it.
  words.choose_for_run("en");
  {
    vortelo::GameRuntime game({.seed = 8});
    engine::Engine& engine = game.engine();
    engine.prefs().set_int(keys::gems, 100);
    engine.prefs().set_int(keys::cash, 5000);
    ASSERT_TRUE(engine.scenes().load_now("Menu"));
    for (int i = 0; i < 70; ++i) engine.frame(1.0 / 70);
    std::set<std::string> chinese;  // "object: text", each once
    auto look = [&](const std::string& when) {
      auto walk = [&](auto& self, engine::GameObject& o) -> void {
        if (!o.active_in_hierarchy()) return;
        for (const engine::Text* text : o.get_components<engine::Text>()) {
          const bool translated = o.get_component<vortelo::TextTranslate>() != nullptr;
          const std::string drawn = translated ? words.form(text->text) : text->text;
          if (vortelo::has_chinese(drawn)) chinese.insert(o.name() + ": \"" + drawn + "\" (" + when + ")");
        }
        for (size_t i = 0; i < o.child_count(); ++i) self(self, *o.child(i));
      };
      for (engine::Scene* scene : {&engine.active_scene(), &engine.persistent_scene()}) {
        for (size_t i = 0; i < scene->root_count(); ++i) walk(walk, *scene->root(i));
      }
    };
    look("the main menu");
    for (const Step& step : kWalk) {
      const std::string what = *step.tap ? std::string("after ") + step.tap : "after Back";
      // The offers and the daily notice that pop up on their own are closed as a player would.
      for (int k = 0; k < 3; ++k) {
        const engine::Panel* top = game.panels().top_modal();
        if (top == nullptr ||
            (top->game_object()->name() != "popups" && top->game_object()->name() != "goDailyRewadPanel"))
          break;
        game.panels().back();
        for (int i = 0; i < 50; ++i) engine.frame(1.0 / 70);
      }
      if (*step.tap) {
        game.input().press(step.tap);
      } else {
        game.input().press_key(engine::Key::Back);
        engine.frame(1.0 / 70);
        game.input().release_key(engine::Key::Back);
      }
      for (double t = 0; t < step.seconds; t += 1.0 / 70) {
        engine.frame(1.0 / 70);
        if (static_cast<int>(t * 70) % 10 == 0) look(what);
      }
      look(what);
    }
    // The walk went where it meant to: every tap found its button and reached it.
    for (const std::string& line : engine.log().lines()) {
      EXPECT_EQ(line.find("cannot be reached"), std::string::npos) << line;
      EXPECT_EQ(line.find("no shown object"), std::string::npos) << line;
    }
    std::string list;
    for (const std::string& line : chinese) list += line + "\n";
    EXPECT_TRUE(chinese.empty()) << chinese.size() << " text(s) in Chinese:\n" << list;
  }
  words.choose_for_run("");
  words.isCn = true;
}

}  // namespace
