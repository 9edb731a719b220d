/*
 * Checks the loader that turns a JSON layout into a tree of UI objects under a canvas, first with
 * small texts held in the code and then with the race's real layout. Each test builds a new engine
 * and canvas, parses a layout onto that canvas and reads the result back by node name. Bindings
 * come out of the parse with no target, so tests that press, slide or animate must call
 * resolve_bindings first. A probe records the operations that run in a journal, and the log holds
 * a line for each binding that could not be resolved. The race tests compare the real file with
 * tables of nodes, flags and bindings, then measure its rectangles on several canvas sizes.
 */
#include "scenes/ui_layout.h"
#include "services/screenshot_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/probe.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/tweens.h"
#include "engine/ui_space.h"
#include "engine/widgets.h"
#include "kit/hold_button.h"
#include "kit/pedal_button.h"
#include "race/gameplay_manager.h"
#include "race/lerp_camera.h"
#include "scenes/race_replay.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// A small layout with one of everything the loader knows.
constexpr std::string_view kSmall = R"({
  "format": 1,
  "nodes": [
    {"name": "Panel", "tag": "panels", "active": false, "layer": 5,
     "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "position": [0, -20], "size": [400, 300]},
     "image": {"sprite": "panel", "color": [0.1, 0.2, 0.3, 0.8]},
     "tweens": [{"kind": "slide", "from": [0, 300], "duration": 0.4, "ease": "out_back"},
                {"kind": "fade", "from": 0.2, "delay": 0.1}],
     "children": [
       {"name": "Title", "rect": {"anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1], "size": [0, 40]},
        "text": {"text": "暂停 PAUSED", "size": 30, "color": [1, 0.7, 0], "align": "upper_left"}},
       {"name": "Bar", "tag": "boostReduce", "rect": {"anchor": [0, 0], "size": [200, 20]},
        "image": {"fill": "horizontal", "amount": 0.25}},
       {"name": "Badge", "raw_image": {"texture": "pos1", "raycast": false}},
       {"name": "Go", "rect": {"anchor": [0.5, 0], "position": [0, 40], "size": [120, 60]},
        "image": {"sprite": "button"},
        "button": {"interactable": false,
                   "on_click": [{"target": "probe", "op": "a"}, {"target": "probe", "op": "count", "arg": 7}],
                   "on_press": [{"target": "probe", "op": "b"}]},
        "children": [{"name": "GoLabel", "text": {"text": "Go"}}]}
     ]},
    {"name": "Nitro", "hold_button": {"key": "nitro"}, "scale": [2, 3],
     "animator": {"enabled": false, "unscaled": true, "speed": 2,
                  "states": [{"name": "pulse", "length": 0.5, "loop": true},
                             {"name": "lit", "events": [{"time": 0, "target": "probe", "op": "count", "arg": 3}]}]}},
    {"name": "Gas", "pedal_button": {"press_rate": 8}},
    {"name": "Volume", "slider": {"min": 0, "max": 10, "value": 4, "whole_numbers": true,
                                  "on_value_changed": [{"target": "probe", "op": "a"}]}}
  ]
})";

// The order of the members matters, as C++ initialises them in the order they are declared: input
// and tweens take the engine, and the probe takes a reference to the journal, so each must come
// after what it uses. The canvas is the parent every test parses into, and probeHolder stands
// beside it, so it never counts among the canvas's children.
struct Fixture {
  engine::Engine engine;
  engine::Input input{engine};
  engine::Tweens tweens{engine};
  GameObject* canvas = &engine.active_scene().create("Canvas");
  std::vector<std::string> journal;
  GameObject* probe_object = &engine.active_scene().create("probeHolder");
  test::Probe* probe = &probe_object->add_component<test::Probe>(journal);

  // Capturing starts before any test code runs, so a test that reads lines() sees what was logged
  // from its first parse on.
  Fixture() { engine.log().capture(); }
  vortelo::BindingResolver resolver() {
    // Only the name "probe" resolves; any other target gives null, which resolve_bindings counts
    // and logs as unresolved. The lambda captures this, so it must not outlive the fixture it came
    // from.
    return [this](std::string_view name) -> engine::Behaviour* { return name == "probe" ? probe : nullptr; };
  }
  // Each frame is 1/70 s, so the frame counts in the tests turn into seconds by dividing by 70: 63
  // frames are 0.9 s and 73 are about 1.04 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 70.0);
  }
};

