// The word table: its lookups in both languages, the translated text element, and a whole menu
// and race interface shown in English.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ads/lang_mgr.h"
#include "ads/words.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "scenes/game_runtime.h"
#include "support/race_game.h"

namespace {

using vortelo::LangMgr;

// Puts the table back as a run starts it: filled, Chinese.
struct FreshTable {
  FreshTable() {
    LangMgr::Instance().init();
    LangMgr::Instance().isCn = true;
  }
  ~FreshTable() {
    LangMgr::Instance().choose_for_run("");
    LangMgr::Instance().isCn = true;
  }
};

TEST(LangMgr, LooksUpEachKeyInTheChosenLanguage) {
  FreshTable fresh;
  LangMgr& words = LangMgr::Instance();
  struct Case {
    const char* key;
    const char* cn;
    const char* eng;
  };
  const std::vector<Case> cases = {
      {"Loading:", "加载中:", "Loading:"},
      {"商店 SHOP", "商店 SHOP", "SHOP"},
      {"关闭", "关闭", "Close"},
      {"起点镇", "起点镇", "Starting Town"},
      {"第 7 关 LEVEL 7", "第 7 关 LEVEL 7", "LEVEL 7"},
      {"no such key", "no such key", "no such key"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    words.isCn = true;
    EXPECT_EQ(words.getWord(c.key), c.cn) << c.key;
    words.isCn = false;
    EXPECT_EQ(words.getWord(c.key), c.eng) << c.key;
  }
}

// What a text element shows in English for a text the table has no entry for.
TEST(LangMgr, ATextWithBothFormsShowsItsLatinHalfInEnglish) {
  FreshTable fresh;
  LangMgr& words = LangMgr::Instance();
  struct Case {
    const char* text;
    const char* eng;
  };
  const std::vector<Case> cases = {
      {"发动机 ENGINE", "ENGINE"},
      {"选择颜色 · 免费 CHOOSE A COLOUR · FREE", "CHOOSE A COLOUR · FREE"},
      {"确认购买? BUY THIS PART?", "BUY THIS PART?"},
      {"转向 +0.5", "STEERING +0.5"},
      {"第一阶段 STAGE 1", "STAGE 1"},
      {"暂停\nPAUSED", "PAUSED"},
      {"完成！ FINISH", "FINISH"},
      {"恭喜，你赢了！ YOU WIN!", "YOU WIN!"},
      {"只有中文", "只有中文"},
      {"ENGINE 发动机", "ENGINE 发动机"},
      {"42", "42"},
  };
  for (const Case& c : cases) {
    words.isCn = false;
    EXPECT_EQ(words.form(c.text), c.eng) << c.text;
    words.isCn = true;
    EXPECT_EQ(words.form(c.text), c.text) << c.text;
  }
}

TEST(LangMgr, ASecondInitLeavesTheEntriesAsTheyAre) {
  FreshTable fresh;
  LangMgr& words = LangMgr::Instance();
  const size_t cn = words.cn.size();
  const size_t eng = words.eng.size();
  words.init();
  EXPECT_EQ(words.cn.size(), cn);
  EXPECT_EQ(words.eng.size(), eng);
  EXPECT_EQ(words.getWord("Loading:"), "加载中:");
}

TEST(LangMgr, EveryEntryHasBothFormsAndNoKeyTwice) {
  std::set<std::string_view> keys;
  for (const vortelo::Word& word : vortelo::kWords) {
    EXPECT_TRUE(keys.insert(word.key).second) << word.key;
    EXPECT_FALSE(word.cn.empty()) << word.key;
    EXPECT_FALSE(word.eng.empty()) << word.key;
    EXPECT_FALSE(vortelo::has_chinese(word.eng)) << word.key << " -> " << word.eng;
  }
}

TEST(LangMgr, ALanguageChosenForTheRunHoldsOverTheStoredOne) {
  FreshTable fresh;
  LangMgr& words = LangMgr::Instance();
  engine::Engine engine;
  engine.prefs().set_string(LangMgr::kLanguageKey, "cn");
  EXPECT_FALSE(words.choose_for_run("fr"));
  EXPECT_TRUE(words.choose_for_run("en"));
  words.apply_stored(engine.prefs());
  EXPECT_FALSE(words.isCn);
  EXPECT_TRUE(words.choose_for_run(""));
  words.apply_stored(engine.prefs());
  EXPECT_TRUE(words.isCn);
}

TEST(LangMgr, ChoosesTheStoredLanguageAndNothingElse) {
  FreshTable fresh;
  LangMgr& words = LangMgr::Instance();
  engine::Engine engine;
  struct Case {
    const char* stored;  // nullptr: nothing stored
    bool cn;
  };
  for (const Case c : {Case{nullptr, true}, Case{"en", false}, Case{"cn", true}, Case{"EN", true}, Case{"", true}}) {
    if (c.stored) {
      engine.prefs().set_string(LangMgr::kLanguageKey, c.stored);
    } else {
      engine.prefs().delete_key(LangMgr::kLanguageKey);
    }
    words.isCn = !c.cn;
    words.apply_stored(engine.prefs());
    EXPECT_EQ(words.isCn, c.cn) << (c.stored ? c.stored : "nothing");
  }
}

// A text element with the translator on it, shown for the first time.
TEST(TextTranslate, ReplacesTheTextWhenItFirstShows) {
  FreshTable fresh;
  struct Case {
    const char* text;
    const char* str;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"Loading:", "", "加载中:"},
      {"", "Loading:", "加载中:"},
      {"", "", ""},
      {"unknown", "Loading:", "unknown"},
  };
  for (const Case& c : cases) {
    engine::Engine engine;
    engine::GameObject& object = engine.active_scene().create("label");
    object.set_active(false);
    auto& text = object.add_component<engine::Text>();
    text.text = c.text;
    auto& translate = object.add_component<vortelo::TextTranslate>();
    translate.text = &text;
    translate.str = c.str;
    EXPECT_EQ(text.text, c.text) << "nothing before it shows";
    object.set_active(true);
    EXPECT_EQ(text.text, c.shown) << c.text << "/" << c.str;
    // Only the first time: a text the game writes later stays as written.
    text.text = "Loading:";
    object.set_active(false);
    object.set_active(true);
    EXPECT_EQ(text.text, "Loading:");
  }
}

// Every text of the menu's and the race's layouts that has Chinese words in it has an English
// form: in English no Chinese character is left on a shown text.
TEST(TextTranslate, TheMenuAndTheRaceHaveEveryTextInEnglish) {
  FreshTable fresh;
  // As --language en does: the settings panel, which applies the stored choice, keeps it.
  LangMgr::Instance().choose_for_run("en");
  const auto chinese_texts = [](engine::Engine& engine) {
    std::vector<std::string> left;
    for (engine::Behaviour* b : engine.behaviours()) {
      if (b->type_name() != "TextTranslate") continue;
      // Shown ones have taken their form already; the others take it as they first show.
      engine::GameObject* object = b->game_object();
      auto* text = object->get_component<engine::Text>();
      if (text == nullptr) continue;
      const std::string shown = LangMgr::Instance().form(text->text);
      if (vortelo::has_chinese(shown)) left.push_back(object->name() + ": " + shown);
      // And what those already shown show in fact.
      if (object->active_in_hierarchy() && vortelo::has_chinese(text->text))
        left.push_back(object->name() + " shows " + text->text);
    }
    return left;
  };
  {
    vortelo::GameRuntime game;
    ASSERT_TRUE(game.engine().scenes().load_now("Menu"));
    game.engine().frame(1.0 / 70);
    EXPECT_EQ(chinese_texts(game.engine()), std::vector<std::string>{});
  }
  test::RaceGame race(2);
  race.frames(2);
  EXPECT_EQ(chinese_texts(race.engine), std::vector<std::string>{});
  race.seconds(7);  // the HUD shows once the race is on
  EXPECT_EQ(chinese_texts(race.engine), std::vector<std::string>{});
}

}  // namespace
