#include "scenes/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/lang_mgr.h"
#include "engine/behaviour.h"
#include "engine/data_file.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/tweens.h"
#include "engine/ui_space.h"
#include "kit/hold_button.h"
#include "kit/pedal_button.h"
#include "menu/cam_orbit.h"
#include "scenes/json_fields.h"
#include "scenes/level_data.h"

namespace vortelo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Json = nlohmann::json;

namespace {

// ---------------------------------------------------------------------------------------------
// Behaviours the layouts put on their objects

// Runs the animation events of one node: an event's binding names a target that exists only
// once the whole scene is built, while the animator keeps its states as they were declared. So
// each event calls this relay with its number, and the relay's list is filled in later.
class UiEventRelay : public engine::Behaviour {
 public:
  // An entry's place in this list is the number stored in the clip's event, so entries must not be
  // removed or reordered once the clips are made. All states of one animator share a relay, and
  // the numbers run on from one state to the next.
  std::vector<engine::Binding> bindings;  // one per event of the node's animator, in file order

  std::string_view type_name() const override { return "UiEventRelay"; }
  // The table is made on the first call and shared by all relays. The spelling "relay" has to
  // match the operation name that make_clip writes into each clip event.
  const engine::Operations& operations() const override {
    static const engine::Operations table = engine::Operations::of<UiEventRelay>({{"relay", &UiEventRelay::relay}});
    return table;
  }

  // A number outside the list does nothing. The test for a negative comes first because the cast
  // would turn -1 into a huge unsigned value.
  void relay(int index) {
    if (index >= 0 && static_cast<size_t>(index) < bindings.size()) {
      engine::run_bindings({bindings[static_cast<size_t>(index)]});
    }
  }
};

// Hides its object a while after each time it is shown: a banner that goes away by itself when
// no code hides it (the level name after the intro is skipped).
class UiAutoHide : public engine::Behaviour {
 public:
  float seconds = 1.0f;  // game time the object stays shown

  std::string_view type_name() const override { return "UiAutoHide"; }

 protected:
  // Starting again from zero here gives each showing the full time, even if the object was hidden
  // halfway through the last one.
  void on_enable() override { shown_for_ = 0.0f; }
  // Adds up frame times, so the object goes on the first frame that reaches the limit, not exactly
  // at it: with seconds at 1 and frames of 0.4 s the sum runs 0.4, 0.8, 1.2 and the third frame
  // hides it.
  void update() override {
    shown_for_ += engine().time().delta();
    if (shown_for_ >= seconds && game_object() != nullptr) game_object()->set_active(false);
  }

 private:
  float shown_for_ = 0.0f;  // game time since it was last shown
};

// ---------------------------------------------------------------------------------------------
// What a file says, before anything is built

struct BindingDesc {
  // A name rather than a handle, because specs are read before any object of the layout exists.
  std::string target;      // name resolved later
  std::string op;          // operation name
  // Optional so that a binding without an argument stays distinct from one that passes 0.
  std::optional<int> arg;  // int argument, if any
};

struct RectDesc {
  Vec2 anchor_min{0.5f, 0.5f};  // lower-left anchor
  Vec2 anchor_max{0.5f, 0.5f};  // upper-right anchor
  Vec2 pivot{0.5f, 0.5f};       // own reference point
  Vec2 position;                // anchored position
  Vec2 size;                    // size delta
};

struct TextDesc {
  std::string text;                                                   // what is shown
  int size = 24;                                                      // font size in canvas pixels
  Color color = Color::white();                                       // tint
  engine::TextAlignment align = engine::TextAlignment::MiddleCenter;  // placement
  std::string font;                                                   // font name; empty for the default
  bool raycast = false;                                               // catches touches
};

struct ImageDesc {
  std::string sprite;                                  // picture name
  Color color = Color::white();                        // tint
  engine::FillMethod fill = engine::FillMethod::None;  // bar or dial
  float amount = 1.0f;                                 // fill amount
  bool raycast = true;                                 // catches touches
  bool tint = false;                                   // the colour tints the picture too
};

struct RawImageDesc {
  std::string texture;           // texture name
  Color color = Color::white();  // tint
  bool raycast = true;           // catches touches
};

struct ButtonDesc {
  bool interactable = true;             // usable from the start
  std::vector<BindingDesc> on_click;    // run by a tap
  std::vector<BindingDesc> on_press;    // run when a finger goes down
  std::vector<BindingDesc> on_release;  // run when it lets go
};

struct SliderDesc {
  float min = 0.0f;                                              // lower bound
  float max = 1.0f;                                              // upper bound
  float value = 0.0f;                                            // start value
  bool whole_numbers = false;                                    // rounds to whole numbers
  engine::Direction direction = engine::Direction::LeftToRight;  // how it grows
  bool interactable = true;                                      // usable from the start
  std::vector<BindingDesc> on_value_changed;                     // run after a change
  bool gauge = false;                                            // shows its value only: no knob, no drag
};

struct HoldDesc {
  bool pedal = false;              // a pedal (with an amount) rather than a plain hold button
  // Separates three cases: no "key" field leaves the component's own default key in place; "none"
  // sets this flag with an empty key, which takes the key away; "gas" sets the flag with that key.
  // Without the flag the first two would look the same.
  bool key_given = false;          // the file says which key stands in for it
  std::optional<engine::Key> key;  // that key; none for touch only
  float press_rate = 4.0f;         // pedal: amount gained per second
  float release_rate = 6.0f;       // pedal: amount lost per second
};

struct EventDesc {
  float time = 0.0f;    // seconds into the state
  BindingDesc binding;  // what runs
};

struct StateDesc {
  std::string name;                           // state name
  float length = 1.0f;                        // seconds
  bool loop = false;                          // starts again at its end
  std::vector<EventDesc> events;              // calls at moments of the state
  std::vector<engine::KeyframeTrack> tracks;  // what it moves, fades, turns and tints
};

struct AnimationDesc {
  bool enabled = true;    // plays when shown; false: waits to be switched on
  bool unscaled = false;  // real time instead of game time
  StateDesc clip;         // the one clip (its name is the node's)
};

struct GroupDesc {
  float alpha = 1.0f;           // opacity of the whole subtree
  bool interactable = true;     // the controls below act
  bool blocks_raycasts = true;  // the subtree catches touches
  bool focusable = true;        // the keyboard and controller focus goes to its controls
};

struct ScrollBarDesc {
  engine::Direction direction = engine::Direction::LeftToRight;  // how the value maps onto the bar
  float value = 0.0f;                                            // start value
  float size = 0.2f;                                             // handle length, share of the bar
  bool interactable = true;                                      // usable from the start
  std::vector<BindingDesc> on_value_changed;                     // run after a change
};

struct ScrollViewDesc {
  std::string content;          // node that moves
  std::string viewport;         // node that is the window; empty: the scroll view's own
  bool horizontal = true;       // drags move sideways
  bool vertical = false;        // drags move up and down
  bool inertia = true;          // coasts after a drag
  // By this definition a coast at 1000 pixels per second is down to 135 after one second and to
  // about 18 after two, as 0.135 times 0.135 is about 0.018.
  float deceleration = 0.135f;  // share of the speed kept after a second
  float wheel_step = 40.0f;     // canvas pixels per wheel unit
  std::string horizontal_bar;   // node with the scroll bar of the x position, if any
  std::string vertical_bar;     // node with the scroll bar of the y position, if any
};

struct AnimatorDesc {
  bool enabled = true;            // plays its first state when shown
  bool unscaled = false;          // real time instead of game time
  float speed = 1.0f;             // playback rate
  std::vector<StateDesc> states;  // the first plays on enable
};

// A panel of the interface stack (engine/panels.h): a page, or a modal dialog with its Back.
struct PanelDesc {
  bool modal = false;                // takes every input while up, over a dimmed picture
  bool dim = true;                   // a modal panel dims what is behind it
  std::string family;                // a page's family
  std::vector<BindingDesc> on_back;  // what Back does while it is the top modal panel
};

struct TweenDecl {
  engine::TweenSettings settings;  // what it animates
  bool play_on_enable = true;      // restarts each time the node is shown
};

// A one-line text entry: its typed text and its placeholder are texts on two of its children.
struct InputFieldDesc {
  std::string text;         // the child showing what is typed
  std::string placeholder;  // the child shown while nothing is
  int limit = 0;            // characters it takes at most; 0 no limit
  bool interactable = true;
};

struct NodeDesc {
  std::string name;                           // object name
  std::string path;                           // "HUD/lapPanel", for messages
  std::optional<std::string> tag;             // object tag
  bool active = true;                         // shown flag at build time
  std::optional<int> layer;                   // layer number
  std::optional<RectDesc> rect;               // none: covers the parent
  Vec2 scale{1.0f, 1.0f};                     // transform scale
  std::optional<TextDesc> text;               // a text, drawn over the node's pictures
  std::optional<ImageDesc> image;             // a picture, bar or dial
  std::optional<RawImageDesc> raw_image;      // a texture shown as it is
  std::optional<ButtonDesc> button;           // a button and its bindings
  std::optional<SliderDesc> slider;           // a slider and its bindings
  std::optional<InputFieldDesc> input_field;  // a one-line text entry
  std::optional<HoldDesc> hold;               // a kit hold button or pedal on the node's button
  std::optional<AnimatorDesc> animator;       // named states, with events
  std::optional<AnimationDesc> animation;     // one clip switched on and off
  std::vector<TweenDecl> tweens;              // entrances and loops, in order
  float rotation = 0.0f;                      // turn on screen, degrees anticlockwise
  std::optional<GroupDesc> group;             // a canvas group (fades the subtree as one)
  bool mask = false;                          // clips the children to the node's rectangle
  std::optional<ScrollBarDesc> scroll_bar;    // a scroll bar
  std::optional<ScrollViewDesc> scroll_view;  // a scroll view over a descendant
  std::optional<float> hide_after;            // seconds shown before it hides itself
  bool focus_on_enable = false;               // takes the keyboard/controller focus when shown
  std::optional<PanelDesc> panel;             // a page or a modal panel of the interface stack
  std::vector<NodeDesc> children;             // in order
};

// ---------------------------------------------------------------------------------------------
// Reading

using namespace json_fields;

// Layout values are canvas pixels, seconds and colours: nothing near a million.
constexpr double kLayoutLimit = 1e6;

// For fields that later serve as a lookup key, where an empty text could not name anything. Fields
// that may be empty, such as a sprite, go through read_string directly.
std::string read_name(const Json& j, const std::string& path) {
  std::string s = read_string(j, path);
  if (s.empty()) fail(path, "expected a non-empty text");
  return s;
}

Vec2 read_vec2(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 2) fail(path, "expected 2 numbers");
  return {read_float(j[0], index_path(path, 0), kLayoutLimit), read_float(j[1], index_path(path, 1), kLayoutLimit)};
}