// Reads every part of kSmall back after a parse without resolving bindings or running a frame, so
// all values here are what the loader itself sets, including the defaults for fields the text
// leaves out.
TEST(UiLayout, ASmallLayoutBuildsItsTreeComponentsAndFlags) {
  Fixture f;
  const vortelo::UiLayout layout = vortelo::parse_ui_layout(kSmall, "small.json", *f.canvas);
  ASSERT_TRUE(layout.ok()) << layout.error();

  // The tree: top-level nodes in order under the parent, children in order under their node.
  ASSERT_EQ(f.canvas->child_count(), 4u);
  // Safe to take by reference only because the child count was asserted just before; a failed
  // ASSERT leaves the test.
  GameObject& panel = *f.canvas->child(0);
  EXPECT_EQ(panel.name(), "Panel");
  EXPECT_EQ(f.canvas->child(3)->name(), "Volume");
  ASSERT_EQ(panel.child_count(), 4u);
  EXPECT_EQ(panel.child(3)->name(), "Go");
  EXPECT_EQ(panel.child(3)->child(0)->name(), "GoLabel");
  // The roots are the top-level nodes in file order: Panel, Nitro, Gas and Volume. Nested nodes
  // such as Go are reached through objects() or object().
  EXPECT_EQ(layout.roots(),
            (std::vector<GameObject*>{&panel, f.canvas->child(1), f.canvas->child(2), f.canvas->child(3)}));
  const auto objects = layout.objects();
  // Nine named nodes at all depths: Panel, Title, Bar, Badge, Go, GoLabel, Nitro, Gas and Volume.
  // The map is flat, so GoLabel is found by its bare name although it sits two levels down.
  EXPECT_EQ(objects.size(), 9u);
  EXPECT_EQ(objects.at("GoLabel"), panel.child(3)->child(0));
  // An unknown name gives null and not an error, so a test that misspells a node gets a null
  // pointer back.
  EXPECT_EQ(layout.object("Nope"), nullptr);

  // Flags: the panel and so its subtree start hidden; its children are shown by themselves.
  EXPECT_FALSE(panel.active_self());
  // The two flags differ on purpose: Title is active itself but not in the hierarchy, because its
  // parent Panel is off. Showing Panel is then enough to show Title.
  EXPECT_TRUE(layout.object("Title")->active_self());
  EXPECT_FALSE(layout.object("Title")->active_in_hierarchy());
  EXPECT_EQ(panel.tag(), "panels");
  EXPECT_EQ(panel.layer(), 5);
  EXPECT_EQ(layout.object("Bar")->tag(), "boostReduce");
  // Title has no "tag" in the text, so this is the default tag.
  EXPECT_EQ(layout.object("Title")->tag(), "Untagged");

  // Rectangles: fixed anchors, stretched anchors, and a node without "rect" covering its parent.
  const auto* rt = panel.get_component<engine::RectTransform>();
  ASSERT_NE(rt, nullptr);
  // A single "anchor" in the file fills both anchor_min and anchor_max, which makes a rectangle of
  // fixed size. Stretching needs the two given separately, as Title does.
  EXPECT_EQ(rt->anchor_min, (Vec2{0.5f, 1.0f}));
  EXPECT_EQ(rt->anchor_max, (Vec2{0.5f, 1.0f}));
  EXPECT_EQ(rt->pivot, (Vec2{0.5f, 1.0f}));
  EXPECT_EQ(rt->anchored_position, (Vec2{0.0f, -20.0f}));
  EXPECT_EQ(rt->size_delta, (Vec2{400.0f, 300.0f}));
  // On the default canvas of 1280 x 720 the anchor (0.5, 1) is the point (640, 720). The position
  // (0, -20) moves the pivot to (640, 700), and the pivot (0.5, 1) is the middle of the top edge,
  // so x = 640 - 200 = 440 and y = 700 - 300 = 400.
  EXPECT_EQ(engine::canvas_rect(panel), (engine::Rect{440, 400, 400, 300}));
  // Title's anchors span the panel's whole width at its top, so its size is added to that span:
  // width 400 + 0 = 400 and height 0 + 40 = 40. It hangs from the panel's top at 700, which puts
  // its lower edge at 660.
  EXPECT_EQ(engine::canvas_rect(*layout.object("Title")), (engine::Rect{440, 660, 400, 40}));
  EXPECT_EQ(engine::canvas_rect(*layout.object("Badge")), engine::canvas_rect(panel));
  // The two scale numbers differ (2 and 3), so reading y shows that they are not swapped or
  // applied as one.
  EXPECT_EQ(layout.object("Nitro")->transform().local_scale().y, 3.0f);

  // Components and their values.
  const auto* image = layout.component<engine::Image>("Panel");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite, "panel");
  EXPECT_EQ(image->color, (engine::Color{0.1f, 0.2f, 0.3f, 0.8f}));
  const auto* bar = layout.component<engine::Image>("Bar");
  EXPECT_EQ(bar->fill_method, engine::FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.25f);
  // Bar names no colour, so its image keeps white, which leaves a picture untinted.
  EXPECT_EQ(bar->color, engine::Color::white());
  const auto* title = layout.component<engine::Text>("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "暂停 PAUSED");
  EXPECT_EQ(title->font_size, 30);
  EXPECT_EQ(title->color, (engine::Color{1.0f, 0.7f, 0.0f, 1.0f}));
  EXPECT_EQ(title->alignment, engine::TextAlignment::UpperLeft);
  EXPECT_FALSE(title->raycast_target) << "texts catch no touches unless asked";
  // GoLabel gives only its text, so it shows the default alignment; Title above names its own.
  EXPECT_EQ(layout.component<engine::Text>("GoLabel")->alignment, engine::TextAlignment::MiddleCenter);
  const auto* badge = layout.component<engine::RawImage>("Badge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->texture, "pos1");
  EXPECT_FALSE(badge->raycast_target);
  const auto* go = layout.component<engine::Button>("Go");
  ASSERT_NE(go, nullptr);
  EXPECT_FALSE(go->interactable);
  // Both clicks are kept in the order of the file. The order counts, as the next test expects them
  // to run one after the other in that order.
  EXPECT_EQ(go->on_click.size(), 2u);
  EXPECT_EQ(go->on_click[1].operation, "count");
  EXPECT_EQ(go->on_click[1].argument, 7);
  EXPECT_EQ(go->on_press.size(), 1u);
  EXPECT_FALSE(go->on_click[0].target) << "no target until the bindings are resolved";
  // One Tween component is added for each entry of "tweens", in file order, so index 0 is the
  // slide and index 1 the fade.
  EXPECT_EQ(panel.get_components<engine::Tween>().size(), 2u);
  EXPECT_EQ(panel.get_components<engine::Tween>()[0]->settings.to_position, (Vec2{0, -20}))
      << "a slide ends at the rect's place";
  EXPECT_FLOAT_EQ(panel.get_components<engine::Tween>()[1]->settings.from_alpha, 0.2f);

  auto* nitro = layout.component<kit::HoldButton>("Nitro");
  ASSERT_NE(nitro, nullptr);
  EXPECT_EQ(nitro->key, engine::Key::Nitro);
  EXPECT_NE(layout.component<engine::Button>("Nitro"), nullptr) << "a hold button gets the button it follows";
  EXPECT_EQ(layout.component<kit::PedalButton>("Nitro"), nullptr);
  const auto* gas = layout.component<kit::PedalButton>("Gas");
  ASSERT_NE(gas, nullptr);
  // Gas sets only "press_rate", so the key read here comes from the pedal's own default and must
  // survive the load.
  EXPECT_EQ(gas->key, engine::Key::Gas) << "a pedal keeps its own key unless the file names one";
  EXPECT_FLOAT_EQ(gas->press_rate, 8.0f);
  const auto* animator = layout.component<engine::Animator>("Nitro");
  ASSERT_NE(animator, nullptr);
  // "enabled": false keeps the animator from running its states until something switches it on;
  // the binding test has to do so before it can play "lit".
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(animator->use_unscaled_time);
  EXPECT_FLOAT_EQ(animator->speed, 2.0f);
  const auto* volume = layout.component<engine::Slider>("Volume");
  ASSERT_NE(volume, nullptr);
  // The range has to be in place for the value: 4 lies within 0 to 10, and a value outside the
  // range is refused by the loader, as the malformed cases show.
  EXPECT_FLOAT_EQ(volume->max_value(), 10.0f);
  EXPECT_FLOAT_EQ(volume->value(), 4.0f);
  EXPECT_TRUE(volume->whole_numbers());

  // The target names are listed without repeats: every binding in kSmall names the probe, so the
  // list has one entry although there are several bindings.
  EXPECT_EQ(layout.binding_targets(), (std::vector<std::string>{"probe"}));
  // Five bindings: two clicks and one press on Go, the event of Nitro's "lit" state, and the value
  // change of Volume.
  EXPECT_EQ(layout.bindings().size(), 5u);
  // A binding's node is its full path from the top of the file, with slashes, not the bare name
  // that object() takes. Log lines and the race's binding table use the same path.
  EXPECT_EQ(layout.bindings()[0].node, "Panel/Go");
}

// Shows that a resolved binding reaches its target from three kinds of source: a button, a slider
// and an animation event. Each part leaves its trace in the journal, which is cleared in between
// so the expected lists stay exact.
TEST(UiLayout, ResolvedBindingsRunTheNamedOperations) {
  Fixture f;
  // Not const, unlike the layout of the test before: resolving writes the targets into it.
  vortelo::UiLayout layout = vortelo::parse_ui_layout(kSmall, "small.json", *f.canvas);
  ASSERT_TRUE(layout.ok()) << layout.error();
  // The result is the number of bindings that could not be resolved, so 0 means that every one
  // found both its target and its operation.
  EXPECT_EQ(vortelo::resolve_bindings(layout, f.resolver(), f.engine.log()), 0);
  // gtest evaluates the streamed message only when the check fails, and then the list has at least
  // one line, so front() is never called on an empty list.
  EXPECT_TRUE(f.engine.log().lines().empty()) << f.engine.log().lines().front();

  // The file starts Go under a hidden panel and with "interactable": false. Both are undone here
  // so that the press acts on a button a player could use.
  layout.object("Panel")->set_active(true);
  auto* go = layout.component<engine::Button>("Go");
  go->interactable = true;
  // One call covers the whole tap: the journal afterwards holds the on_press operation as well as
  // both on_click ones.
  f.input.press(*go);
  f.frames(1);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"b", "a", "count 7"})) << "press first, then the clicks in order";

  f.journal.clear();
  // The value moves from 4 to 6, inside the range of 0 to 10. The change is reported during the
  // call itself: no frame runs before the journal is read.
  layout.component<engine::Slider>("Volume")->set_value(6);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"a"}));

  // An animation event reaches its target too, although the animator declared it before the
  // target was known.
  f.journal.clear();
  auto* animator = layout.component<engine::Animator>("Nitro");
  // The layout starts this animator disabled, so it must be enabled before the state is played.
  // The event of "lit" is at time 0, which is why a single frame is enough to reach it.
  animator->set_enabled(true);
  ASSERT_TRUE(animator->play("lit"));
  f.frames(1);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"count 3"}));
}

// Covers both ways a binding's target name can match. lerpCamera sits on an object called "intro",
// so only its class can match; the probe is found under its object's name, "probeHolder". A name
// that matches neither gives null.
TEST(UiLayout, TheSceneResolverFindsControllersByClassOrObjectName) {
  Fixture f;
  GameObject& hidden = f.engine.active_scene().create("controllers");
  // Hidden before the children are added, so both controllers are inactive in the hierarchy and
  // would be missed by a search of active objects only.
  hidden.set_active(false);
  auto& manager = hidden.create_child("gameplayManager").add_component<vortelo::gameplayManager>();
  auto& intro = hidden.create_child("intro").add_component<vortelo::lerpCamera>();
  const vortelo::BindingResolver resolve = vortelo::scene_resolver(f.engine.active_scene());
  EXPECT_EQ(resolve("gameplayManager"), &manager) << "hidden objects count: panels' controllers may start hidden";
  EXPECT_EQ(resolve("lerpCamera"), &intro) << "by class, wherever it sits";
  EXPECT_EQ(resolve("probeHolder"), f.probe) << "by the name of the object carrying it";
  EXPECT_EQ(resolve("tutorial"), nullptr);
}

