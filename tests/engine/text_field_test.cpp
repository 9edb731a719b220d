// The one-line text field as the player types into it: at a caret that the arrow keys move,
// Backspace and Delete around it, an input method's composition shown at the caret until it is
// handed over, a limit in characters; and the input that sends the typing only to the field
// that takes it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace {

using Edit = engine::Input::TextEdit;

// A field with its text and placeholder on two children, as the layouts make it.
struct FieldFixture {
  engine::Engine engine;
  engine::Input input{engine};
  engine::GameObject& object = engine.active_scene().create("InputField");
  engine::InputField& field = object.add_component<engine::InputField>();
  engine::Text& shown = object.create_child("nameText").add_component<engine::Text>();
  engine::Text& hint = object.create_child("nameHint").add_component<engine::Text>();

  FieldFixture() {
    engine.log().capture();
    field.text_component = &shown;
    field.placeholder = &hint;
    hint.text = "Enter text...";
    field.set_text("");
  }
  void frame() { engine.frame(1.0 / 70.0); }
};

TEST(TextField, EditsHappenAtTheCaretAndCountCharactersNotBytes) {
  // Each step is applied to the field as it was left by the one before.
  struct Step {
    const char* what;
    std::function<void(engine::InputField&)> apply;
    const char* text;
    size_t caret;
  };
  const std::vector<Step> steps = {
      {"type", [](engine::InputField& f) { f.insert("李龙"); }, "李龙", 2},
      {"left", [](engine::InputField& f) { f.move_caret(-1); }, "李龙", 1},
      {"type between", [](engine::InputField& f) { f.insert("小"); }, "李小龙", 2},
      {"home", [](engine::InputField& f) { f.caret_to_start(); }, "李小龙", 0},
      {"backspace at the start", [](engine::InputField& f) { f.erase_before_caret(); }, "李小龙", 0},
      {"delete", [](engine::InputField& f) { f.erase_after_caret(); }, "小龙", 0},
      {"right beyond the end", [](engine::InputField& f) { f.move_caret(5); }, "小龙", 2},
      {"delete at the end", [](engine::InputField& f) { f.erase_after_caret(); }, "小龙", 2},
      {"mixed", [](engine::InputField& f) { f.insert("é1"); }, "小龙é1", 4},
      {"backspace", [](engine::InputField& f) { f.erase_before_caret(); }, "小龙é", 3},
      {"backspace a two-byte letter", [](engine::InputField& f) { f.erase_before_caret(); }, "小龙", 2},
      {"left beyond the start", [](engine::InputField& f) { f.move_caret(-9); }, "小龙", 0},
      {"end", [](engine::InputField& f) { f.caret_to_end(); }, "小龙", 2},
  };
  FieldFixture f;
  for (const Step& step : steps) {
    step.apply(f.field);
    EXPECT_EQ(f.field.text(), step.text) << step.what;
    EXPECT_EQ(f.field.caret(), step.caret) << step.what;
    EXPECT_EQ(f.shown.text, step.text) << step.what;
  }
  EXPECT_EQ(f.field.character_count(), 2u);
}

TEST(TextField, ACompositionShowsAtTheCaretUntilTheFinishedTextComes) {
  FieldFixture f;
  f.field.insert("李龙");
  f.field.move_caret(-1);
  f.field.set_composition("xiao");
  // Shown, not typed: the saved text has no pinyin in it.
  EXPECT_EQ(f.shown.text, "李xiao龙");
  EXPECT_EQ(f.field.text(), "李龙");
  EXPECT_EQ(f.field.shown_caret_bytes(), std::string("李").size());
  EXPECT_EQ(f.field.shown_composition_end_bytes(), std::string("李xiao").size());
  f.field.insert("小");
  EXPECT_EQ(f.field.composition(), "");
  EXPECT_EQ(f.shown.text, "李小龙");
  EXPECT_EQ(f.field.caret(), 2u);

  // The placeholder stays away while a first character is being composed.
  FieldFixture empty;
  EXPECT_TRUE(empty.hint.enabled());
  empty.field.set_composition("li");
  EXPECT_FALSE(empty.hint.enabled());
  empty.field.set_composition("");
  EXPECT_TRUE(empty.hint.enabled());
}

TEST(TextField, ALimitCutsTypingByCharacters) {
  FieldFixture f;
  f.field.character_limit = 4;
  f.field.insert("李小");
  f.field.insert("龙abc");
  EXPECT_EQ(f.field.text(), "李小龙a");
  f.field.insert("z");
  EXPECT_EQ(f.field.text(), "李小龙a");
}

TEST(TextField, TheInputTypesOnlyIntoTheSelectedUsableField) {
  FieldFixture f;
  f.input.type_text("ab");
  f.frame();
  EXPECT_EQ(f.field.text(), "");
  EXPECT_FALSE(f.input.typing());

  f.input.select(&f.object);
  EXPECT_TRUE(f.input.typing());
  f.input.type_text("李");
  f.input.type_text("龙");
  f.input.edit_text(Edit::Left);
  f.input.compose_text("xiao");
  f.frame();
  EXPECT_EQ(f.shown.text, "李xiao龙");
  f.input.type_text("小");
  f.input.edit_text(Edit::End);
  f.input.erase_character();
  f.input.edit_text(Edit::Home);
  f.input.edit_text(Edit::Delete);
  f.frame();
  EXPECT_EQ(f.field.text(), "小");

  // A field made not interactable, or hidden, takes no typing.
  f.field.interactable = false;
  EXPECT_FALSE(f.input.typing());
  f.input.type_text("x");
  f.frame();
  EXPECT_EQ(f.field.text(), "小");
  f.field.interactable = true;
  f.object.set_active(false);
  EXPECT_FALSE(f.input.typing());
}

}  // namespace
