/*
 * Builds the demo scene in code and keeps it moving. The registered recipe makes the world first,
 * then the interface, from small helpers that each create or dress one object. After that three
 * behaviours work alone: the camera and the car compute their pose afresh from game time, so the
 * frame rate does not alter their paths, and the panel refreshes its dial and click counter
 * through handles set while building. Some links are by object or operation name, so those strings
 * must agree in both places.
 */
#include "app/desktop/demo_scene.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/scroll_view.h"
#include "engine/widgets.h"
#include "render/palette.h"

namespace vortelo::app {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace palette = render::palette;

namespace {

constexpr float kTurn = 2.0f * 3.14159265f;

// Where the oval road is after `fraction` of a lap, starting on the right, going clockwise
// seen from above.
Vec3 on_oval(float fraction, float half_width, float half_length) {
  // With half extents 24 and 34, fraction 0 gives (24, 0, 0) and 0.25 gives (0, 0, -34). A
  // fraction past 1 simply wraps, which DemoDriver relies on when it looks ahead at the end of a
  // lap.
  const float a = fraction * kTurn;
  return {half_width * std::cos(a), 0.0f, -half_length * std::sin(a)};
}

// Position and size are local to the parent, so the car's parts travel with it. Standing pieces
// are placed at half their height: the tower is 8 high and sits at 4.
GameObject& box(GameObject& parent, std::string name, Vec3 place, Vec3 size, Color color,
                engine::MeshKind mesh = engine::MeshKind::Box) {
  GameObject& object = parent.create_child(std::move(name));
  object.transform().set_local_position(place);
  object.transform().set_local_scale(size);
  auto& renderer = object.add_component<engine::Renderer>();
  renderer.color = color;
  renderer.mesh = mesh;
  return object;
}

// Both anchors are the same point, so size is the full size and position is the offset of the
// pivot from that anchor. With anchor and pivot {0, 1}, the top left corner, {20, -20} means 20 in
// and 20 down. It adds the RectTransform, so call it once for an object.
engine::RectTransform& place(GameObject& object, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  auto& rt = object.add_component<engine::RectTransform>();
  rt.anchor_min = rt.anchor_max = anchor;
  rt.pivot = pivot;
  rt.anchored_position = position;
  rt.size_delta = size;
  return rt;
}

// The text goes on a child stretched over its parent, where size_delta is added to the parent's
// size: -24 on a parent 516 wide leaves 492, or 12 on each side. It takes no raycasts, so a press
// on a button's caption reaches the button.
engine::Text& label(GameObject& parent, std::string name, std::string text, int size,
                    engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter) {
  GameObject& object = parent.create_child(std::move(name));
  auto& rt = object.add_component<engine::RectTransform>();
  rt.anchor_min = {0, 0};
  rt.anchor_max = {1, 1};
  rt.size_delta = {-24, 0};  // a margin inside the parent
  auto& t = object.add_component<engine::Text>();
  t.text = std::move(text);
  t.font_size = size;
  t.alignment = alignment;
  t.color = palette::kText;
  t.raycast_target = false;
  return t;
}

// Returns the image so that callers can turn it into a bar or dial by setting its fill.
engine::Image& plate(GameObject& object, Color color, std::string sprite = "panel") {
  auto& image = object.add_component<engine::Image>();
  image.color = color;
  image.sprite = std::move(sprite);
  return image;
}

void build_world(engine::Scene& scene) {
  GameObject& world = scene.create("World");
  GameObject& road = world.create_child("Road");
  road.transform().set_local_position({0.0f, 0.02f, 0.0f});
  auto& strip = road.add_component<engine::Renderer>();
  strip.mesh = engine::MeshKind::Ribbon;
  strip.color = palette::kAsphalt;
  strip.ribbon_width = 7.0f;
  // 49 points make 48 segments, the last point meeting the first to close the loop. The extents 24
  // and 34 must match half_width and half_length in DemoDriver, or the car leaves the road.
  for (int i = 0; i <= 48; ++i) strip.ribbon_points.push_back(on_oval(static_cast<float>(i) / 48.0f, 24.0f, 34.0f));

  box(world, "Tower", {0.0f, 4.0f, 0.0f}, {6.0f, 8.0f, 6.0f}, {0.86f, 0.24f, 0.20f, 1.0f});
  box(world, "Crate", {11.0f, 1.2f, 9.0f}, {3.0f, 2.4f, 3.0f}, {0.24f, 0.47f, 0.86f, 1.0f});
  box(world, "Block", {-12.0f, 1.5f, -7.0f}, {4.0f, 3.0f, 2.5f}, {0.58f, 0.38f, 0.78f, 1.0f});
  GameObject& ramp = box(world, "Ramp", {-10.0f, 0.9f, 12.0f}, {6.0f, 0.5f, 9.0f}, palette::kAccent);
  ramp.transform().set_local_euler_angles({-12.0f, 25.0f, 0.0f});
  // The long side is x; the quarter turn about z stands it upright, 5 high, so a centre at 2.5
  // puts its foot on the ground.
  box(world, "Post", {14.0f, 2.5f, -12.0f}, {5.0f, 1.2f, 1.2f}, {0.92f, 0.92f, 0.90f, 1.0f}, engine::MeshKind::Cylinder)
      .transform()
      .set_local_euler_angles({0.0f, 0.0f, 90.0f});

  GameObject& car = world.create_child("Car");
  // Sits on the empty parent, which it moves and turns; body, cabin and wheels follow.
  car.add_component<DemoDriver>();
  box(car, "Body", {0.0f, 0.75f, 0.0f}, {2.0f, 0.8f, 4.2f}, {0.10f, 0.62f, 0.58f, 1.0f});
  box(car, "Cabin", {0.0f, 1.45f, -0.3f}, {1.7f, 0.6f, 2.0f}, {0.16f, 0.20f, 0.26f, 1.0f});
  for (const Vec3 at :
       {Vec3{-1.05f, 0.4f, 1.35f}, Vec3{1.05f, 0.4f, 1.35f}, Vec3{-1.05f, 0.4f, -1.35f}, Vec3{1.05f, 0.4f, -1.35f}}) {
    // All four share the name "Wheel" because DemoDriver::update picks out the parts to roll by
    // it.
    box(car, "Wheel", at, {0.4f, 0.8f, 0.8f}, {0.12f, 0.12f, 0.14f, 1.0f}, engine::MeshKind::Cylinder);
  }

  GameObject& eye = scene.create("Camera");
  auto& camera = eye.add_component<engine::Camera>();
  camera.field_of_view = 55.0f;
  // The camera gets no position here, as DemoOrbit places it when it starts.
  eye.add_component<DemoOrbit>();
}

// A small level map: a strip of eight level nodes in a masked window that the player drags
// sideways (with momentum), and its scroll bar under it.
void build_map(GameObject& canvas) {
  GameObject& frame = canvas.create_child("Map");
  place(frame, {0, 1}, {0, 1}, {20, -206}, {540, 196});
  plate(frame, palette::kPanel);
  GameObject& caption = frame.create_child("MapCaption");
  place(caption, {0, 1}, {0, 1}, {12, -6}, {516, 30});
  label(caption, "MapText", "地图 · drag the map", 20, engine::TextAlignment::MiddleLeft);

  GameObject& view_object = frame.create_child("MapView");
  place(view_object, {0, 0}, {0, 0}, {12, 44}, {516, 110});
  auto& view = view_object.add_component<engine::ScrollView>();
  view.vertical = false;
  // The mask is on this window and the strip is its child, so only the part of the strip inside
  // the window shows. The scroll bar hangs on the frame instead, outside the mask.
  GameObject& window = view_object.create_child("MapWindow");
  auto& window_rt = window.add_component<engine::RectTransform>();
  window_rt.anchor_min = {0, 0};
  window_rt.anchor_max = {1, 1};
  window_rt.size_delta = {0, 0};
  window.add_component<engine::RectMask>();
  plate(window, palette::kPanelLight);
  GameObject& strip = window.create_child("MapStrip");
  // 1240 wide against a window of 516, which leaves 724 to scroll.
  auto& strip_rt = place(strip, {0, 0}, {0, 0}, {0, 0}, {1240, 110});
  plate(strip, palette::kPanelLight, "map_stage_1");
  view.content = strip_rt;
  view.viewport = window;
  for (int i = 0; i < 8; ++i) {
    GameObject& node = strip.create_child("MapLevel" + std::to_string(i + 1));
    // Centres run from 80 to 80 + 155 * 7 = 1165; with half a node, 42, the last ends at 1207,
    // inside the strip. Even and odd nodes sit 10 above and 10 below the middle.
    place(node, {0, 0.5f}, {0.5f, 0.5f}, {80.0f + 155.0f * i, i % 2 == 0 ? 10.0f : -10.0f}, {84, 84});
    plate(node, i < 3 ? palette::kAccent : palette::kButton, i < 3 ? "level_node_open" : "level_node_closed");
    // The first three levels are open, using the same i < 3 test as the colour and sprite above.
    node.add_component<engine::Button>().interactable = i < 3;
    label(node, "MapLevelText", std::to_string(i + 1), 30);
  }

  GameObject& bar_object = frame.create_child("MapBar");
  place(bar_object, {0, 0}, {0, 0}, {12, 14}, {516, 20});
  plate(bar_object, palette::kPanelLight, "bar");
  auto& bar = bar_object.add_component<engine::ScrollBar>();
  bar.direction = engine::Direction::LeftToRight;
  // Joins the bar to the view, which needs both to exist already.
  view.set_horizontal_bar(&bar);
}

// A panel that fades in and out as one (its group alpha, from a looping animation), with a
// badge on it that wobbles, turned, and pulses.
void build_pulse(GameObject& canvas) {
  using P = engine::AnimatedProperty;
  GameObject& panel = canvas.create_child("Pulse");
  place(panel, {0, 0}, {0, 0}, {20, 74}, {300, 130});
  plate(panel, palette::kPanel);
  // The fade below animates this group's alpha, so the badge and the text dim along with the
  // panel.
  panel.add_component<engine::CanvasGroup>();
  auto& fade = panel.add_component<engine::Animation>();
  fade.clip = {"fade", 3.0f, true, {}, {}};
  // Alpha holds at 1 until 1.2 s, falls to 0.3 at 1.8 s and is back at 1 by 2.4 s. It stays there
  // to the clip's end at 3 s, so the loop restarts without a jump.
  fade.clip.tracks = {{P::Alpha, {{0.0f, {1}}, {1.2f, {1}}, {1.8f, {0.3f}}, {2.4f, {1}}}, true}};
  GameObject& text = panel.create_child("PulseText");
  place(text, {0, 0}, {0, 0}, {16, 16}, {170, 98});
  // Replaces the margin label() gave with none, since PulseText is already set in by 16.
  label(text, "PulseLabel", "淡入淡出\nfades as one", 22, engine::TextAlignment::MiddleLeft)
      .game_object()
      ->get_component<engine::RectTransform>()
      ->size_delta = {0, 0};

  GameObject& badge = panel.create_child("Badge");
  place(badge, {1, 0.5f}, {0.5f, 0.5f}, {-58, 0}, {86, 86});
  plate(badge, palette::kAccent, "icon_star");
  label(badge, "BadgeText", "NEW", 22);
  auto& wobble = badge.add_component<engine::Animator>();
  engine::AnimationClip idle{"wobble", 1.6f, true, {}, {}};
  // The keys at 0 and 1.6 s are equal, which hides the loop's seam. One swing there and back takes
  // the whole clip while the scale peaks twice, at 0.4 and 1.2 s, between the extremes of the
  // turn.
  idle.tracks = {{P::Rotation, {{0.0f, {-14}}, {0.8f, {14}}, {1.6f, {-14}}}, true},
                 {P::Scale,
                  {{0.0f, {1, 1}}, {0.4f, {1.12f, 1.12f}}, {0.8f, {1, 1}}, {1.2f, {1.12f, 1.12f}}, {1.6f, {1, 1}}},
                  true}};
  wobble.add_state(idle);
}

void build_interface(engine::Scene& scene) {
  GameObject& canvas = scene.create("Canvas");
  // Added first so that its dial and counter handles can be filled in as those widgets are made
  // below.
  auto& panel = canvas.add_component<DemoPanel>();

  GameObject& title = canvas.create_child("Title");
  place(title, {0, 1}, {0, 1}, {20, -20}, {540, 72});
  plate(title, palette::kPanel);
  label(title, "TitleText", "Vortelo 演示 · Demo scene", 32, engine::TextAlignment::MiddleLeft);

  GameObject& loading = canvas.create_child("Loading");
  place(loading, {0, 1}, {0, 1}, {20, -104}, {540, 86});
  plate(loading, palette::kPanel);
  label(loading, "LoadingText", "加载: 90%", 24, engine::TextAlignment::UpperLeft)
      .game_object()
      ->get_component<engine::RectTransform>()
      ->size_delta = {-24, -16};
  GameObject& track = loading.create_child("Track");
  place(track, {0, 0}, {0, 0}, {12, 12}, {516, 18});
  plate(track, palette::kPanelLight, "bar");
  GameObject& fill = track.create_child("Fill");
  auto& fill_rt = fill.add_component<engine::RectTransform>();
  fill_rt.anchor_min = {0, 0};
  fill_rt.anchor_max = {1, 1};
  fill_rt.size_delta = {0, 0};
  auto& bar = plate(fill, palette::kAccent, "bar");
  bar.fill_method = engine::FillMethod::Horizontal;
  // A fixed value that agrees with the "90%" in the text above; nothing here updates either.
  bar.set_fill_amount(0.9f);

  GameObject& dial = canvas.create_child("Dial");
  place(dial, {1, 1}, {1, 1}, {-24, -20}, {96, 96});
  plate(dial, palette::kPanel, "panel");
  GameObject& needle = dial.create_child("Sweep");
  place(needle, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
  auto& sweep = plate(needle, palette::kAccent, "dial");
  sweep.fill_method = engine::FillMethod::Radial360;
  // Starts empty; DemoPanel::update sets the amount from then on.
  sweep.set_fill_amount(0.0f);
  panel.dial = sweep;

  GameObject& count = canvas.create_child("Counter");
  place(count, {1, 0}, {1, 0}, {-24, 112}, {330, 52});
  plate(count, palette::kPanel);
  // The text is empty until DemoPanel::start calls show().
  panel.counter = label(count, "CounterText", "", 24);

  // DemoPanel::start looks this button up by its name to give it the focus.
  GameObject& button = canvas.create_child("ClickButton");
  place(button, {1, 0}, {1, 0}, {-24, 24}, {330, 76});
  plate(button, palette::kButton, "button");
  label(button, "Label", "点击我 · Click me", 30);
  // The click is bound by name: "OnClick" must be an entry in DemoPanel::operations().
  button.add_component<engine::Button>().on_click.push_back({engine::Handle<engine::Behaviour>(panel), "OnClick", {}});

  GameObject& locked = canvas.create_child("LockedButton");
  place(locked, {1, 0}, {1, 0}, {-370, 24}, {230, 76});
  plate(locked, palette::kButton, "button");
  label(locked, "Label", "锁定 · Locked", 26);
  // Shows how a button that cannot be pressed looks, so it has no click binding.
  locked.add_component<engine::Button>().interactable = false;

  build_map(canvas);
  build_pulse(canvas);

  GameObject& help = canvas.create_child("Help");
  place(help, {0, 0}, {0, 0}, {20, 20}, {620, 40});
  label(help, "HelpText", "F11 全屏 fullscreen  ·  Esc 返回 back", 20, engine::TextAlignment::LowerLeft);
}

}  // namespace

// Must run before the scene is loaded by name. It only stores the recipe; the objects are made
// when build is called.
void register_demo_scene(engine::SceneManager& scenes) {
  engine::SceneRecipe recipe;
  recipe.build = [](engine::Scene& scene, std::any&) {
    build_world(scene);
    build_interface(scene);
  };
  scenes.register_scene(std::string(kDemoScene), std::move(recipe));
}

void DemoOrbit::place() {
  engine::Transform* t = transform();
  if (t == nullptr) return;
  const float a = static_cast<float>(engine().time().time()) * degrees_per_second * engine::kDegToRad;
  // Subtracting center.y makes height count from the ground and not from the point looked at: at
  // time 0 the camera is at (0, 3 + 13, -42). At 12 degrees a second a circle takes 30 seconds.
  t->set_position(center + Vec3{radius * std::sin(a), height - center.y, -radius * std::cos(a)});
  t->look_at(center);
}

void DemoDriver::update() {
  engine::Transform* t = transform();
  if (t == nullptr) return;
  const float lap = static_cast<float>(engine().time().time()) * laps_per_second;
  // Keeps the part of the lap in 0 to 1. At 0.04 laps a second a lap takes 25 seconds, so 30
  // seconds give 1.2 laps and a fraction of 0.2.
  const float fraction = lap - std::floor(lap);
  const Vec3 here = on_oval(fraction, half_width, half_length);
  // A point 0.002 of a lap further on, roughly 0.3 to 0.43 units away, gives the heading along the
  // curve.
  const Vec3 ahead = on_oval(fraction + 0.002f, half_width, half_length);
  t->set_position(here);
  t->look_at(ahead);
  // The wheels roll: a turn for every 2.5 m, the length of their rim.
  const float rolled =
      lap * 2.0f * 3.14159265f * std::sqrt((half_width * half_width + half_length * half_length) * 0.5f);
  // rolled uses an approximate oval length, about 185 units a lap or 73.96 wheel turns. It grows
  // from lap and not from fraction, because that uneven number of turns would make the wheels jump
  // at each new lap. fmod leaves the part turn, which becomes degrees.
  const float wheel_turn = std::fmod(rolled / 2.5f, 1.0f) * 360.0f;
  GameObject* car = game_object();
  for (size_t i = 0; i < car->child_count(); ++i) {
    GameObject* part = car->child(i);
    if (part->name() == "Wheel") part->transform().set_local_euler_angles({wheel_turn, 0.0f, 0.0f});
  }
}

// The table is built on the first call and shared by every DemoPanel; its key is the string a
// button's binding names.
const engine::Operations& DemoPanel::operations() const {
  static const engine::Operations table = engine::Operations::of<DemoPanel>({{"OnClick", &DemoPanel::OnClick}});
  return table;
}

// Counts first, then redraws, so the text includes this click.
void DemoPanel::OnClick() {
  ++clicks;
  show();
}

void DemoPanel::update() {
  // An empty handle skips the dial instead of failing. At 9 seconds turns is 2.25, so the dial
  // stands a quarter full.
  if (engine::Image* sweep = dial.get()) {
    const double turns = engine().time().time() / 4.0;
    sweep->set_fill_amount(static_cast<float>(turns - std::floor(turns)));
  }
}

void DemoPanel::start() {
  show();
  // The click button has the keyboard/controller focus from the start: its ring shows, Enter
  // presses it, the arrows move on.
  if (engine::Input* input = engine::Input::of(engine())) {
    if (GameObject* button = engine().find("ClickButton")) input->select(button);
  }
}

void DemoPanel::show() {
  // Without a counter text the clicks are still counted, just not shown.
  if (engine::Text* text = counter.get()) text->text = "点击次数 Clicks: " + std::to_string(clicks);
}

}  // namespace vortelo::app