// Takes the two ways a binding can fail: Left's press names a target the resolver does not know,
// and Skip's click names a known target without that operation. Left's release is valid, which
// shows that one bad binding on a button does not stop the others.
TEST(UiLayout, EachUnresolvedBindingIsOneLogLineAndDoesNothing) {
  Fixture f;
  vortelo::UiLayout layout = vortelo::parse_ui_layout(R"({"format": 1, "nodes": [
    {"name": "Controls", "children": [
      {"name": "Left", "image": {}, "button": {"on_press": [{"target": "GamePlayController", "op": "steeringleftdown"}],
                                               "on_release": [{"target": "probe", "op": "a"}]}},
      {"name": "Skip", "image": {}, "button": {"on_click": [{"target": "probe", "op": "skip"}]}}]}]})",
                                                      "data/ui/test.json", *f.canvas);
  ASSERT_TRUE(layout.ok()) << layout.error();
  // Two of the three bindings fail; a failure is counted and logged, and the layout stays usable.
  EXPECT_EQ(vortelo::resolve_bindings(layout, f.resolver(), f.engine.log()), 2);
  const std::vector<std::string> lines = f.engine.log().lines();
  // Asserted, not just expected, because the checks below index into the list.
  ASSERT_EQ(lines.size(), 2u);
  // A line gives the file, the node's path, the event, and then the reason. With the target
  // missing, the operation is named as the thing that does nothing.
  EXPECT_EQ(lines[0],
            "data/ui/test.json: Controls/Left: on_press: target 'GamePlayController' is not in the scene; "
            "'steeringleftdown' does nothing");
  // Here the target was found, so the line also names its class in brackets, which tells a wrong
  // operation from a wrong target.
  EXPECT_EQ(lines[1],
            "data/ui/test.json: Controls/Skip: on_click: target 'probe' (Probe) has no operation 'skip'; "
            "the binding does nothing");

  // Cleared so that the last check sees only what the presses log, not the two lines from
  // resolving.
  f.engine.log().clear();
  f.input.press(*layout.component<engine::Button>("Left"));
  f.input.press(*layout.component<engine::Button>("Skip"));
  f.frames(1);
  // Pressing Left also lets it go again, so its on_release runs the probe's "a". Left's on_press
  // and Skip's on_click leave nothing.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"a"})) << "only the binding that resolved runs";
  EXPECT_TRUE(f.engine.log().lines().empty()) << "a dead binding is quiet after its one line";
}

// Follows "hide_after" through two showings, each checked shortly before and shortly after its one
// second.
TEST(UiLayout, ANodeWithHideAfterGoesAwayByItselfEachTimeItIsShown) {
  Fixture f;
  vortelo::UiLayout layout = vortelo::parse_ui_layout(
      R"({"format": 1, "nodes": [{"name": "Banner", "active": false, "hide_after": 1.0, "image": {}}]})", "t.json",
      *f.canvas);
  ASSERT_TRUE(layout.ok()) << layout.error();
  GameObject& banner = *layout.object("Banner");
  // 100 frames are about 1.4 s, longer than the banner's second, and pass while it is still
  // hidden. If the time ran from loading, the banner would vanish too early once shown.
  f.frames(100);
  banner.set_active(true);
  f.frames(63);
  EXPECT_TRUE(banner.active_self()) << "0.9 s after it was shown";
  // 63 + 10 = 73 frames make about 1.04 s since the banner was shown, just past its limit of 1.0
  // s.
  f.frames(10);
  EXPECT_FALSE(banner.active_self());
  // Shown again with no pause, so time left over from the first showing would make the check at
  // 0.9 s fail.
  banner.set_active(true);
  f.frames(63);
  EXPECT_TRUE(banner.active_self()) << "the time counts again from each show";
  f.frames(10);
  EXPECT_FALSE(banner.active_self());
}

// Pairs each broken text with the start of its error. Whatever the mistake and however deep it is,
// the result must be the same: not ok, no objects, and an untouched canvas, so a caller never has
// to clean up half a layout.
TEST(UiLayout, AMalformedFileIsAClearErrorAndBuildsNothing) {
  struct Case {
    const char* text;      // the file
    const char* expected;  // what the error says after "bad.json: "
  };
  // An error locates its node by path once the names are usable, as in "A/B: text.size", and by
  // index until then, as in "nodes[1]" for a node without a name or "A: children[0]" for a nested
  // one. After that comes the field, with indices for lists, as in "button.on_click[0].op". A new
  // rule of the loader needs a row here with the smallest text that breaks it.
  const Case cases[] = {
      {R"({"format": 1, "nodes": [)", "not valid JSON: "},
      {R"([1, 2])", "expected a JSON object at the top level"},
      {R"({"nodes": []})", "format: missing field"},
      {R"({"format": 2, "nodes": []})", "format: expected 1, found 2"},
      {R"({"format": 1, "nodes": {}})", "nodes: expected a list"},
      {R"({"format": 1, "nodes": [], "extra": 1})", "extra: unknown field"},
      {R"({"format": 1, "nodes": [{"name": "A"}, {"tag": "x"}]})", "nodes[1]: name: missing field"},
      {R"({"format": 1, "nodes": [{"name": ""}]})", "nodes[0]: name: expected a non-empty text"},
      {R"({"format": 1, "nodes": [{"name": "A", "children": [{"name": "B", "text": {"text": "x", "size": "big"}}]}]})",
       "A/B: text.size: expected a whole number"},
      {R"({"format": 1, "nodes": [{"name": "A", "children": [{"name": 3}]}]})",
       "A: children[0]: name: expected a text"},
      {R"({"format": 1, "nodes": [{"name": "A", "text": {"size": 3}}]})", "A: text.text: missing field"},
      {R"({"format": 1, "nodes": [{"name": "A", "rekt": {}}]})", "A: rekt: unknown field"},
      {R"({"format": 1, "nodes": [{"name": "A", "rect": {"size": [1, 2, 3]}}]})", "A: rect.size: expected 2 numbers"},
      {R"({"format": 1, "nodes": [{"name": "A", "rect": {"anchor_min": [0, 0]}}]})",
       "A: rect.anchor_max: missing field"},
      {R"({"format": 1, "nodes": [{"name": "A", "image": {"color": [1, 1]}}]})",
       "A: image.color: expected a colour of 3 or 4 numbers"},
      {R"({"format": 1, "nodes": [{"name": "A", "image": {"fill": "diagonal"}}]})",
       "A: image.fill: expected one of none, horizontal, vertical, radial360, not 'diagonal'"},
      {R"({"format": 1, "nodes": [{"name": "A", "button": {"on_click": [{"target": "x"}]}}]})",
       "A: button.on_click[0].op: missing field"},
      {R"({"format": 1, "nodes": [{"name": "A", "button": {"on_click": {"target": "x", "op": "y"}}}]})",
       "A: button.on_click: expected a list"},
      {R"({"format": 1, "nodes": [{"name": "A", "button": {}, "text": {"text": "Go"}}]})",
       "A: text: a button draws its face over its own text; put the label on a child node"},
      {R"({"format": 1, "nodes": [{"name": "A", "hold_button": {}, "pedal_button": {}}]})",
       "A: pedal_button: a node is a hold button or a pedal, not both"},
      {R"({"format": 1, "nodes": [{"name": "A", "hold_button": {"key": "turbo"}}]})",
       "A: hold_button.key: expected one of none, left, right, gas, brake, nitro, camera, respawn, pause, back, not "
       "'turbo'"},
      {R"({"format": 1, "nodes": [{"name": "A", "animator": {"states": [{"name": "s", "events": [{"time": -1, "target": "t", "op": "o"}]}]}}]})",
       "A: animator.states[0].events[0].time: expected a time of 0 or more"},
      {R"({"format": 1, "nodes": [{"name": "A", "tweens": [{"kind": "slide"}]}]})", "A: tweens[0].from: missing field"},
      {R"({"format": 1, "nodes": [{"name": "A", "slider": {"min": 0, "max": 1, "value": 3}}]})",
       "A: slider.value: expected a value between min and max"},
      {R"({"format": 1, "nodes": [{"name": "A", "children": [{"name": "B"}]}, {"name": "B"}]})",
       "B: name: 'B' is used twice (also at A/B)"},
      {R"({"format": 1, "nodes": [{"name": "12"}]})",
       "nodes[0]: name: '12' is all digits; the track's numbered objects are found by such names"},
      {R"({"format": 1, "nodes": [{"name": "A", "active": 1}]})", "A: active: expected true or false"},
      // The menu's widgets.
      {R"({"format": 1, "nodes": [{"name": "A", "scroll_view": {"content": "B"}}]})",
       "A: scroll_view.content: no node called 'B' in the file"},
      {R"({"format": 1, "nodes": [{"name": "A", "scroll_view": {"content": "B"}}, {"name": "B"}]})",
       "A: scroll_view.content: 'B' (B) is not inside A"},
      {R"({"format": 1, "nodes": [{"name": "A", "scroll_view": {"content": "C", "viewport": "B"},
           "children": [{"name": "B"}, {"name": "C"}]}]})",
       "A: scroll_view.content: 'C' is not inside the viewport A/B"},
      {R"({"format": 1, "nodes": [{"name": "A", "scroll_view": {"content": "B", "horizontal_bar": "Bar"},
           "children": [{"name": "B"}]}, {"name": "Bar"}]})",
       "A: scroll_view.horizontal_bar: 'Bar' has no scroll_bar"},
      {R"({"format": 1, "nodes": [{"name": "A", "scroll_view": {"content": "B", "horizontal": false},
           "children": [{"name": "B"}]}]})",
       "A: scroll_view.horizontal: a scroll view scrolls at least one way"},
      {R"({"format": 1, "nodes": [{"name": "A", "scroll_view": {"content": "B", "deceleration": 1},
           "children": [{"name": "B"}]}]})",
       "A: scroll_view.deceleration: expected a share of the speed kept after a second, from 0 up to 1"},
      {R"({"format": 1, "nodes": [{"name": "A", "scroll_bar": {"value": 2}}]})",
       "A: scroll_bar.value: expected a value from 0 to 1"},
      {R"({"format": 1, "nodes": [{"name": "A", "scroll_bar": {}, "button": {}}]})",
       "A: scroll_bar: a node is a scroll bar, a slider or a button, not two of them"},
      {R"({"format": 1, "nodes": [{"name": "A", "group": {"alpha": 1.5}}]})",
       "A: group.alpha: expected an alpha from 0 to 1"},
      {R"({"format": 1, "nodes": [{"name": "A", "tweens": [{"kind": "group_fade"}]}]})",
       "A: tweens[0].kind: a group_fade needs a \"group\" on the node"},
      {R"({"format": 1, "nodes": [{"name": "A", "rotation": "left"}]})", "A: rotation: expected a number"},
      {R"({"format": 1, "nodes": [{"name": "A", "animation": {"length": 1, "tracks": {"wobble": []}}}]})",
       "A: animation.tracks.wobble: expected one of position, scale, rotation, alpha, color, not 'wobble'"},
      {R"({"format": 1, "nodes": [{"name": "A", "animation": {"length": 1, "tracks": {"position": [[0, 1]]}}}]})",
       "A: animation.tracks.position[0]: expected [time, x, y]"},
      {R"({"format": 1, "nodes": [{"name": "A", "animation": {"length": 1, "tracks": {"alpha": [[2, 1]]}}}]})",
       "A: animation.tracks.alpha[0][0]: expected a time within the clip's length"},
      {R"({"format": 1, "nodes": [{"name": "A", "animation": {"tracks": {"rotation": [[0.5, 1], [0.2, 3]]}}}]})",
       "A: animation.tracks.rotation[1]: keys go in order of time"},
      {R"({"format": 1, "nodes": [{"name": "A", "animation": {"tracks": {"color": {"keys": [], "smooth": true}}}}]})",
       "A: animation.tracks.color.keys: expected at least one key"},
      {R"({"format": 1, "nodes": [{"name": "A", "animation": {"name": "x"}}]})",
       "A: animation.name: an animation's clip is named after its node"},
      {R"({"format": 1, "nodes": [{"name": "A", "animator": {"states": [{"name": "s", "tracks": {"alpha": [[0, -1]]}}]}}]})",
       "A: animator.states[0].tracks.alpha[0][1]: expected an alpha from 0 to 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new engine and canvas for each case, so that the empty canvas checked below cannot owe
    // anything to an earlier case.
    Fixture f;
    const vortelo::UiLayout layout = vortelo::parse_ui_layout(c.text, "bad.json", *f.canvas);
    EXPECT_FALSE(layout.ok());
    // rfind with position 0 can match only at the very start, so this asks whether the error
    // begins with the expected text. Rows may therefore stop early: the JSON row ends at "not
    // valid JSON: " and leaves the parser's own words open.
    EXPECT_EQ(layout.error().rfind(std::string("bad.json: ") + c.expected, 0), 0u) << layout.error();
    EXPECT_EQ(f.canvas->child_count(), 0u) << "nothing is built from a file with a mistake";
    EXPECT_TRUE(layout.objects().empty());
  }

  // A file that is not there is reported through the same error() as a bad one, under the full
  // path it was asked for. The whole text is compared here, not just its start.
  Fixture f;
  const auto missing = vortelo::load_ui_layout("/nonexistent/ui/race.json", *f.canvas);
  EXPECT_EQ(missing.error(), "/nonexistent/ui/race.json: no such file");
}