Color read_color(const Json& j, const std::string& path) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) fail(path, "expected a colour of 3 or 4 numbers");
  // Alpha is preset to 1, so three numbers give an opaque colour. Components above 1 are let
  // through and negatives are refused: [2, 0.5, 0.5] reads as (2, 0.5, 0.5, 1).
  float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < j.size(); ++i) {
    c[i] = read_float(j[i], index_path(path, i), kLayoutLimit);
    if (c[i] < 0.0f) fail(index_path(path, i), "expected a colour component of 0 or more");
  }
  return {c[0], c[1], c[2], c[3]};
}

// Looks a file spelling up in a table of (spelling, value).
template <class T, size_t N>
T read_choice(const Json& j, const std::string& path, const std::pair<std::string_view, T> (&table)[N]) {
  // The comparison is exact, so "Left" does not match "left". The choices in the message come from
  // the same table as the match, so a new row is accepted and advertised at once.
  const std::string s = read_string(j, path);
  for (const auto& [spelling, value] : table) {
    if (s == spelling) return value;
  }
  std::string choices;
  for (const auto& [spelling, value] : table) choices += (choices.empty() ? "" : ", ") + std::string(spelling);
  fail(path, "expected one of " + choices + ", not '" + s + "'");
}

constexpr std::pair<std::string_view, engine::TextAlignment> kAlignments[] = {
    {"upper_left", engine::TextAlignment::UpperLeft},       {"upper_center", engine::TextAlignment::UpperCenter},
    {"upper_right", engine::TextAlignment::UpperRight},     {"middle_left", engine::TextAlignment::MiddleLeft},
    {"middle_center", engine::TextAlignment::MiddleCenter}, {"middle_right", engine::TextAlignment::MiddleRight},
    {"lower_left", engine::TextAlignment::LowerLeft},       {"lower_center", engine::TextAlignment::LowerCenter},
    {"lower_right", engine::TextAlignment::LowerRight},
};
constexpr std::pair<std::string_view, engine::FillMethod> kFills[] = {
    {"none", engine::FillMethod::None},
    {"horizontal", engine::FillMethod::Horizontal},
    {"vertical", engine::FillMethod::Vertical},
    {"radial360", engine::FillMethod::Radial360},
};
constexpr std::pair<std::string_view, engine::Direction> kDirections[] = {
    {"left_to_right", engine::Direction::LeftToRight},
    {"right_to_left", engine::Direction::RightToLeft},
    {"bottom_to_top", engine::Direction::BottomToTop},
    {"top_to_bottom", engine::Direction::TopToBottom},
};
// "none" is a successful match whose value is an empty optional, so it is not the same as a
// spelling that is missing from the table, which is an error.
constexpr std::pair<std::string_view, std::optional<engine::Key>> kKeys[] = {
    {"none", std::nullopt},          {"left", engine::Key::Left},       {"right", engine::Key::Right},
    {"gas", engine::Key::Gas},       {"brake", engine::Key::Brake},     {"nitro", engine::Key::Nitro},
    {"camera", engine::Key::Camera}, {"respawn", engine::Key::Respawn}, {"pause", engine::Key::Pause},
    {"back", engine::Key::Back},
};
constexpr std::pair<std::string_view, engine::Ease> kEases[] = {
    {"linear", engine::Ease::Linear},         {"in_sine", engine::Ease::InSine},
    {"out_sine", engine::Ease::OutSine},      {"in_out_sine", engine::Ease::InOutSine},
    {"in_quad", engine::Ease::InQuad},        {"out_quad", engine::Ease::OutQuad},
    {"in_out_quad", engine::Ease::InOutQuad}, {"in_cubic", engine::Ease::InCubic},
    {"out_cubic", engine::Ease::OutCubic},    {"in_out_cubic", engine::Ease::InOutCubic},
    {"in_back", engine::Ease::InBack},        {"out_back", engine::Ease::OutBack},
    {"in_out_back", engine::Ease::InOutBack}, {"out_bounce", engine::Ease::OutBounce},
};
constexpr std::pair<std::string_view, engine::TweenLoop> kLoops[] = {
    {"once", engine::TweenLoop::Once},
    {"restart", engine::TweenLoop::Restart},
    {"yoyo", engine::TweenLoop::Yoyo},
};
// A kind added here also needs a case in the switch of read_tween, which decides which start and
// end values the file has to give.
constexpr std::pair<std::string_view, engine::TweenProperty> kTweenKinds[] = {
    {"slide", engine::TweenProperty::AnchoredPosition},
    {"scale", engine::TweenProperty::Scale},
    {"fade", engine::TweenProperty::Fade},
    {"group_fade", engine::TweenProperty::GroupAlpha},
    {"color", engine::TweenProperty::Color},
};

BindingDesc read_binding(const Json& j, const std::string& path) {
  Fields f(j, path);
  BindingDesc b;
  b.target = read_name(f.at("target"), f.path("target"));
  b.op = read_name(f.at("op"), f.path("op"));
  if (const Json* arg = f.find("arg")) b.arg = read_int(*arg, f.path("arg"));
  f.finish();
  return b;
}

std::vector<BindingDesc> read_bindings(Fields& f, std::string_view key) {
  const Json* list = f.find(key);
  if (list == nullptr) return {};
  return read_list<BindingDesc>(*list, f.path(key), read_binding);
}

RectDesc read_rect(const Json& j, const std::string& path) {
  Fields f(j, path);
  RectDesc r;
  const Json* anchor = f.find("anchor");
  const Json* anchor_min = f.find("anchor_min");
  const Json* anchor_max = f.find("anchor_max");
  if (anchor != nullptr && (anchor_min != nullptr || anchor_max != nullptr)) {
    fail(f.path("anchor"), "give either anchor or anchor_min and anchor_max, not both");
  }
  if ((anchor_min == nullptr) != (anchor_max == nullptr)) {
    fail(f.path(anchor_min == nullptr ? "anchor_min" : "anchor_max"),
         "missing field (anchor_min and anchor_max go together)");
  }
  if (anchor != nullptr) r.anchor_min = r.anchor_max = read_vec2(*anchor, f.path("anchor"));
  if (anchor_min != nullptr) {
    r.anchor_min = read_vec2(*anchor_min, f.path("anchor_min"));
    r.anchor_max = read_vec2(*anchor_max, f.path("anchor_max"));
  }
  if (const Json* v = f.find("pivot")) r.pivot = read_vec2(*v, f.path("pivot"));
  if (const Json* v = f.find("position")) r.position = read_vec2(*v, f.path("position"));
  if (const Json* v = f.find("size")) r.size = read_vec2(*v, f.path("size"));
  f.finish();
  return r;
}

