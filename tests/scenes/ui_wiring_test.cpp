// Wiring controller fields to layout objects by table: every row filled from its object, and a
// name that does not resolve is an error naming the field and the object, in a fixture and in
// the real race scene.

#include "scenes/ui_wiring.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "scenes/json_fields.h"
#include "scenes/level_data.h"
#include "support/race_game.h"

namespace {

using engine::GameObject;
using vortelo::UiLayout;
using vortelo::wire;
using vortelo::wire_at;

struct Panel : engine::Behaviour {
  std::string_view type_name() const override { return "Panel"; }
  engine::Handle<GameObject> card;                    // a plain object
  engine::Handle<engine::Text> title;                 // a text
  std::array<engine::Handle<engine::Image>, 2> dots;  // two images
};

constexpr std::string_view kLayout = R"({"format": 1, "nodes": [
  {"name": "card", "children": [
    {"name": "cardTitle", "text": {"text": "hello"}},
    {"name": "dot1", "image": {}},
    {"name": "dot2", "image": {}}]}]})";

struct Wired {
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  UiLayout ui;
  Panel* panel = nullptr;

  Wired() {
    engine.log().capture();
    engine.scenes().register_scene("fixture", {.prepare = {}, .build = [this](engine::Scene& s, std::any&) {
                                                 scene = &s;
                                                 ui = vortelo::parse_ui_layout(kLayout, "fixture.json",
                                                                               s.create("Canvas"));
                                                 panel = &s.create("panel").add_component<Panel>();
                                               }});
    engine.scenes().load_now("fixture");
  }
};

TEST(UiWiring, FillsEveryRowFromItsObject) {
  Wired w;
  ASSERT_TRUE(w.ui.ok()) << w.ui.error();
  const vortelo::UiWiring<Panel> table = {
      wire("card", &Panel::card),
      wire("title", "cardTitle", &Panel::title),
      wire_at("dots", 0, "dot1", &Panel::dots),
      wire_at("dots", 1, "dot2", &Panel::dots),
  };
  EXPECT_EQ(vortelo::apply_wiring(table, *w.panel, w.ui, w.engine.log(), "fixture scene"), 0);
  EXPECT_EQ(w.panel->card.get(), w.ui.object("card"));
  ASSERT_TRUE(w.panel->title);
  EXPECT_EQ(w.panel->title->text, "hello");
  EXPECT_EQ(w.panel->dots[1].get(), w.ui.component<engine::Image>("dot2"));
  EXPECT_TRUE(w.engine.log().lines().empty()) << testing::PrintToString(w.engine.log().lines());
}

TEST(UiWiring, ANameThatDoesNotResolveIsAnErrorNamingTheFieldAndTheObject) {
  Wired w;
  const vortelo::UiWiring<Panel> table = {
      wire("title", "cardTitel", &Panel::title),      // misspelt
      wire_at("dots", 0, "cardTitle", &Panel::dots),  // there, but a text and no image
      wire("card", &Panel::card),
  };
  EXPECT_EQ(vortelo::apply_wiring(table, *w.panel, w.ui, w.engine.log(), "fixture scene"), 2);
  EXPECT_TRUE(
      w.engine.log().contains("fixture scene: Panel.title: the layout fixture.json has no object \"cardTitel\""))
      << testing::PrintToString(w.engine.log().lines());
  EXPECT_TRUE(w.engine.log().contains("fixture scene: Panel.dots[0]: the object \"cardTitle\" of fixture.json has no"));
  EXPECT_FALSE(w.panel->title);
  EXPECT_EQ(w.panel->card.get(), w.ui.object("card")) << "the rows that resolve are still filled";
}

// The race scene's own layout with one object renamed: the log says which field went without
// its object, and the race stops with the problem instead of running with an empty handle.
TEST(UiWiring, AMisspeltObjectInTheRaceLayoutIsReported) {
  const std::filesystem::path data = vortelo::asset_dir();
  // A folder of this process's own: other test runs on the machine may be here at the same time.
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() / ("vortelo_wiring_test_data-" + std::to_string(::getpid()));
  std::filesystem::remove_all(copy);
  std::filesystem::create_directories(copy / "ui");
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.path().filename() != "ui") std::filesystem::create_symlink(entry.path(), copy / entry.path().filename());
  }
  std::string text;
  ASSERT_TRUE(vortelo::json_fields::read_file(data / "ui" / "race.json", text, vortelo::json_fields::kLayoutFileLimit, "a layout").empty());
  const auto at = text.find("\"name\": \"loadingText\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 21, "\"name\": \"loadinText\"");
  std::ofstream(copy / "ui" / "race.json") << text;

  vortelo::set_asset_dir(copy);
  {
    test::RaceGame race(3);
    EXPECT_TRUE(race.engine.log().contains("race scene: gameplayManager.m_Text: the layout " +
                                           (copy / "ui" / "race.json").string() + " has no object \"loadingText\""))
        << testing::PrintToString(race.engine.log().lines());
    EXPECT_TRUE(race.engine.log().contains("race scene: 1 field(s) could not be wired"));
    EXPECT_NE(race.engine.active_scene().error().find("1 field(s) could not be wired"), std::string::npos);
  }
  vortelo::set_asset_dir({});
  std::filesystem::remove_all(copy);
}

}  // namespace