// The pieces the menu is built from: a level map that scrolls sideways behind a mask with its
// bar, an objective panel that fades as one, a badge that wobbles, a selector with named states
// and a turned ribbon.
constexpr std::string_view kMenuPieces = R"({
  "format": 1,
  "nodes": [
    {"name": "levelsPanel", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1]},
     "children": [
       {"name": "mapView", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 100], "size": [400, 200]},
        "scroll_view": {"content": "mapContent", "viewport": "mapWindow", "horizontal_bar": "mapBar",
                        "deceleration": 0.2, "wheel_step": 60},
        "children": [
          {"name": "mapWindow", "mask": true, "image": {"color": [0, 0, 0, 0]},
           "children": [
             {"name": "mapContent", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [1600, 200]},
              "children": [
                {"name": "level1", "rect": {"anchor": [0, 0], "position": [100, 100], "size": [100, 100]},
                 "image": {"sprite": "level_node_open"},
                 "button": {"on_click": [{"target": "probe", "op": "count", "arg": 1}]},
                 "children": [{"name": "level1star", "image": {"sprite": "icon_star", "tint": true,
                                                               "color": [0.3, 0.3, 0.4]}}]},
                {"name": "level2", "rect": {"anchor": [0, 0], "position": [1300, 100], "size": [100, 100]},
                 "image": {"sprite": "level_node_open"},
                 "button": {"on_click": [{"target": "probe", "op": "count", "arg": 2}]}}
              ]}
           ]}
        ]},
       {"name": "mapBar", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 60], "size": [400, 30]},
        "image": {}, "scroll_bar": {"direction": "left_to_right", "size": 0.5,
                                    "on_value_changed": [{"target": "probe", "op": "b"}]}}
     ]},
    {"name": "objective", "active": false, "group": {"alpha": 0.5, "blocks_raycasts": false},
     "tweens": [{"kind": "group_fade", "from": 0, "to": 1, "duration": 0.3}],
     "children": [{"name": "laps", "text": {"text": "3"}}]},
    {"name": "badge", "rotation": 12, "rect": {"size": [80, 80]},
     "animation": {"length": 0.4, "loop": true, "unscaled": true,
                   "tracks": {"rotation": {"keys": [[0, -8], [0.2, 8], [0.4, -8]], "smooth": true}},
                   "events": [{"time": 0.2, "target": "probe", "op": "a"}]}},
    {"name": "selector", "rect": {"size": [120, 120]}, "image": {},
     "animator": {"states": [
       {"name": "idle", "length": 1, "loop": true, "tracks": {"scale": [[0, 1], [0.5, 1.1], [1, 1]]}},
       {"name": "chosen", "length": 0.5, "tracks": {"color": [[0, 1, 1, 1], [0.5, 1, 0.8, 0.2]],
                                                     "alpha": [[0, 0.5], [0.5, 1]],
                                                     "position": [[0, 0, -40], [0.5, 0, 0]]}}]}}
  ]
})";