TextDesc read_text(const Json& j, const std::string& path) {
  Fields f(j, path);
  TextDesc t;
  t.text = read_string(f.at("text"), f.path("text"));
  if (const Json* v = f.find("size")) {
    t.size = read_int(*v, f.path("size"));
    if (t.size < 1 || t.size > 400) fail(f.path("size"), "expected a font size from 1 to 400");
  }
  if (const Json* v = f.find("color")) t.color = read_color(*v, f.path("color"));
  if (const Json* v = f.find("align")) t.align = read_choice(*v, f.path("align"), kAlignments);
  if (const Json* v = f.find("font")) t.font = read_string(*v, f.path("font"));
  if (const Json* v = f.find("raycast")) t.raycast = read_bool(*v, f.path("raycast"));
  f.finish();
  return t;
}

ImageDesc read_image(const Json& j, const std::string& path) {
  Fields f(j, path);
  ImageDesc i;
  if (const Json* v = f.find("sprite")) i.sprite = read_string(*v, f.path("sprite"));
  if (const Json* v = f.find("color")) i.color = read_color(*v, f.path("color"));
  if (const Json* v = f.find("fill")) i.fill = read_choice(*v, f.path("fill"), kFills);
  if (const Json* v = f.find("amount")) {
    i.amount = read_float(*v, f.path("amount"), kLayoutLimit);
    if (i.amount < 0.0f || i.amount > 1.0f) fail(f.path("amount"), "expected a fill amount from 0 to 1");
  }
  if (const Json* v = f.find("raycast")) i.raycast = read_bool(*v, f.path("raycast"));
  if (const Json* v = f.find("tint")) i.tint = read_bool(*v, f.path("tint"));
  f.finish();
  return i;
}

RawImageDesc read_raw_image(const Json& j, const std::string& path) {
  Fields f(j, path);
  RawImageDesc r;
  if (const Json* v = f.find("texture")) r.texture = read_string(*v, f.path("texture"));
  if (const Json* v = f.find("color")) r.color = read_color(*v, f.path("color"));
  if (const Json* v = f.find("raycast")) r.raycast = read_bool(*v, f.path("raycast"));
  f.finish();
  return r;
}

ButtonDesc read_button(const Json& j, const std::string& path) {
  Fields f(j, path);
  ButtonDesc b;
  if (const Json* v = f.find("interactable")) b.interactable = read_bool(*v, f.path("interactable"));
  b.on_click = read_bindings(f, "on_click");
  b.on_press = read_bindings(f, "on_press");
  b.on_release = read_bindings(f, "on_release");
  f.finish();
  return b;
}

SliderDesc read_slider(const Json& j, const std::string& path) {
  Fields f(j, path);
  SliderDesc s;
  if (const Json* v = f.find("min")) s.min = read_float(*v, f.path("min"), kLayoutLimit);
  if (const Json* v = f.find("max")) s.max = read_float(*v, f.path("max"), kLayoutLimit);
  if (const Json* v = f.find("value")) s.value = read_float(*v, f.path("value"), kLayoutLimit);
  if (const Json* v = f.find("whole_numbers")) s.whole_numbers = read_bool(*v, f.path("whole_numbers"));
  if (const Json* v = f.find("direction")) s.direction = read_choice(*v, f.path("direction"), kDirections);
  if (const Json* v = f.find("interactable")) s.interactable = read_bool(*v, f.path("interactable"));
  if (const Json* v = f.find("gauge")) s.gauge = read_bool(*v, f.path("gauge"));
  s.on_value_changed = read_bindings(f, "on_value_changed");
  f.finish();
  if (s.gauge && !s.on_value_changed.empty()) fail(field_path(path, "gauge"), "a gauge only shows its value");
  if (s.min > s.max) fail(field_path(path, "min"), "expected min to be no greater than max");
  if (s.value < s.min || s.value > s.max) fail(field_path(path, "value"), "expected a value between min and max");
  return s;
}

InputFieldDesc read_input_field(const Json& j, const std::string& path) {
  Fields f(j, path);
  InputFieldDesc s;
  s.text = read_name(f.at("text"), f.path("text"));
  s.placeholder = read_name(f.at("placeholder"), f.path("placeholder"));
  if (const Json* v = f.find("limit")) {
    s.limit = read_int(*v, f.path("limit"));
    if (s.limit < 0) fail(f.path("limit"), "expected a limit of 0 or more");
  }
  if (const Json* v = f.find("interactable")) s.interactable = read_bool(*v, f.path("interactable"));
  f.finish();
  return s;
}

HoldDesc read_hold(const Json& j, const std::string& path, bool pedal) {
  Fields f(j, path);
  HoldDesc h;
  h.pedal = pedal;
  if (const Json* v = f.find("key")) {
    h.key_given = true;
    h.key = read_choice(*v, f.path("key"), kKeys);
  }
  if (pedal) {
    if (const Json* v = f.find("press_rate")) h.press_rate = read_float(*v, f.path("press_rate"), kLayoutLimit);
    if (const Json* v = f.find("release_rate")) h.release_rate = read_float(*v, f.path("release_rate"), kLayoutLimit);
    if (h.press_rate <= 0.0f) fail(f.path("press_rate"), "expected a rate above 0");
    if (h.release_rate <= 0.0f) fail(f.path("release_rate"), "expected a rate above 0");
  }
  f.finish();
  return h;
}

EventDesc read_event(const Json& j, const std::string& path) {
  Fields f(j, path);
  EventDesc e;
  e.time = read_float(f.at("time"), f.path("time"), kLayoutLimit);
  if (e.time < 0.0f) fail(f.path("time"), "expected a time of 0 or more");
  e.binding.target = read_name(f.at("target"), f.path("target"));
  e.binding.op = read_name(f.at("op"), f.path("op"));
  if (const Json* arg = f.find("arg")) e.binding.arg = read_int(*arg, f.path("arg"));
  f.finish();
  return e;
}

constexpr std::pair<std::string_view, engine::AnimatedProperty> kTrackKinds[] = {
    {"position", engine::AnimatedProperty::Position}, {"scale", engine::AnimatedProperty::Scale},
    {"rotation", engine::AnimatedProperty::Rotation}, {"alpha", engine::AnimatedProperty::Alpha},
    {"color", engine::AnimatedProperty::Color},
};

// One key: [time, value...] with the property's count of values (a scale may give one number
// for both axes, a colour three without alpha).
engine::Keyframe read_key(const Json& j, const std::string& path, engine::AnimatedProperty property, float length) {
  const int n = engine::KeyframeTrack::components(property);
  const bool scale = property == engine::AnimatedProperty::Scale;
  const bool color = property == engine::AnimatedProperty::Color;
  // Anything that is not a list counts as 0 entries. That fits no property, so it is refused with
  // the same message and the indexing below needs no test of its own.
  const size_t given = j.is_array() ? j.size() : 0;
  // The list is one longer than the property's values because the time leads it. A scale thus has
  // 3 entries, or 2 with one number for both axes, and a colour has 5, or 4 without alpha.
  const bool fits = given == static_cast<size_t>(n) + 1 || (scale && given == 2) || (color && given == 4);
  if (!fits) {
    fail(path, std::string("expected [time, ") + (scale    ? "scale] or [time, x, y]"
                                                  : color  ? "r, g, b] or [time, r, g, b, a]"
                                                  : n == 2 ? "x, y]"
                                                           : "value]"));
  }
  engine::Keyframe key;
  key.time = read_float(j[0], index_path(path, 0), kLayoutLimit);
  // The clip's length is the upper bound and is itself allowed, so a last key may sit exactly at
  // the end: with a length of 2, a key at 2 passes and one at 2.5 is refused.
  if (key.time < 0.0f || key.time > length) fail(index_path(path, 0), "expected a time within the clip's length");
  for (size_t i = 1; i < given; ++i) key.value[i - 1] = read_float(j[i], index_path(path, i), kLayoutLimit);
  // Copies the single number to the other axis: [0.5, 2] becomes a key at 0.5 s with a scale of 2
  // by 2.
  if (scale && given == 2) key.value[1] = key.value[0];
  if (color) {
    // With four entries the loop above filled red, green and blue, places 0 to 2, so the alpha in
    // place 3 is set here before the components are tested.
    if (given == 4) key.value[3] = 1.0f;
    for (size_t i = 0; i < 4; ++i) {
      // The place in the message is one higher than the place in key.value, as entry 0 of the
      // file's list is the time.
      if (key.value[i] < 0.0f) fail(index_path(path, i + 1), "expected a colour component of 0 or more");
    }
  }
  if (property == engine::AnimatedProperty::Alpha && (key.value[0] < 0.0f || key.value[0] > 1.0f)) {
    fail(index_path(path, 1), "expected an alpha from 0 to 1");
  }
  return key;
}