// Runs the built pieces and does not only read them: it scrolls the map by its bar, taps through
// the mask, fades the group, and plays the clips. The parts share one fixture and one clock, so a
// frame run for one part also moves the others; that is why the journal is cleared and the wobble
// restarted on the way.
TEST(UiLayout, TheMenusPiecesBuildFromData) {
  Fixture f;
  vortelo::UiLayout layout = vortelo::parse_ui_layout(kMenuPieces, "menu_pieces.json", *f.canvas);
  ASSERT_TRUE(layout.ok()) << layout.error();
  // Resolved at once, because the touches, the bar and the badge's event are all checked through
  // the probe's journal.
  EXPECT_EQ(vortelo::resolve_bindings(layout, f.resolver(), f.engine.log()), 0);

  auto* view = layout.component<engine::ScrollView>("mapView");
  ASSERT_NE(view, nullptr);
  // The text names neither direction, so these are the defaults: sideways on, up and down off.
  EXPECT_TRUE(view->horizontal);
  EXPECT_FALSE(view->vertical);
  EXPECT_FLOAT_EQ(view->deceleration_rate, 0.2f);
  EXPECT_FLOAT_EQ(view->wheel_step, 60.0f);
  // mapWindow is named as the viewport and has no "rect", so it covers mapView: 400 x 200 with its
  // corner at (100, 100). The tap and bar checks below depend on that window.
  EXPECT_EQ(view->viewport_object(), layout.object("mapWindow"));
  EXPECT_EQ(view->content.get(), layout.component<engine::RectTransform>("mapContent"));
  EXPECT_NE(layout.component<engine::RectMask>("mapWindow"), nullptr);
  // "tint" is given for the star only; the second check shows that a picture is not tinted unless
  // its node asks for it.
  EXPECT_TRUE(layout.component<engine::Image>("level1star")->tint_picture);
  EXPECT_FALSE(layout.component<engine::Image>("level1")->tint_picture);
  auto* bar = layout.component<engine::ScrollBar>("mapBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(view->horizontal_bar(), bar);
  // The window is 400 wide and the content 1600, so the bar's size is 400 / 1600 = 0.25. This
  // replaces the 0.5 written in the file, so the view, once linked, decides the size of its bar.
  EXPECT_NEAR(bar->size(), 0.25f, 1e-5f) << "the bar shows the share of the map in view";
  // The level map's scroll table moves the map through its bar.
  bar->set_value(0.4262947f);
  // The content can travel 1600 - 400 = 1200. At 0.4262947 it has moved left by about 511.55, so
  // its left edge goes from 100 to about -411.55.
  EXPECT_NEAR(engine::canvas_rect(*layout.object("mapContent")).x, 100.0f - 0.4262947f * 1200.0f, 1e-2f);
  // Moving the bar also runs its own on_value_changed binding, and exactly once: scrolling the
  // content must not send a second change back through the bar.
  EXPECT_EQ(f.journal, std::vector<std::string>{"b"});
  // A level outside the window cannot be tapped, one inside can.
  bar->set_value(0.0f);
  // The frame lets the move back to 0 take effect before the touches, and the journal is cleared
  // after it because that move may report a change as well.
  f.frames(1);
  f.journal.clear();
  // Both touches are 50 short of their level's position within the content: 100 + 100 - 50 = 150
  // and 100 + 1300 - 50 = 1350. They hit the same spot of each level, and the window, which spans
  // 100 to 500 across, is what makes the difference.
  for (const Vec2 at : {Vec2{150, 200}, Vec2{1350, 200}}) {
    // Down and up are put in separate frames, so the input handles a touch that begins and one
    // that ends, as with a real finger.
    f.input.begin_touch(1, at);
    f.frames(1);
    f.input.end_touch(1, at);
    f.frames(1);
  }
  EXPECT_EQ(f.journal, std::vector<std::string>{"count 1"});

  auto* group = layout.component<engine::CanvasGroup>("objective");
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->blocks_raycasts);
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
  // The file's alpha of 0.5 holds while the panel is hidden. Showing it starts the tween, which
  // sets its "from" value of 0 during this call, before any frame, so the panel does not flash at
  // its old alpha.
  layout.object("objective")->set_active(true);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f) << "its group fade starts";
  // 25 frames are about 0.36 s, past the fade's 0.3 s. The alpha ends at the tween's "to" of 1 and
  // does not return to the 0.5 of the file.
  f.frames(25);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);

  GameObject* badge = layout.object("badge");
  auto* wobble = layout.component<engine::Animation>("badge");
  ASSERT_NE(wobble, nullptr);
  // The clip takes the name of its node; a "name" inside "animation" is refused, as the malformed
  // cases show.
  EXPECT_EQ(wobble->clip.name, "badge");
  EXPECT_TRUE(wobble->use_unscaled_time);
  ASSERT_EQ(wobble->clip.tracks.size(), 1u);
  EXPECT_TRUE(wobble->clip.tracks[0].smooth);
  // The badge has been looping since it was built, through all the frames above. Switching it off
  // and on puts its time back to 0, so the frame count below starts from a known point.
  wobble->set_enabled(false);
  wobble->set_enabled(true);  // from its start again
  // The earlier loops have already run the badge's event, so their entries are dropped before
  // exactly one is expected.
  f.journal.clear();
  f.frames(15);  // just past 0.2 s: at the top of the wobble, its event has run
  // 15 frames are about 0.214 s, just past the key of 8 degrees at 0.2 s. Smoothed keys have
  // barely left the top there, while straight lines between keys would already be down to about
  // 6.9, outside the tolerance of 0.6. So the check also covers "smooth".
  EXPECT_NEAR(engine::canvas_turn(*badge), 8.0f, 0.6f);
  EXPECT_EQ(f.journal, std::vector<std::string>{"a"});
  wobble->set_enabled(false);
  // The pose left behind is the clip's first key, -8, and not the node's own "rotation" of 12: the
  // clip takes over the turn it animates.
  EXPECT_NEAR(engine::canvas_turn(*badge), -8.0f, 1e-3f) << "switched off: its first pose";

  auto* selector = layout.component<engine::Animator>("selector");
  ASSERT_NE(selector, nullptr);
  ASSERT_TRUE(selector->play("chosen"));
  // 40 frames are about 0.57 s, past the 0.5 s of "chosen". That state does not loop, so its last
  // keys must hold.
  f.frames(40);
  const auto* image = layout.component<engine::Image>("selector");
  // Two tracks meet in this one colour: "color" gives red, green and blue, and "alpha" gives the
  // fourth number. Neither may overwrite the other's share.
  EXPECT_TRUE(engine::nearly_equal(image->color, {1, 0.8f, 0.2f, 1}, 1e-4f));
  // The position track starts at (0, -40), so ending at (0, 0) shows that the track has run.
  EXPECT_EQ(layout.component<engine::RectTransform>("selector")->anchored_position, (Vec2{0, 0}));

  // A layout's rotation is the turn on screen.
  vortelo::UiLayout turned =
      vortelo::parse_ui_layout(R"({"format": 1, "nodes": [{"name": "ribbon", "rotation": -30}]})", "t.json", *f.canvas);
  // Parsed onto the same canvas as the menu's pieces, so a second layout can be added beside one
  // that is already there.
  ASSERT_TRUE(turned.ok()) << turned.error();
  EXPECT_NEAR(engine::canvas_turn(*turned.object("ribbon")), -30.0f, 1e-3f);
}

// Includes: the named file's nodes stand at the include's place, in the top list and among
// children, and every include that cannot be honoured is a clear error that builds nothing.
TEST(UiLayout, IncludesSpliceOtherFilesNodesInPlaceOrSayWhyNot) {
  // The files live in this map, so nothing is read from disk. std::less<> lets find take the
  // string_view it is given without making a std::string first.
  const std::map<std::string, std::string, std::less<>> files = {
      {"panel", R"({"format": 1, "nodes": [{"name": "p1"}, {"name": "p2", "children": [{"include": "leaf"}]}]})"},
      {"leaf", R"({"format": 1, "nodes": [{"name": "leaf"}]})"},
      {"loop", R"({"format": 1, "nodes": [{"include": "loop"}]})"},
      {"broken", R"({"format": 1, "nodes": [{"name": "x", "colour": 1}]})"},
      {"old", R"({"format": 0, "nodes": []})"},
  };
  // The reader either returns the file's text or sets the problem and returns nothing. The loader
  // puts that problem into its error, as the "gone" case shows. The lambda refers to the map, so
  // the map must outlive every parse.
  const vortelo::UiIncludeReader reader = [&](std::string_view name,
                                              std::string& problem) -> std::optional<std::string> {
    if (auto it = files.find(name); it != files.end()) return it->second;
    problem = "no such file";
    return std::nullopt;
  };
  Fixture f;
  vortelo::UiLayout layout = vortelo::parse_ui_layout(
      R"({"format": 1, "nodes": [{"name": "a"}, {"include": "panel"}, {"name": "z"}]})", "top.json", *f.canvas, reader);
  ASSERT_TRUE(layout.ok()) << layout.error();
  // Four children: a, then p1 and p2 out of "panel", then z. The include leaves no object of its
  // own, and the nodes after it move along.
  ASSERT_EQ(f.canvas->child_count(), 4u);
  EXPECT_EQ(f.canvas->child(1)->name(), "p1");
  EXPECT_EQ(f.canvas->child(3)->name(), "z");
  ASSERT_NE(layout.object("leaf"), nullptr);
  // "panel" itself includes "leaf" under p2, so an include also works within an included file and
  // among children.
  EXPECT_EQ(layout.object("leaf")->parent(), layout.object("p2"));

  // Each row is a top file with one include that cannot be honoured: a name with a path in it, a
  // file the reader does not have, a file that includes itself, a mistake or a wrong format inside
  // the included file, an include with another field beside it, and the same file twice, which
  // would give two nodes called "leaf".
  const struct {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {R"({"format": 1, "nodes": [{"include": "../secret"}]})", "nodes[0].include: expected the plain name"},
      {R"({"format": 1, "nodes": [{"include": "gone"}]})", "nodes[0].include: gone.json: no such file"},
      {R"({"format": 1, "nodes": [{"include": "loop"}]})", "'loop' includes itself"},
      {R"({"format": 1, "nodes": [{"include": "broken"}]})", "x: colour: unknown field"},
      {R"({"format": 1, "nodes": [{"include": "old"}]})", "old.json: format: expected 1, found 0"},
      {R"({"format": 1, "nodes": [{"include": "leaf", "name": "x"}]})", "an include stands alone"},
      {R"({"format": 1, "nodes": [{"include": "leaf"}, {"include": "leaf"}]})", "leaf"},
  };
  for (const auto& c : cases) {
    Fixture g;
    const vortelo::UiLayout bad = vortelo::parse_ui_layout(c.text, "top.json", *g.canvas, reader);
    EXPECT_FALSE(bad.ok()) << c.text;
    // Looks for the expected words anywhere in the error, not at its start, because a mistake
    // inside an included file is reported with its place in front.
    EXPECT_NE(bad.error().find(c.error), std::string::npos) << c.text << " → " << bad.error();
    EXPECT_EQ(g.canvas->child_count(), 0u) << c.text;
  }
}