std::vector<engine::KeyframeTrack> read_tracks(const Json& j, const std::string& path, float length) {
  if (!j.is_object()) fail(path, "expected an object of tracks by property");
  std::vector<engine::KeyframeTrack> tracks;
  for (const auto& [name, value] : j.items()) {
    const std::string here = field_path(path, name);
    engine::KeyframeTrack track;
    // The property name is an object key, not a value, so it is wrapped in a Json to let
    // read_choice check it and list the accepted names.
    track.property = read_choice(Json(name), here, kTrackKinds);
    const Json* keys = &value;
    // A track has two forms: a bare list of keys, or an object with the list under "keys" and an
    // optional "smooth". Both end with the list in keys and its place in keys_path, so the reading
    // below is the same for the two.
    if (value.is_object()) {
      // {"keys": [...], "smooth": true}
      Fields f(value, here);
      // The pointer is used after this Fields object has gone, so it has to lead into the document
      // itself and not to anything the Fields object owns.
      keys = &f.at("keys");
      if (const Json* v = f.find("smooth")) track.smooth = read_bool(*v, f.path("smooth"));
      f.finish();
    }
    const std::string keys_path = value.is_object() ? field_path(here, "keys") : here;
    track.keys = read_list<engine::Keyframe>(
        *keys, keys_path, [&](const Json& k, const std::string& p) { return read_key(k, p, track.property, length); });
    if (track.keys.empty()) fail(keys_path, "expected at least one key");
    // Only a step back in time is refused. Two keys at the same time pass, so 0, 0.5, 0.5, 1 is
    // accepted while 0, 0.5, 0.4 fails at the third key.
    for (size_t i = 1; i < track.keys.size(); ++i) {
      if (track.keys[i].time < track.keys[i - 1].time) fail(index_path(keys_path, i), "keys go in order of time");
    }
    tracks.push_back(std::move(track));
  }
  return tracks;
}

StateDesc read_state(const Json& j, const std::string& path) {
  Fields f(j, path);
  StateDesc s;
  s.name = read_name(f.at("name"), f.path("name"));
  if (const Json* v = f.find("length")) {
    s.length = read_float(*v, f.path("length"), kLayoutLimit);
    if (s.length <= 0.0f) fail(f.path("length"), "expected a length above 0");
  }
  if (const Json* v = f.find("loop")) s.loop = read_bool(*v, f.path("loop"));
  if (const Json* v = f.find("events")) s.events = read_list<EventDesc>(*v, f.path("events"), read_event);
  if (const Json* v = f.find("tracks")) s.tracks = read_tracks(*v, f.path("tracks"), s.length);
  f.finish();
  return s;
}

AnimationDesc read_animation(const Json& j, const std::string& path, const std::string& node_name) {
  Json clip = j;
  AnimationDesc a;
  if (j.is_object()) {
    // The switch and the time base are the component's; the rest reads as a state.
    if (const auto it = j.find("enabled"); it != j.end()) a.enabled = read_bool(*it, field_path(path, "enabled"));
    if (const auto it = j.find("unscaled"); it != j.end()) a.unscaled = read_bool(*it, field_path(path, "unscaled"));
    clip.erase("enabled");
    clip.erase("unscaled");
    if (clip.contains("name")) fail(field_path(path, "name"), "an animation's clip is named after its node");
    clip["name"] = node_name;
  }
  a.clip = read_state(clip, path);
  return a;
}

PanelDesc read_panel(const Json& j, const std::string& path) {
  Fields f(j, path);
  PanelDesc p;
  if (const Json* v = f.find("modal")) p.modal = read_bool(*v, f.path("modal"));
  if (const Json* v = f.find("dim")) p.dim = read_bool(*v, f.path("dim"));
  if (const Json* v = f.find("family")) p.family = read_name(*v, f.path("family"));
  p.on_back = read_bindings(f, "on_back");
  if (p.modal && !p.family.empty()) fail(f.path("family"), "a modal panel has no family; pages do");
  if (!p.modal && p.family.empty()) fail(path, "a page names its family");
  if (!p.modal && !p.on_back.empty()) fail(f.path("on_back"), "Back on a page is the scene's own rule");
  f.finish();
  return p;
}

GroupDesc read_group(const Json& j, const std::string& path) {
  Fields f(j, path);
  GroupDesc g;
  if (const Json* v = f.find("alpha")) {
    g.alpha = read_float(*v, f.path("alpha"), kLayoutLimit);
    if (g.alpha < 0.0f || g.alpha > 1.0f) fail(f.path("alpha"), "expected an alpha from 0 to 1");
  }
  if (const Json* v = f.find("interactable")) g.interactable = read_bool(*v, f.path("interactable"));
  if (const Json* v = f.find("blocks_raycasts")) g.blocks_raycasts = read_bool(*v, f.path("blocks_raycasts"));
  if (const Json* v = f.find("focusable")) g.focusable = read_bool(*v, f.path("focusable"));
  f.finish();
  return g;
}

ScrollBarDesc read_scroll_bar(const Json& j, const std::string& path) {
  Fields f(j, path);
  ScrollBarDesc b;
  if (const Json* v = f.find("direction")) b.direction = read_choice(*v, f.path("direction"), kDirections);
  auto fraction = [&](std::string_view key, float& out) {
    if (const Json* v = f.find(key)) {
      out = read_float(*v, f.path(key), kLayoutLimit);
      if (out < 0.0f || out > 1.0f) fail(f.path(key), "expected a value from 0 to 1");
    }
  };
  fraction("value", b.value);
  fraction("size", b.size);
  if (const Json* v = f.find("interactable")) b.interactable = read_bool(*v, f.path("interactable"));
  b.on_value_changed = read_bindings(f, "on_value_changed");
  f.finish();
  return b;
}

ScrollViewDesc read_scroll_view(const Json& j, const std::string& path) {
  Fields f(j, path);
  ScrollViewDesc v;
  v.content = read_name(f.at("content"), f.path("content"));
  if (const Json* x = f.find("viewport")) v.viewport = read_name(*x, f.path("viewport"));
  if (const Json* x = f.find("horizontal")) v.horizontal = read_bool(*x, f.path("horizontal"));
  if (const Json* x = f.find("vertical")) v.vertical = read_bool(*x, f.path("vertical"));
  if (const Json* x = f.find("inertia")) v.inertia = read_bool(*x, f.path("inertia"));
  if (const Json* x = f.find("deceleration")) {
    v.deceleration = read_float(*x, f.path("deceleration"), kLayoutLimit);
    if (v.deceleration < 0.0f || v.deceleration >= 1.0f) {
      fail(f.path("deceleration"), "expected a share of the speed kept after a second, from 0 up to 1");
    }
  }
  if (const Json* x = f.find("wheel_step")) v.wheel_step = read_float(*x, f.path("wheel_step"), kLayoutLimit);
  if (const Json* x = f.find("horizontal_bar")) v.horizontal_bar = read_name(*x, f.path("horizontal_bar"));
  if (const Json* x = f.find("vertical_bar")) v.vertical_bar = read_name(*x, f.path("vertical_bar"));
  f.finish();
  if (!v.horizontal && !v.vertical) fail(field_path(path, "horizontal"), "a scroll view scrolls at least one way");
  return v;
}

AnimatorDesc read_animator(const Json& j, const std::string& path) {
  Fields f(j, path);
  AnimatorDesc a;
  if (const Json* v = f.find("enabled")) a.enabled = read_bool(*v, f.path("enabled"));
  if (const Json* v = f.find("unscaled")) a.unscaled = read_bool(*v, f.path("unscaled"));
  if (const Json* v = f.find("speed")) a.speed = read_float(*v, f.path("speed"), kLayoutLimit);
  a.states = read_list<StateDesc>(f.at("states"), f.path("states"), read_state);
  f.finish();
  return a;
}

TweenDecl read_tween(const Json& j, const std::string& path, const NodeDesc& node) {
  Fields f(j, path);
  TweenDecl t;
  engine::TweenSettings& s = t.settings;
  s.property = read_choice(f.at("kind"), f.path("kind"), kTweenKinds);
  switch (s.property) {
    case engine::TweenProperty::AnchoredPosition:
      s.from_position = read_vec2(f.at("from"), f.path("from"));
      s.to_position = node.rect ? node.rect->position : Vec2{};
      if (const Json* v = f.find("to")) s.to_position = read_vec2(*v, f.path("to"));
      break;
    case engine::TweenProperty::Scale: {
      auto scale_of = [&](const Json& v, const std::string& p) {
        if (v.is_number()) {
          const float k = read_float(v, p, kLayoutLimit);
          return engine::Vec3{k, k, 1.0f};
        }
        const Vec2 xy = read_vec2(v, p);
        return engine::Vec3{xy.x, xy.y, 1.0f};
      };
      s.from_scale = scale_of(f.at("from"), f.path("from"));
      s.to_scale = {node.scale.x, node.scale.y, 1.0f};
      if (const Json* v = f.find("to")) s.to_scale = scale_of(*v, f.path("to"));
      break;
    }
    case engine::TweenProperty::GroupAlpha:
      if (!node.group) fail(f.path("kind"), "a group_fade needs a \"group\" on the node");
      [[fallthrough]];
    case engine::TweenProperty::Fade:
      s.from_alpha = 0.0f;
      s.to_alpha = 1.0f;
      if (const Json* v = f.find("from")) s.from_alpha = read_float(*v, f.path("from"), kLayoutLimit);
      if (const Json* v = f.find("to")) s.to_alpha = read_float(*v, f.path("to"), kLayoutLimit);
      break;
    case engine::TweenProperty::Color:
      s.from_color = read_color(f.at("from"), f.path("from"));
      s.to_color = read_color(f.at("to"), f.path("to"));
      break;
  }
  if (const Json* v = f.find("duration")) {
    s.duration = read_float(*v, f.path("duration"), kLayoutLimit);
    if (s.duration < 0.0f) fail(f.path("duration"), "expected a duration of 0 or more");
  }
  if (const Json* v = f.find("delay")) {
    s.delay = read_float(*v, f.path("delay"), kLayoutLimit);
    if (s.delay < 0.0f) fail(f.path("delay"), "expected a delay of 0 or more");
  }
  if (const Json* v = f.find("ease")) s.ease = read_choice(*v, f.path("ease"), kEases);
  if (const Json* v = f.find("loop")) s.loop = read_choice(*v, f.path("loop"), kLoops);
  if (const Json* v = f.find("play_on_enable")) t.play_on_enable = read_bool(*v, f.path("play_on_enable"));
  f.finish();
  return t;
}

// True for "12": the track's reset points and checkpoints are found by such names, and an
// interface object of the same name would be found instead of them.
bool all_digits(std::string_view s) {
  // The test for empty is needed because all_of is true for an empty range. "12" gives true, "12a"
  // and "" give false.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class Reader {
 public:
  NodeDesc node(const Json& j, const std::string& place, const std::string& parent_path) {
    if (!j.is_object()) fail(place, "expected an object");
    NodeDesc n;
    {
      const auto name = j.find("name");
      if (name == j.end()) fail(field_path(place + ": ", "name"), "missing field");
      n.name = read_name(*name, field_path(place + ": ", "name"));
    }
    if (all_digits(n.name)) {
      fail(field_path(place + ": ", "name"),
           "'" + n.name + "' is all digits; the track's numbered objects are found by such names");
    }
    n.path = parent_path.empty() ? n.name : parent_path + "/" + n.name;
    if (const auto [it, fresh] = names_.emplace(n.name, n.path); !fresh) {
      fail(n.path + ": name", "'" + n.name + "' is used twice (also at " + it->second + ")");
    }

    Fields f(j, n.path + ": ");
    f.at("name");
    if (const Json* v = f.find("tag")) n.tag = read_name(*v, f.path("tag"));
    if (const Json* v = f.find("active")) n.active = read_bool(*v, f.path("active"));
    if (const Json* v = f.find("layer")) {
      n.layer = read_int(*v, f.path("layer"));
      if (*n.layer < 0 || *n.layer > 31) fail(f.path("layer"), "expected a layer from 0 to 31");
    }
    if (const Json* v = f.find("rect")) n.rect = read_rect(*v, f.path("rect"));
    if (const Json* v = f.find("scale")) n.scale = read_vec2(*v, f.path("scale"));
    if (const Json* v = f.find("text")) n.text = read_text(*v, f.path("text"));
    if (const Json* v = f.find("image")) n.image = read_image(*v, f.path("image"));
    if (const Json* v = f.find("raw_image")) n.raw_image = read_raw_image(*v, f.path("raw_image"));
    if (const Json* v = f.find("button")) n.button = read_button(*v, f.path("button"));
    if (const Json* v = f.find("slider")) n.slider = read_slider(*v, f.path("slider"));
    if (const Json* v = f.find("input_field")) n.input_field = read_input_field(*v, f.path("input_field"));
    const Json* hold = f.find("hold_button");
    const Json* pedal = f.find("pedal_button");
    if (hold != nullptr && pedal != nullptr)
      fail(f.path("pedal_button"), "a node is a hold button or a pedal, not both");
    if (hold != nullptr) n.hold = read_hold(*hold, f.path("hold_button"), false);
    if (pedal != nullptr) n.hold = read_hold(*pedal, f.path("pedal_button"), true);
    if (const Json* v = f.find("animator")) n.animator = read_animator(*v, f.path("animator"));
    if (const Json* v = f.find("group")) n.group = read_group(*v, f.path("group"));
    if (const Json* v = f.find("panel")) n.panel = read_panel(*v, f.path("panel"));
    if (const Json* v = f.find("tweens")) {
      n.tweens = read_list<TweenDecl>(*v, f.path("tweens"),
                                      [&](const Json& t, const std::string& p) { return read_tween(t, p, n); });
    }
    if (const Json* v = f.find("animation")) n.animation = read_animation(*v, f.path("animation"), n.name);
    if (const Json* v = f.find("rotation")) n.rotation = read_float(*v, f.path("rotation"), kLayoutLimit);
    if (const Json* v = f.find("mask")) n.mask = read_bool(*v, f.path("mask"));
    if (const Json* v = f.find("scroll_bar")) n.scroll_bar = read_scroll_bar(*v, f.path("scroll_bar"));
    if (const Json* v = f.find("scroll_view")) {
      n.scroll_view = read_scroll_view(*v, f.path("scroll_view"));
      views_.push_back({n.path, f.path("scroll_view"), *n.scroll_view});
    }
    if (n.scroll_bar) bars_.insert(n.name);
    if (n.scroll_bar && (n.button || n.hold || n.slider)) {
      fail(f.path("scroll_bar"), "a node is a scroll bar, a slider or a button, not two of them");
    }
    if (const Json* v = f.find("hide_after")) {
      n.hide_after = read_float(*v, f.path("hide_after"), kLayoutLimit);
      if (*n.hide_after <= 0.0f) fail(f.path("hide_after"), "expected a time above 0");
    }
    if (const Json* v = f.find("focus_on_enable")) {
      n.focus_on_enable = read_bool(*v, f.path("focus_on_enable"));
      if (n.focus_on_enable && !n.button && !n.hold && !n.slider) {
        fail(f.path("focus_on_enable"), "only a button or a slider can take the focus");
      }
    }
    if (n.slider && (n.button || n.hold)) fail(f.path("slider"), "a node is a slider or a button, not both");
    if (n.input_field && (n.button || n.hold || n.slider || n.scroll_bar)) {
      fail(f.path("input_field"), "an input field is not also a button, a slider or a scroll bar");
    }
    if (n.text && (n.button || n.hold) && !n.image && !n.raw_image) {
      fail(f.path("text"), "a button draws its face over its own text; put the label on a child node");
    }
    if (const Json* v = f.find("children")) {
      if (!v->is_array()) fail(f.path("children"), "expected a list");
      for (size_t i = 0; i < v->size(); ++i) {
        n.children.push_back(node((*v)[i], index_path(n.path + ": children", i), n.path));
      }
    }
    if (n.input_field) {
      for (const auto& named :
           {std::pair{n.input_field->text, "text"}, std::pair{n.input_field->placeholder, "placeholder"}}) {
        // Not a structured binding: clang before 16 cannot capture one in the lambda below.
        const std::string& name = named.first;
        const char* key = named.second;
        const bool child = std::any_of(n.children.begin(), n.children.end(),
                                       [&](const NodeDesc& c) { return c.name == name && c.text.has_value(); });
        if (!child) fail(field_path(f.path("input_field"), key), "no child '" + name + "' with a text");
      }
    }
    f.finish();
    return n;
  }

  // Checks what the scroll views name, once the whole file is read: their content and window
  // lie inside them, and their bars are scroll bars of the file.
  void check_references() const {
    // Works on names and paths alone, so a bad reference is found before any object is made. The
    // first one that does not hold ends the reading.
    for (const ViewUse& use : views_) {
      auto inside = [&](const std::string& name, std::string_view field) {
        const auto it = names_.find(name);
        if (it == names_.end()) fail(field_path(use.where, field), "no node called '" + name + "' in the file");
        // rfind from place 0 asks whether the path starts with the node's path. The added slash
        // matters: for a view at "HUD/list", "HUD/list/rows" is inside, while "HUD/listRows" and
        // the view itself are not.
        if (it->second.rfind(use.node + "/", 0) != 0) {
          fail(field_path(use.where, field), "'" + name + "' (" + it->second + ") is not inside " + use.node);
        }
      };
      inside(use.named.content, "content");
      if (!use.named.viewport.empty()) {
        inside(use.named.viewport, "viewport");
        // Neither lookup needs a test for a missing name, since inside has already failed for a
        // name that is not in the file.
        const std::string& content = names_.find(use.named.content)->second;
        const std::string& window = names_.find(use.named.viewport)->second;
        if (content.rfind(window + "/", 0) != 0) {
          fail(field_path(use.where, "content"), "'" + use.named.content + "' is not inside the viewport " + window);
        }
      }
      // Unlike the content and the window, a bar may sit anywhere in the layout, so it is tested
      // for existing and for having a scroll_bar, not for its path.
      for (const auto& [name, field] :
           {std::pair{use.named.horizontal_bar, "horizontal_bar"}, std::pair{use.named.vertical_bar, "vertical_bar"}}) {
        if (name.empty()) continue;
        if (!names_.contains(name)) fail(field_path(use.where, field), "no node called '" + name + "' in the file");
        if (!bars_.contains(name)) fail(field_path(use.where, field), "'" + name + "' has no scroll_bar");
      }
    }
  }

 private:
  // A scroll view of the file and what it names.
  struct ViewUse {
    std::string node;      // its node's path
    std::string where;     // its field's path, for messages
    ScrollViewDesc named;  // what it names
  };
  std::map<std::string, std::string, std::less<>> names_;  // node name → where it was first used
  std::vector<ViewUse> views_;                             // the scroll views, in file order
  std::set<std::string, std::less<>> bars_;                // names of the nodes with a scroll bar
};