// ---------------------------------------------------------------------------------------------
// The race scene's layout

// Which layout object each race controller's field is wired to, and what it must carry.
enum class Carries { Object, Text, Image, RawImage, Button, HoldButton, Pedal, Control };
// One row says that a controller's field is filled from a node and which component it reads there.
// The field is only text for the failure message; the check itself uses the node and what it
// carries.
struct Wired {
  const char* field;  // "controller.field" as the scene builder fills it in
  const char* node;   // the node of data/ui/race.json
  Carries carries;    // the component the controller reads through it
};
// A node may appear in more than one row and must then meet them all: NOS has to be a hold button
// for gameplayManager and also a tutorial control with an image, a button and an animator.
// Renaming a node in the race's file needs the same change here.
constexpr Wired kRaceFields[] = {
    {"gameplayManager.upgrade_panel", "upgrade_panel", Carries::Object},
    {"gameplayManager.m_Text", "loadingText", Carries::Text},
    {"gameplayManager.playerPos", "playerPos", Carries::RawImage},
    {"gameplayManager.tutorialCompletePanel", "tutorialCompletePanel", Carries::Object},
    {"gameplayManager.show_driftPoints", "show_driftPoints", Carries::Text},
    {"gameplayManager.NOS", "NOS", Carries::HoldButton},
    {"gameplayManager.NOS1", "NOS1", Carries::HoldButton},
    {"gameplayManager.HUD", "HUD", Carries::Object},
    {"gameplayManager.finished", "finished", Carries::Object},
    {"gameplayManager.completePanel1", "completePanel1", Carries::Object},
    {"gameplayManager.newGui", "newGui", Carries::Object},
    {"gameplayManager.finishedPosition", "finishedPosition", Carries::Text},
    {"gameplayManager.position_images[0]", "firstPlace", Carries::Object},
    {"gameplayManager.position_images[1]", "secondPlace", Carries::Object},
    {"gameplayManager.position_images[2]", "thirdPlace", Carries::Object},
    {"gameplayManager.pos_img", "pos_img", Carries::Image},
    {"gameplayManager.pausePanel", "pausePanel", Carries::Object},
    {"gameplayManager.position_final_completePanel", "position_final_completePanel", Carries::Image},
    {"gameplayManager.loading", "loading", Carries::Object},
    {"gameplayManager.final_lap_bar", "final_lap_bar", Carries::Object},
    {"gameplayManager.finishedfail", "finishedfail", Carries::Object},
    {"gameplayManager.cashOnComplete", "cashOnComplete", Carries::Text},
    {"gameplayManager.gemsOnComplete", "gemsOnComplete", Carries::Text},
    {"gameplayManager.loadingImage", "loadingImage", Carries::Image},
    {"gameplayManager.NextBtn", "NextBtn", Carries::Button},
    {"gameplayManager.DFPauseObj[0]", "DFPauseObj0", Carries::Text},
    {"gameplayManager.DFPauseObj[1]", "DFPauseObj1", Carries::Text},
    {"gameplayManager.DFPauseObj[2]", "DFPauseObj2", Carries::Text},
    {"gameplayManager.moreGames", "moreGames", Carries::Image},
    {"lerpCamera.counteDownSprite", "countdown", Carries::Object},
    {"lerpCamera.levelname", "levelname", Carries::Object},
    {"lerpCamera.nameOfLevel", "nameOfLevel", Carries::Text},
    {"getPositionSensor.lapText", "lapText", Carries::Text},
    {"wrongDirection.wrongDirectionText", "wrongDirectionText", Carries::Text},
    {"starsSystem.s_empty[0]", "starEmpty1", Carries::Object},
    {"starsSystem.s_empty[1]", "starEmpty2", Carries::Object},
    {"starsSystem.s_empty[2]", "starEmpty3", Carries::Object},
    {"starsSystem.s_filled[0]", "starFilled1", Carries::Object},
    {"starsSystem.s_filled[1]", "starFilled2", Carries::Object},
    {"starsSystem.s_filled[2]", "starFilled3", Carries::Object},
    {"crownManager.c_empty[0]", "crownEmpty1", Carries::Object},
    {"crownManager.c_empty[1]", "crownEmpty2", Carries::Object},
    {"crownManager.c_empty[2]", "crownEmpty3", Carries::Object},
    {"crownManager.c_filled[0]", "crownFilled1", Carries::Object},
    {"crownManager.c_filled[1]", "crownFilled2", Carries::Object},
    {"crownManager.c_filled[2]", "crownFilled3", Carries::Object},
    {"drifting_points.driftPoint", "driftPoint", Carries::Text},
    {"tutorial.panel1", "panel1", Carries::Object},
    {"tutorial.rightFocus", "rightFocus", Carries::Object},
    {"tutorial.leftFocus", "leftFocus", Carries::Object},
    {"tutorial.boosterFocus", "boosterFocus", Carries::Object},
    {"tutorial.camFocus", "camFocus", Carries::Object},
    {"tutorial.respawnFocus", "respawnFocus", Carries::Object},
    {"tutorial.arrowRight", "arrowRight", Carries::Control},
    {"tutorial.arrowLeft", "arrowLeft", Carries::Control},
    {"tutorial.nos", "NOS", Carries::Control},
    {"tutorial.nos1", "NOS1", Carries::Control},
    {"tutorial.camerabtn", "cameraBtn", Carries::Control},
    {"tutorial.respawnbtn", "respawnBtn", Carries::Control},
    {"the start's pedal, found by name", "Gas", Carries::Pedal},
    {"the nitro bar, found by name", "NOSREDUCE", Carries::Image},
};

// Shown by themselves when the scene loads (the stars and crowns with their hidden panel), and
// hidden until the race shows them.
constexpr const char* kShownAtLoad[] = {"HUD",       "newGui",     "lapText",    "wrongDirectionText",
                                        "NOSREDUCE", "starEmpty1", "crownEmpty1"};
// Only a node's own flag is meant, so these have to be off in the file itself; sitting under a
// hidden parent is not enough. A new panel that the race shows later belongs in this list.
constexpr const char* kHiddenAtLoad[] = {"replayControls", "ghostGap", "upgrade_panel", "tutorialCompletePanel",
                                         "finished",      "completePanel1",
                                         "firstPlace",    "secondPlace",
                                         "thirdPlace",    "pausePanel",
                                         "loading",       "final_lap_bar",
                                         "finishedfail",  "countdown",
                                         "levelname",     "starFilled1",
                                         "starFilled2",   "starFilled3",
                                         "crownFilled1",  "crownFilled2",
                                         "crownFilled3",  "panel1",
                                         "rightFocus",    "leftFocus",
                                         "boosterFocus",  "camFocus",
                                         "respawnFocus"};

// Each control's bindings: which operation of which controller it runs.
struct Bound {
  // The full path, unlike the bare names of the other tables. Moving a control under another
  // parent changes its row, even if nothing else about it changes.
  const char* node;
  // The event's place within the node: a button's event such as "on_click", or for an animation
  // the path to the event in its state, as in the row for the countdown.
  const char* event;
  const char* target;
  const char* op;
};
// Compared both ways with the file: a row without a binding fails, and so does a binding without a
// row, apart from the hit sounds named in the test. A control that does two things, such as
// cameraBtn, has one row for each.
constexpr Bound kRaceBindings[] = {
    {"newGui/touchControls/arrowLeft", "on_press", "GamePlayController", "steeringleftdown"},
    {"newGui/touchControls/arrowLeft", "on_press", "tutorial", "Left_side"},
    {"newGui/touchControls/arrowLeft", "on_release", "GamePlayController", "steeringleftup"},
    {"newGui/touchControls/arrowRight", "on_press", "GamePlayController", "steeringrightdown"},
    {"newGui/touchControls/arrowRight", "on_press", "tutorial", "Right_side"},
    {"newGui/touchControls/arrowRight", "on_release", "GamePlayController", "steeringrightup"},
    {"newGui/touchControls/NOS", "on_press", "tutorial", "Booster"},
    {"newGui/touchControls/NOS1", "on_press", "tutorial", "Booster"},
    {"newGui/touchControls/cameraBtn", "on_click", "gameplayManager", "camChanger"},
    {"newGui/touchControls/cameraBtn", "on_click", "tutorial", "Cameras"},
    {"newGui/touchControls/respawnBtn", "on_click", "gameplayManager", "respawnFunc"},
    {"newGui/touchControls/respawnBtn", "on_click", "tutorial", "respawn_button"},
    {"newGui/pauseBtn", "on_click", "gameplayManager", "pause"},
    {"completePanel1/resultCard/shareShot", "on_click", "captureandshare_vemp", "shareit_kesdo"},
    {"completePanel1/resultCard/shareMessageBtn", "on_click", "simple_share_kesdo", "share_kesdo"},
    {"sharePanel/shareCopyBtn", "on_click", "ShareSheet", "copy_text"},
    {"sharePanel/shareFolderBtn", "on_click", "ShareSheet", "open_folder"},
    {"sharePanel/shareCloseBtn", "on_click", "ShareSheet", "close_share"},
    {"sharePanel", "on_back", "ShareSheet", "close_share"},
    {"levelname/skipBtn", "on_click", "lerpCamera", "skip"},
    {"countdown", "animator.states[0].events[0]", "anim_event_function", "carStart"},
    {"pausePanel/pauseCard/resumeBtn", "on_click", "gameplayManager", "resume"},
    {"pausePanel/pauseCard/pauseRetryBtn", "on_click", "gameplayManager", "Retry"},
    {"pausePanel/pauseCard/pauseHomeBtn", "on_click", "gameplayManager", "Home_pause"},
    {"completePanel1/resultCard/NextBtn", "on_click", "gameplayManager", "next"},
    {"completePanel1/resultCard/retryBtn", "on_click", "gameplayManager", "Retry"},
    {"completePanel1/resultCard/homeBtn", "on_click", "gameplayManager", "Home"},
    {"upgrade_panel/upgradeCard/upgradeBtn", "on_click", "gameplayManager", "upgradeButton"},
    {"upgrade_panel/upgradeCard/closeUpgradeBtn", "on_click", "gameplayManager", "CloseupgradePanel"},
    {"upgrade_panel/upgradeCard/laterBtn", "on_click", "gameplayManager", "CloseupgradePanel"},
    {"panel1/panel1Card/panel1Btn", "on_click", "tutorial", "p1_off"},
    {"tutorialCompletePanel/tutorialCompleteCard/tutorialNextBtn", "on_click", "gameplayManager", "next"},
    {"tutorialCompletePanel/tutorialCompleteCard/tutorialHomeBtn", "on_click", "gameplayManager", "Home"},
    // Watching the race again, and the replay's viewer.
    {"completePanel1/resultCard/replayBtn", "on_click", "RaceReplay", "watch_again"},
    {"replayControls/replayPauseBtn", "on_click", "RaceReplay", "replay_pause"},
    {"replayControls/replaySpeedBtn", "on_click", "RaceReplay", "replay_speed"},
    {"replayControls/replayCameraBtn", "on_click", "RaceReplay", "replay_camera"},
    {"replayControls/replaySkipBtn", "on_click", "RaceReplay", "replay_skip"},
};

// Loads the race's real file anew for each test, so a test may resolve or change the layout
// without affecting the next.
struct RaceLayout : ::testing::Test {
  void SetUp() override {
    layout = vortelo::load_ui_layout(vortelo::ui_layout_path("race"), *f.canvas);
    // A fatal failure in SetUp makes gtest skip the test's body, so the tests below can use the
    // layout without checking it again.
    ASSERT_TRUE(layout.ok()) << layout.error();
  }
  // Declared before the layout, so it is built first and destroyed last: the layout points at
  // objects that the fixture's engine owns.
  Fixture f;
  vortelo::UiLayout layout;
};

TEST_F(RaceLayout, EveryObjectTheRaceControllersNeedIsThereWithWhatTheyRead) {
  for (const Wired& w : kRaceFields) {
    SCOPED_TRACE(std::string(w.field) + " -> " + w.node);
    GameObject* o = layout.object(w.node);
    // A missing node ends the whole test at this row, since the cases below go through the
    // pointer; the trace above names the field and node at fault.
    ASSERT_NE(o, nullptr);
    switch (w.carries) {
      case Carries::Object: break;
      case Carries::Text: EXPECT_NE(o->get_component<engine::Text>(), nullptr); break;
      case Carries::Image: EXPECT_NE(o->get_component<engine::Image>(), nullptr); break;
      case Carries::RawImage: EXPECT_NE(o->get_component<engine::RawImage>(), nullptr); break;
      case Carries::Button: EXPECT_NE(o->get_component<engine::Button>(), nullptr); break;
      case Carries::HoldButton: EXPECT_NE(o->get_component<kit::HoldButton>(), nullptr); break;
      case Carries::Pedal: EXPECT_NE(o->get_component<kit::PedalButton>(), nullptr); break;
      case Carries::Control:
        // The tutorial tints the image, switches the button and makes the animator pulse.
        EXPECT_NE(o->get_component<engine::Image>(), nullptr);
        EXPECT_NE(o->get_component<engine::Button>(), nullptr);
        // Asserted because the next line reads through it.
        ASSERT_NE(o->get_component<engine::Animator>(), nullptr);
        EXPECT_FALSE(o->get_component<engine::Animator>()->enabled()) << "pulses only while highlighted";
        EXPECT_EQ(o->get_component<engine::Image>()->color, engine::Color::white()) << "the tutorial's normal tint";
        break;
    }
  }
  // Looked up by the scene: the nitro bar by its tag, the start's pedal by its name.
  EXPECT_EQ(f.engine.find_with_tag("boostReduce"), layout.object("NOSREDUCE"));
  EXPECT_EQ(f.engine.find("Gas"), layout.object("Gas"));
  EXPECT_EQ(layout.component<engine::Text>("lapText")->text, "1/3");
  EXPECT_EQ(layout.component<engine::Text>("wrongDirectionText")->text, " ");
  // The bar starts full, and the next line asks only that it has some fill method, leaving the
  // direction to the file.
  EXPECT_FLOAT_EQ(layout.component<engine::Image>("NOSREDUCE")->fill_amount(), 1.0f);
  EXPECT_NE(layout.component<engine::Image>("NOSREDUCE")->fill_method, engine::FillMethod::None);
}

TEST_F(RaceLayout, PanelsStartShownOrHiddenAsTheRaceExpects) {
  for (const char* name : kShownAtLoad) {
    // The names are used without a null check, so each entry of the two lists must exist in the
    // race's file.
    EXPECT_TRUE(layout.object(name)->active_self()) << name;
  }
  for (const char* name : kHiddenAtLoad) {
    EXPECT_FALSE(layout.object(name)->active_self()) << name;
  }
}