// nlohmann's messages start with "[json.exception.parse_error.101] "; what follows is the
// useful part.
std::string without_exception_prefix(std::string message) {
  if (!message.empty() && message.front() == '[') {
    const auto end = message.find("] ");
    if (end != std::string::npos) message.erase(0, end + 2);
  }
  return message;
}

// A layout may take nodes from other files of data/ui/: a node {"include": "menu_garage"}
// stands for all the nodes of menu_garage.json, in their order, at its place. Each panel of a
// large scene can so live in a file of its own. The name is a plain file name (letters, digits,
// '_' and '-'), so a layout cannot reach outside the folder; a file included into itself, or
// more than kIncludeDepth deep, is refused.
constexpr int kIncludeDepth = 8;

// Dots are refused along with slashes, so the extension is not written in an include:
// "menu_garage" passes, while "menu_garage.json" and "../menu" do not. Empty names and names over
// 64 characters are refused too.
bool plain_file_name(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Declared ahead because the two functions call each other: this one asks included_nodes for a
// file's nodes, and included_nodes has that file's own includes expanded before it returns them.
void expand_includes(Json& nodes, const std::string& path, const UiIncludeReader& read_include,
                     std::vector<std::string>& open_files);

// The nodes of the included file `name`, their own includes expanded.
Json included_nodes(const std::string& name, const std::string& path, const UiIncludeReader& read_include,
                    std::vector<std::string>& open_files) {
  if (!plain_file_name(name)) fail(path, "expected the plain name of a file in data/ui/ (letters, digits, '_', '-')");
  // open_files is the chain of files being expanded right now, not a list of all files seen. A
  // file that includes itself through others is found here, while two includes of it side by side
  // pass this test and are then stopped by Reader if their node names repeat.
  if (std::find(open_files.begin(), open_files.end(), name) != open_files.end()) {
    fail(path, "'" + name + "' includes itself");
  }
  // With eight files already open, a ninth level is refused before its text is read.
  if (static_cast<int>(open_files.size()) >= kIncludeDepth) fail(path, "includes nest too deep");
  std::string problem;
  // The reader returns nothing on failure and puts the reason in problem, which then goes into the
  // message after the file's name.
  const std::optional<std::string> text = read_include(name, problem);
  if (!text) fail(path, name + ".json: " + problem);
  // Starts with the place of the include and adds the file, so a mistake several includes down
  // names each file on the way to it.
  const std::string inner = path + ": " + name + ".json: ";
  Json root;
  try {
    root = Json::parse(text->begin(), text->end());
  } catch (const Json::parse_error& error) {
    fail(bare(inner), "not valid JSON: " + without_exception_prefix(error.what()));
  }
  if (!root.is_object()) fail(bare(inner), "expected a JSON object at the top level");
  Fields f(root, inner);
  const int format = read_int(f.at("format"), f.path("format"));
  if (format != kUiLayoutFormat) {
    fail(f.path("format"), "expected " + std::to_string(kUiLayoutFormat) + ", found " + std::to_string(format));
  }
  // A copy, because the list is rewritten in place below and has to outlive root, which ends with
  // this function.
  Json nodes = f.at("nodes");
  if (!nodes.is_array()) fail(f.path("nodes"), "expected a list");
  f.finish();
  // The name counts as open just while its own nodes are expanded; taking it off again lets a
  // later include use the same file. If the expansion throws, the name stays, but the whole
  // reading is given up then and the list with it.
  open_files.push_back(name);
  expand_includes(nodes, inner + "nodes", read_include, open_files);
  open_files.pop_back();
  return nodes;
}

void expand_includes(Json& nodes, const std::string& path, const UiIncludeReader& read_include,
                     std::vector<std::string>& open_files) {
  if (!nodes.is_array()) return;  // the reader reports it
  // Collects into a new list because one include can stand for any number of nodes: A, include, B
  // with P and Q in the file becomes A, P, Q, B. B then has index 3 for the Reader, though it is
  // entry 2 in the file.
  Json out = Json::array();
  for (size_t i = 0; i < nodes.size(); ++i) {
    Json& node = nodes[i];
    const std::string here = index_path(path, i);
    if (node.is_object() && node.contains("include")) {
      if (node.size() != 1) fail(here, "an include stands alone: no other fields beside \"include\"");
      const std::string name = read_name(node.at("include"), field_path(here, "include"));
      // The returned list is a temporary that the loop keeps alive, so its nodes can be moved out
      // instead of copied. Their includes are already expanded, so they need no second pass.
      for (Json& included : included_nodes(name, field_path(here, "include"), read_include, open_files)) {
        out.push_back(std::move(included));
      }
      continue;
    }
    // Includes may stand at any depth, so the children are expanded in place before their node is
    // moved into the new list.
    if (node.is_object() && node.contains("children")) {
      expand_includes(node["children"], field_path(here, "children"), read_include, open_files);
    }
    out.push_back(std::move(node));
  }
  nodes = std::move(out);
}

std::vector<NodeDesc> read_layout(Json& root, const UiIncludeReader& read_include) {
  Fields f(root, "");
  const int format = read_int(f.at("format"), "format");
  if (format != kUiLayoutFormat) {
    fail("format", "expected " + std::to_string(kUiLayoutFormat) + ", found " + std::to_string(format));
  }
  if (!root.at("nodes").is_array()) fail("nodes", "expected a list");
  std::vector<std::string> open_files;
  expand_includes(root["nodes"], "nodes", read_include, open_files);
  const Json& nodes = f.at("nodes");
  Reader reader;
  std::vector<NodeDesc> out;
  for (size_t i = 0; i < nodes.size(); ++i) out.push_back(reader.node(nodes[i], index_path("nodes", i), ""));
  f.finish();
  reader.check_references();
  return out;
}

// ---------------------------------------------------------------------------------------------
// Building

template <class Widget>
std::function<engine::Binding*()> slot_in(Widget& widget, std::vector<engine::Binding> Widget::*list, size_t index) {
  // Gives a way to find the binding again instead of a pointer to it. The list may still grow,
  // which can move its elements, and the widget may be destroyed before the binding is resolved; a
  // gone widget or a list that has become too short gives null.
  return [handle = engine::Handle<Widget>(widget), list, index]() -> engine::Binding* {
    Widget* w = handle.get();
    if (w == nullptr || index >= (w->*list).size()) return nullptr;
    return &(w->*list)[index];
  };
}

// Makes the objects of a checked file and collects what the layout hands out.
class Builder {
 public:
  std::map<std::string, engine::Handle<GameObject>, std::less<>> objects;            // by node name
  std::vector<UiLayout::PendingBinding> bindings;                                    // every binding, in file order
  std::vector<std::pair<engine::Handle<engine::ScrollView>, ScrollViewDesc>> views;  // scroll views to wire

  // Queues the file's bindings of one list on a widget, with empty targets for now.
  template <class Widget>
  void add_bindings(Widget& widget, std::vector<engine::Binding> Widget::*list, const std::vector<BindingDesc>& specs,
                    const std::string& node, const std::string& event) {
    for (const BindingDesc& b : specs) {
      (widget.*list).push_back(engine::Binding{{}, b.op, b.arg});
      bindings.push_back({node, event, b.target, b.op, slot_in(widget, list, (widget.*list).size() - 1)});
    }
  }

  GameObject& build(const NodeDesc& n, GameObject& parent) {
    GameObject& o = parent.create_child(n.name);
    // Hidden before its components come, so that nothing on a hidden panel wakes or plays yet.
    o.set_active(n.active);
    if (n.tag) o.set_tag(*n.tag);
    if (n.layer) o.set_layer(*n.layer);

    auto& rt = o.add_component<engine::RectTransform>();
    if (n.rect) {
      rt.anchor_min = n.rect->anchor_min;
      rt.anchor_max = n.rect->anchor_max;
      rt.pivot = n.rect->pivot;
      rt.anchored_position = n.rect->position;
      rt.size_delta = n.rect->size;
    } else {
      rt.anchor_min = {0.0f, 0.0f};
      rt.anchor_max = {1.0f, 1.0f};
      rt.size_delta = {0.0f, 0.0f};
    }
    if (n.scale.x != 1.0f || n.scale.y != 1.0f) o.transform().set_local_scale({n.scale.x, n.scale.y, 1.0f});
    if (n.rotation != 0.0f) engine::set_canvas_turn(o, n.rotation);
    if (n.group) {
      auto& group = o.add_component<engine::CanvasGroup>();
      group.set_alpha(n.group->alpha);
      group.interactable = n.group->interactable;
      group.blocks_raycasts = n.group->blocks_raycasts;
      group.focusable = n.group->focusable;
    }
    if (n.mask) o.add_component<engine::RectMask>();

    // Pictures first, so that a text on the same node is drawn over them.
    if (n.image) {
      auto& image = o.add_component<engine::Image>();
      image.sprite = n.image->sprite;
      image.color = n.image->color;
      image.fill_method = n.image->fill;
      image.set_fill_amount(n.image->amount);
      image.raycast_target = n.image->raycast;
      image.tint_picture = n.image->tint;
    }
    if (n.raw_image) {
      auto& raw = o.add_component<engine::RawImage>();
      raw.texture = n.raw_image->texture;
      raw.color = n.raw_image->color;
      raw.raycast_target = n.raw_image->raycast;
    }
    if (n.text) {
      auto& text = o.add_component<engine::Text>();
      text.text = n.text->text;
      text.font_size = n.text->size;
      text.color = n.text->color;
      text.alignment = n.text->align;
      text.font = n.text->font;
      text.raycast_target = n.text->raycast;
      // A text with Chinese words takes its form in the chosen language when it first shows.
      if (has_chinese(text.text)) o.add_component<TextTranslate>().text = &text;
    }
    if (n.button || n.hold) {
      auto& button = o.add_component<engine::Button>();
      if (n.button) {
        button.interactable = n.button->interactable;
        add_bindings(button, &engine::Button::on_click, n.button->on_click, n.path, "on_click");
        add_bindings(button, &engine::Button::on_press, n.button->on_press, n.path, "on_press");
        add_bindings(button, &engine::Button::on_release, n.button->on_release, n.path, "on_release");
      }
    }
    if (n.hold) {
      // After the button: the hold button takes the object's own Button when it wakes.
      if (n.hold->pedal) {
        auto& pedal = o.add_component<kit::PedalButton>();
        pedal.press_rate = n.hold->press_rate;
        pedal.release_rate = n.hold->release_rate;
        if (n.hold->key_given) pedal.key = n.hold->key;
      } else {
        auto& hold = o.add_component<kit::HoldButton>();
        if (n.hold->key_given) hold.key = n.hold->key;
      }
    }
    if (n.slider) {
      auto& slider = o.add_component<engine::Slider>();
      slider.set_range(n.slider->min, n.slider->max);
      slider.set_whole_numbers(n.slider->whole_numbers);
      slider.set_value_without_notify(n.slider->value);
      slider.direction = n.slider->direction;
      slider.interactable = n.slider->interactable && !n.slider->gauge;
      slider.gauge = n.slider->gauge;
      add_bindings(slider, &engine::Slider::on_value_changed, n.slider->on_value_changed, n.path, "on_value_changed");
    }
    if (n.input_field) {
      auto& field = o.add_component<engine::InputField>();
      field.character_limit = static_cast<size_t>(n.input_field->limit);
      field.interactable = n.input_field->interactable;
    }
    if (n.scroll_bar) {
      auto& bar = o.add_component<engine::ScrollBar>();
      bar.direction = n.scroll_bar->direction;
      bar.set_size(n.scroll_bar->size);
      bar.set_value_without_notify(n.scroll_bar->value);
      bar.interactable = n.scroll_bar->interactable;
      add_bindings(bar, &engine::ScrollBar::on_value_changed, n.scroll_bar->on_value_changed, n.path,
                   "on_value_changed");
    }
    if (n.scroll_view) {
      auto& view = o.add_component<engine::ScrollView>();
      view.horizontal = n.scroll_view->horizontal;
      view.vertical = n.scroll_view->vertical;
      view.inertia = n.scroll_view->inertia;
      view.deceleration_rate = n.scroll_view->deceleration;
      view.wheel_step = n.scroll_view->wheel_step;
      views.push_back({engine::Handle<engine::ScrollView>(view), *n.scroll_view});
    }
    if (n.animator) build_animator(*n.animator, o, n.path);
    if (n.animation) build_animation(*n.animation, o, n.path);
    for (const TweenDecl& t : n.tweens) {
      auto& tween = o.add_component<engine::Tween>();
      tween.settings = t.settings;
      tween.play_on_enable = t.play_on_enable;
    }
    if (n.hide_after) o.add_component<UiAutoHide>().seconds = *n.hide_after;
    if (n.focus_on_enable) o.add_component<GetFocusOnEnable>();
    if (n.panel) {
      auto& panel = o.add_component<engine::Panel>();
      panel.modal = n.panel->modal;
      panel.dim = n.panel->dim;
      panel.family = n.panel->family;
      add_bindings(panel, &engine::Panel::on_back, n.panel->on_back, n.path, "on_back");
    }

    objects.emplace(n.name, engine::Handle<GameObject>(o));
    for (const NodeDesc& child : n.children) build(child, o);
    if (n.input_field) {
      // Its two texts are children, made just now.
      auto* field = o.get_component<engine::InputField>();
      for (size_t k = 0; k < o.child_count(); ++k) {
        GameObject* child = o.child(k);
        if (child->name() == n.input_field->text) field->text_component = child->get_component<engine::Text>();
        if (child->name() == n.input_field->placeholder) field->placeholder = child->get_component<engine::Text>();
      }
      field->set_text("");
    }
    return o;
  }

  // Ties the scroll views to their content, window and bars, once every object exists.
  void wire_scroll_views() {
    // Gives null for an empty name, an unknown one, or an object that has been destroyed since.
    // The callers then leave that part of the view as it was, which is how a view without a
    // viewport or bars keeps its own settings.
    auto find = [&](const std::string& name) -> GameObject* {
      if (name.empty()) return nullptr;
      const auto it = objects.find(name);
      return it == objects.end() ? nullptr : it->second.get();
    };
    for (const auto& [handle, named] : views) {
      engine::ScrollView* view = handle.get();
      if (view == nullptr) continue;
      // The component is there to be found because build gives each node a RectTransform.
      if (GameObject* content = find(named.content)) view->content = content->get_component<engine::RectTransform>();
      if (GameObject* window = find(named.viewport)) view->viewport = window;
      if (GameObject* bar = find(named.horizontal_bar))
        view->set_horizontal_bar(bar->get_component<engine::ScrollBar>());
      if (GameObject* bar = find(named.vertical_bar)) view->set_vertical_bar(bar->get_component<engine::ScrollBar>());
    }
  }

 private:
  // An animation clip from the file, its events relayed through `relay` (made on first need).
  engine::AnimationClip make_clip(const StateDesc& state, GameObject& o, UiEventRelay*& relay, const std::string& path,
                                  const std::string& event_prefix) {
    engine::AnimationClip clip{state.name, state.length, state.loop, {}, state.tracks};
    for (size_t e = 0; e < state.events.size(); ++e) {
      if (relay == nullptr) relay = &o.add_component<UiEventRelay>();
      const BindingDesc& b = state.events[e].binding;
      const size_t index = relay->bindings.size();
      relay->bindings.push_back(engine::Binding{{}, b.op, b.arg});
      clip.events.push_back({state.events[e].time, engine::Binding{engine::Handle<engine::Behaviour>(relay), "relay",
                                                                   static_cast<int>(index)}});
      bindings.push_back({path, event_prefix + "events[" + std::to_string(e) + "]", b.target, b.op,
                          slot_in(*relay, &UiEventRelay::bindings, index)});
    }
    return clip;
  }

  void build_animation(const AnimationDesc& a, GameObject& o, const std::string& path) {
    UiEventRelay* relay = nullptr;
    engine::AnimationClip clip = make_clip(a.clip, o, relay, path, "animation.");
    auto& animation = o.add_component<engine::Animation>();
    animation.clip = std::move(clip);
    animation.use_unscaled_time = a.unscaled;
    if (!a.enabled) animation.set_enabled(false);
  }

  void build_animator(const AnimatorDesc& a, GameObject& o, const std::string& path) {
    UiEventRelay* relay = nullptr;
    std::vector<engine::AnimationClip> clips;
    for (size_t s = 0; s < a.states.size(); ++s) {
      clips.push_back(make_clip(a.states[s], o, relay, path, "animator.states[" + std::to_string(s) + "]."));
    }
    auto& animator = o.add_component<engine::Animator>();
    animator.use_unscaled_time = a.unscaled;
    animator.speed = a.speed;
    for (engine::AnimationClip& clip : clips) animator.add_state(std::move(clip));
    if (!a.enabled) animator.set_enabled(false);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

GameObject* UiLayout::object(std::string_view name) const {
  // Null both for a name the layout does not have and for an object that has been destroyed since,
  // so callers cannot tell the two apart.
  const auto it = objects_.find(name);
  return it == objects_.end() ? nullptr : it->second.get();
}

std::map<std::string, GameObject*, std::less<>> UiLayout::objects() const {
  std::map<std::string, GameObject*, std::less<>> out;
  for (const auto& [name, handle] : objects_) {
    // Objects destroyed since the build are left out, so the result can be smaller than the layout
    // and holds no null pointers.
    if (GameObject* o = handle.get()) out.emplace(name, o);
  }
  return out;
}

std::vector<GameObject*> UiLayout::roots() const {
  std::vector<GameObject*> out;
  for (const auto& handle : roots_) {
    if (GameObject* o = handle.get()) out.push_back(o);
  }
  return out;
}

std::vector<std::string> UiLayout::binding_targets() const {
  // The set sorts the names and drops repeats: three buttons that all call the same target give
  // one entry.
  std::set<std::string> names;
  for (const PendingBinding& b : bindings_) names.insert(b.target);
  return {names.begin(), names.end()};
}

std::filesystem::path ui_layout_path(std::string_view name) {
  // The extension is appended to the text rather than set on the path, so a dot in the name
  // survives: "menu.big" becomes "menu.big.json" and not "menu.json".
  return asset_dir() / "ui" / (std::string(name) + ".json");
}

UiIncludeReader ui_includes_in(std::filesystem::path folder) {
  return [folder = std::move(folder)](std::string_view name, std::string& problem) -> std::optional<std::string> {
    const std::filesystem::path file = folder / (std::string(name) + ".json");
    std::string text;
    std::string error = engine::read_data_file(file, json_fields::kLayoutFileLimit, "a layout file", text);
    if (!error.empty()) {
      // The message without the file's name, which the include's own message gives.
      const std::string named = file.string() + ": ";
      problem = error.starts_with(named) ? error.substr(named.size()) : error;
      return std::nullopt;
    }
    return text;
  };
}

UiLayout parse_ui_layout(std::string_view text, std::string_view source, GameObject& parent,
                         const UiIncludeReader& read_include) {
  UiLayout layout;
  layout.source_ = std::string(source);
  const std::string prefix = layout.source_ + ": ";
  std::vector<NodeDesc> nodes;
  try {
    Json root;
    try {
      root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
      layout.error_ = prefix + "not valid JSON: " + without_exception_prefix(error.what());
      return layout;
    }
    if (!root.is_object()) {
      layout.error_ = prefix + "expected a JSON object at the top level";
      return layout;
    }
    nodes = read_layout(root, read_include ? read_include : ui_includes_in(asset_dir() / "ui"));
  } catch (const FieldError& error) {
    layout.error_ = prefix + (error.path.empty() ? "" : error.path + ": ") + error.problem;
    return layout;
  } catch (const std::exception& error) {
    // Nothing above should get here; a layout that cannot be read must still not end the game.
    layout.error_ = prefix + "could not be read: " + without_exception_prefix(error.what());
    return layout;
  }

  Builder builder;
  for (const NodeDesc& node : nodes) layout.roots_.emplace_back(&builder.build(node, parent));
  builder.wire_scroll_views();
  layout.objects_ = std::move(builder.objects);
  layout.bindings_ = std::move(builder.bindings);
  return layout;
}

UiLayout load_ui_layout(const std::filesystem::path& file, GameObject& parent) {
  const std::string source = file.string();
  std::string text;
  if (std::string error = engine::read_data_file(file, json_fields::kLayoutFileLimit, "a layout file", text);
      !error.empty()) {
    UiLayout layout;
    layout.source_ = source;
    layout.error_ = std::move(error);
    return layout;
  }
  return parse_ui_layout(text, source, parent, ui_includes_in(file.parent_path()));
}

// Fills in the targets that the build left empty and returns how many could not be found. The
// queue is not used up, so a second call with another resolver goes over all of it again and
// replaces or clears each target.
int resolve_bindings(UiLayout& layout, const BindingResolver& resolver, engine::Log& log) {
  int unresolved = 0;
  for (const UiLayout::PendingBinding& p : layout.bindings_) {
    engine::Binding* slot = p.slot();
    if (slot == nullptr) continue;  // its widget is gone: nothing left to wire
    // An empty resolver counts as one that finds nothing: each binding whose widget still exists
    // is then warned about and counted.
    engine::Behaviour* target = resolver ? resolver(p.target) : nullptr;
    const std::string where = layout.source_ + ": " + p.node + ": " + p.event;
    if (target == nullptr) {
      log.warning(where + ": target '" + p.target + "' is not in the scene; '" + p.op + "' does nothing");
      slot->target.reset();
      ++unresolved;
      continue;
    }
    // Asking for the operation now brings a misspelt name to light when the scene is wired, with
    // the place in the file, and not at the first tap on the button.
    if (target->operations().find(p.op) == nullptr) {
      log.warning(where + ": target '" + p.target + "' (" + std::string(target->type_name()) + ") has no operation '" +
                  p.op + "'; the binding does nothing");
      // Cleared rather than left alone, because an earlier call may have set a target that no
      // longer applies.
      slot->target.reset();
      ++unresolved;
      continue;
    }
    slot->target = engine::Handle<engine::Behaviour>(target);
  }
  return unresolved;
}

namespace {

// Every object of the subtree, hidden ones too, depth first.
template <class Visit>
bool visit_all(GameObject& object, const Visit& visit) {
  // The visitor returns true to stop. That answer is handed up through each level, so no further
  // object is visited once something is found.
  if (visit(object)) return true;
  for (size_t i = 0; i < object.child_count(); ++i) {
    if (visit_all(*object.child(i), visit)) return true;
  }
  return false;
}

}  // namespace

BindingResolver scene_resolver(engine::Scene& scene) {
  // Keeps a reference to the scene, so the resolver must not be used after the scene is gone. Each
  // call searches the scene as it is at that moment, so behaviours added since the resolver was
  // made are found too.
  return [&scene](std::string_view target) -> engine::Behaviour* {
    engine::Behaviour* found = nullptr;
    auto by_class = [&](GameObject& o) {
      for (engine::Behaviour* b : o.get_components<engine::Behaviour>()) {
        // The first match in depth-first order wins, so with two behaviours of the same class the
        // one earlier in the tree is taken.
        if (b->type_name() == target) {
          found = b;
          return true;
        }
      }
      return false;
    };
    auto by_object = [&](GameObject& o) {
      if (o.name() != target) return false;
      for (engine::Behaviour* b : o.get_components<engine::Behaviour>()) {
        // An object can carry behaviours that offer no operations, and those are passed over. If
        // none on this object has any, the search goes on to the next object of the same name.
        if (!b->operations().empty()) {
          found = b;
          return true;
        }
      }
      return false;
    };
    // The class search covers all roots before object names are tried at all, so a class match in
    // the last root beats an object of that name in the first.
    for (size_t i = 0; i < scene.root_count(); ++i) {
      if (visit_all(*scene.root(i), by_class)) return found;
    }
    for (size_t i = 0; i < scene.root_count(); ++i) {
      if (visit_all(*scene.root(i), by_object)) return found;
    }
    return nullptr;
  };
}

}  // namespace vortelo