// Has two parts: the table against the file in both directions, then the file against real
// controllers through the scene's resolver. The first finds a binding that was changed or lost,
// the second an operation that the controller's class does not offer.
TEST_F(RaceLayout, EachControlCallsTheOperationOfTheControllerThatOwnsIt) {
  // Gathers the file's bindings by node, event, target and operation. The argument is left out, so
  // two bindings that differ only in it count as one here.
  std::set<std::tuple<std::string, std::string, std::string, std::string>> in_file;
  for (const auto& b : layout.bindings()) in_file.emplace(b.node, b.event, b.target, b.op);
  for (const Bound& b : kRaceBindings) {
    EXPECT_TRUE(in_file.contains({b.node, b.event, b.target, b.op}))
        << b.node << " " << b.event << " " << b.target << "." << b.op;
  }
  for (const auto& b : layout.bindings()) {
    // The hit sounds are let through on whichever node or event uses them, so they can be added or
    // moved without a row in the table.
    if (b.target == "gameplayManager" && (b.op == "starHitAudio" || b.op == "crownHitAudio" || b.op == "tickHitAudio"))
      continue;
    const bool listed = std::any_of(std::begin(kRaceBindings), std::end(kRaceBindings), [&](const Bound& k) {
      return b.node == k.node && b.event == k.event && b.target == k.target && b.op == k.op;
    });
    EXPECT_TRUE(listed) << "not in the table: " << b.node << " " << b.event << " " << b.target << "." << b.op;
  }

  // Against the controllers that exist: every operation named on them is in their tables, so
  // the only lines are for controllers still to come.
  GameObject& holder = f.engine.active_scene().create("controllers");
  // Switched off before the controllers are added, so none of them is active in the hierarchy
  // during the test. The scene's resolver finds hidden ones too, so the bindings still resolve.
  holder.set_active(false);
  holder.create_child("gameplayManager").add_component<vortelo::gameplayManager>();
  holder.create_child("lerpCamera").add_component<vortelo::lerpCamera>();
  // The three share controllers sit on one object called "Sharing", a name no binding uses, so
  // each has to be found by its class.
  GameObject& sharing = holder.create_child("Sharing");
  sharing.add_component<vortelo::captureandshare_vemp>();
  sharing.add_component<vortelo::simple_share_kesdo>();
  sharing.add_component<vortelo::ShareSheet>();
  holder.create_child("RaceReplay").add_component<vortelo::RaceReplay>();
  // The count it returns is not checked, because some targets are left out of this scene on
  // purpose; the loop below judges each logged line instead.
  vortelo::resolve_bindings(layout, vortelo::scene_resolver(f.engine.active_scene()), f.engine.log());
  for (const std::string& line : f.engine.log().lines()) {
    EXPECT_EQ(line.find("has no operation"), std::string::npos) << line;
    // The only lines allowed are those about the three controllers not created above. The quotes
    // are part of the search, so the name must appear as the target and not within a longer word.
    const bool later = line.find("'GamePlayController'") != std::string::npos ||
                       line.find("'tutorial'") != std::string::npos ||
                       line.find("'anim_event_function'") != std::string::npos;
    EXPECT_TRUE(later) << line;
  }
  // Confirms that resolving did give these buttons a target; the loop above would also pass if
  // nothing had been logged at all.
  EXPECT_TRUE(layout.component<engine::Button>("pauseBtn")->on_click[0].target);
  EXPECT_TRUE(layout.component<engine::Button>("skipBtn")->on_click[0].target);
}

TEST_F(RaceLayout, ControlsStayOnScreenAndApartOnNarrowAndWideScreens) {
  // The canvas is 720 high and as wide as the screen's aspect: 4:3, 16:9 and a tall phone.
  for (const float width : {960.0f, 1280.0f, 1560.0f}) {
    SCOPED_TRACE("canvas width " + std::to_string(width));
    // Passed to canvas_rect in place of the default size, so anchored parts move with the width:
    // at a height of 720, 4:3 gives 960 and 16:9 gives 1280.
    const Vec2 canvas{width, 720.0f};
    // Buttons are compared only with others under the same root. Separate roots, such as the pause
    // and result panels, may cover one another.
    for (GameObject* root : layout.roots()) {
      std::vector<std::pair<std::string, engine::Rect>> buttons;
      // Walks the whole tree under the root with a stack of its own. No flag is looked at, so
      // buttons on panels that start hidden are measured too. Hold buttons count as well, since
      // each gets a Button beside it.
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->get_component<engine::Button>() != nullptr)
          buttons.emplace_back(o->name(), engine::canvas_rect(*o, canvas));
        for (size_t i = 0; i < o->child_count(); ++i) stack.push_back(o->child(i));
      }
      for (size_t i = 0; i < buttons.size(); ++i) {
        const engine::Rect& a = buttons[i].second;
        // Flush with the edge is still on screen: a button from x = 1180 with a width of 100 ends
        // at 1280 and passes on a canvas 1280 wide.
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= width && a.y + a.height <= 720.0f) << buttons[i].first;
        // Starting at i + 1 takes each pair once and never compares a button with itself.
        for (size_t j = i + 1; j < buttons.size(); ++j) {
          const engine::Rect& b = buttons[j].second;
          // Two rectangles are apart when one ends before the other begins, across or up. Touching
          // counts as apart: one ending at x = 150 and one starting at 150 pass.
          const bool apart =
              a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
          EXPECT_TRUE(apart) << buttons[i].first << " and " << buttons[j].first << " overlap";
        }
      }
    }
  }
}

// The race's HUD and driving controls on every window shape, a phone held upright included:
// each part stays on the canvas and apart from every other.
TEST_F(RaceLayout, TheHudAndTheDrivingControlsStayApartOnEveryWindowShape) {
  for (const Vec2 screen :
       {Vec2{1280, 720}, Vec2{1024, 768}, Vec2{2400, 1080}, Vec2{720, 1280}, Vec2{1080, 2400}, Vec2{800, 800}}) {
    // The sizes in the list are screens in pixels, while rectangles are in canvas units, so each
    // screen is first turned into its canvas. The bounds below use that canvas and not the screen.
    const Vec2 canvas = engine::canvas_size_for(screen);
    SCOPED_TRACE("screen " + std::to_string(screen.x) + " x " + std::to_string(screen.y));
    // Parts of HUD and newGui go into one list, so a driving control is also compared with the
    // HUD's parts, which the test before does not do.
    std::vector<std::pair<std::string, engine::Rect>> parts;
    for (GameObject* root : layout.roots()) {
      // Only these two roots are measured, being the ones meant to be seen together while driving;
      // the panels that cover them are left out.
      if (root->name() != "HUD" && root->name() != "newGui") continue;
      for (size_t i = 0; i < root->child_count(); ++i) {
        GameObject* part = root->child(i);
        if (part->name() == "nameLabel") continue;  // follows the car in the world
        if (part->name() == "touchControls") {      // the controls that fade together: each on its own
          // touchControls only groups its children, so its own rectangle would say nothing about
          // room between them. The other parts are taken whole, by their own rectangle and not
          // their children's.
          for (size_t k = 0; k < part->child_count(); ++k)
            parts.emplace_back(part->child(k)->name(), engine::canvas_rect(*part->child(k), canvas));
          continue;
        }
        parts.emplace_back(part->name(), engine::canvas_rect(*part, canvas));
      }
    }
    // Guards the loops below: with a root renamed or emptied the list would be short, and they
    // would pass with little or nothing compared.
    ASSERT_GT(parts.size(), 10u);
    for (size_t i = 0; i < parts.size(); ++i) {
      const engine::Rect& a = parts[i].second;
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= canvas.x && a.y + a.height <= canvas.y) << parts[i].first;
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const engine::Rect& b = parts[j].second;
        const bool apart =
            a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << parts[i].first << " and " << parts[j].first << " overlap";
      }
    }
  }
}

// The result panel's header (its "TRY AGAIN" picture after a lost race) is left uncovered.
TEST_F(RaceLayout, NoButtonCoversTheResultPanelsHeader) {
  GameObject* header = layout.object("position_final_completePanel");
  ASSERT_NE(header, nullptr);
  // Measured on the default canvas only, with the header and the buttons still hidden in their
  // panel; a rectangle does not depend on being shown.
  const engine::Rect h = engine::canvas_rect(*header);
  for (const char* name : {"shareMessageBtn", "shareShot", "homeBtn", "retryBtn", "NextBtn"}) {
    GameObject* button = layout.object(name);
    ASSERT_NE(button, nullptr) << name;
    const engine::Rect b = engine::canvas_rect(*button);
    // The same rule as for pairs of controls: apart on one axis is enough, so a button may stand
    // right below the header, sharing its edge.
    const bool apart = h.x + h.width <= b.x || b.x + b.width <= h.x || h.y + h.height <= b.y || b.y + b.height <= h.y;
    EXPECT_TRUE(apart) << name;
  }
}

}  // namespace
