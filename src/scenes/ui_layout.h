#pragma once
// Interface layouts as data: the loader that builds a widget tree from a JSON file in data/ui/
// under a parent object, and wires the buttons' bindings once the rest of the scene exists.
//
// File outline:
//
//   {
//     "format": 1,                               kUiLayoutFormat; other formats are refused
//     "nodes": [<node>, ...]                     built in order under the parent, later on top
//   }
//
//   <node> = {"include": "menu_garage"}          all the nodes of data/ui/menu_garage.json (a
//                                                file of the same outline), in their place;
//                                                in "nodes" and in "children" alike
//          | {
//     "name": "pausePanel",                      required, unique in the file, not all digits
//     "tag": "boostReduce",                      optional (default "Untagged")
//     "active": false,                           optional shown flag (default true)
//     "layer": 5,                                optional layer number (default 0)
//     "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "position": [0, -16], "size": [240, 64]},
//              or "anchor_min"/"anchor_max" instead of "anchor" for a stretching rectangle;
//              defaults anchor 0.5,0.5, pivot 0.5,0.5, position 0,0, size 0,0.
//              A node without "rect" covers its parent's rectangle.
//     "scale": [1, 1],                           optional, the transform's x/y scale
//     "rotation": 15,                            optional turn on screen, degrees anticlockwise,
//                                                about the pivot (drawn and touched turned)
//     "group": {"alpha": 1, "interactable": true, "blocks_raycasts": true},
//                                                a canvas group: its alpha fades the node with
//                                                all its children (tween "group_fade")
//     "mask": true,                              clips the children to the node's rectangle
//     "text": {"text": "暂停", "size": 24, "color": [r, g, b, a], "align": "middle_center",
//              "font": "", "raycast": false},    only "text" is required
//     "image": {"sprite": "panel", "color": [...], "fill": "horizontal", "amount": 1,
//               "raycast": true, "tint": false}, all optional; "tint": the colour also tints a
//                                                picture (otherwise only its alpha does)
//     "raw_image": {"texture": "", "color": [...], "raycast": true},
//     "button": {"interactable": true, "on_click": [<binding>], "on_press": [...],
//                "on_release": [...]},
//     "slider": {"min": 0, "max": 1, "value": 0, "whole_numbers": false,
//                "direction": "left_to_right", "interactable": true, "on_value_changed": [...]},
//     "input_field": {"text": "nameText", "placeholder": "nameHint", "limit": 0,
//                     "interactable": true},    a one-line text entry; "text" and
//                                                "placeholder" name two children with texts
//     "scroll_bar": {"direction": "left_to_right", "value": 0, "size": 0.2, "interactable": true,
//                    "on_value_changed": [...]},
//     "scroll_view": {"content": "mapContent", "viewport": "mapWindow", "horizontal": true,
//                     "vertical": false, "inertia": true, "deceleration": 0.135,
//                     "wheel_step": 40, "horizontal_bar": "mapBar", "vertical_bar": "..."},
//                                                drags move the content (a node inside the
//                                                viewport, itself inside this node; without a
//                                                viewport this node is the window); the bars
//                                                (nodes of the file with a scroll_bar) show and
//                                                set its place; give the window "mask": true
//     "hold_button": {"key": "nitro"},           a kit hold button (adds a button if none given)
//     "pedal_button": {"key": "gas", "press_rate": 4, "release_rate": 6},
//     "animator": {"enabled": true, "unscaled": false, "speed": 1,
//                  "states": [{"name": "pulse", "length": 1, "loop": false,
//                              "events": [{"time": 1, "target": "...", "op": "...", "arg": 2}],
//                              "tracks": <tracks>}]},
//                                                named states; play(name) starts one
//     "animation": {"enabled": true, "unscaled": false, "length": 1, "loop": true,
//                   "events": [...], "tracks": <tracks>},
//                                                one clip, played while the component is on
//                                                (switched off, the node rests in its first pose)
//     "tweens": [{"kind": "slide", "from": [0, -300], "to": [0, 0]} |
//                {"kind": "fade", "from": 0, "to": 1} |
//                {"kind": "scale", "from": 0.6, "to": 1} |       (a number or [x, y])
//                {"kind": "color", "from": [...], "to": [...]},
//                each with optional "duration" (0.5), "delay" (0), "ease" ("out_quad"),
//                "loop" ("once" | "restart" | "yoyo"), "play_on_enable" (true);
//                a slide ends by default at the rect's position, a scale at the node's scale],
//     "hide_after": 3.0,                         hides the node that many seconds of game time
//                                                after each time it is shown
//     "focus_on_enable": true,                   a button or slider that takes the keyboard and
//                                                controller focus each time it is shown
//     "children": [<node>, ...]
//   }
//
//   <binding> = {"target": "gameplayManager", "op": "pause", "arg": 7}   ("arg" optional)
//
//   <tracks> = {"position": [[0, 0, -20], [0.5, 0, 0]],       key frames [time, values...]:
//               "scale": [[0, 0.8], [0.3, 1.1, 1.1]],         one number or x, y
//               "rotation": [[0, -5], [1, 5]],                degrees anticlockwise
//               "alpha": [[0, 0], [0.4, 1]],                  the node's group alpha if it has
//                                                             a group, else its graphics' alpha
//               "color": {"keys": [[0, 1, 1, 1], [1, 1, 0.8, 0.2, 1]], "smooth": true}}
//              times within the clip's length and in order; between keys the value goes
//              straight (or eased in and out with "smooth"); a track holds before its first
//              key and after its last
//
// Colours are [r, g, b] or [r, g, b, a] in the 0..1 scale. Texts draw and catch no touches
// unless "raycast" says so (labels sit on the buttons they name); images catch them, so a
// panel keeps touches from what lies behind it. Any field not listed is refused, so a
// misspelt name is caught rather than silently ignored.
//
// A button's own text would be drawn under its generated face, so a button's label is a child
// node; the loader refuses "text" on a node with "button" but no "image".
//
// Loading never throws and builds nothing from a file with a mistake: the whole file is read
// and checked first, then the objects are made. Binding targets are names the scene builder
// resolves later (resolve_bindings), after every controller exists.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/widgets.h"

namespace engine {
class Behaviour;
class Log;
class Scene;
}  // namespace engine

namespace vortelo {

// Reads the text of the layout file `name` that an include names (no folder, no ".json"); on
// failure returns nothing and says why in `problem`.
using UiIncludeReader = std::function<std::optional<std::string>(std::string_view name, std::string& problem)>;

// The file format this loader reads.
inline constexpr int kUiLayoutFormat = 1;

// Finds the behaviour a binding names ("gameplayManager", "lerpCamera"); nullptr when the scene
// has none by that name.
using BindingResolver = std::function<engine::Behaviour*(std::string_view target)>;

// A layout built into a scene, or why it could not be.
class UiLayout {
 public:
  // One binding of the file whose target is still a name.
  struct PendingBinding {
    std::string node;    // path of the node it sits on ("newGui/arrowLeft"), for log lines
    std::string event;   // which list ("on_press", "animator.states[0].events[0]")
    std::string target;  // the name the file gives
    std::string op;      // the operation it runs
    // The engine binding to fill in; nullptr once its widget is gone.
    std::function<engine::Binding*()> slot;
  };

  // True when the file was read and its objects made.
  bool ok() const { return error_.empty(); }
  // "<file>: <node path>: <field>: <problem>"; empty when ok.
  const std::string& error() const { return error_; }
  // The file (or text) the layout was read from, as log lines name it.
  const std::string& source() const { return source_; }

  // The object made for the node called `name`, or nullptr (no such node, or destroyed).
  engine::GameObject* object(std::string_view name) const;
  // The first component of type T on that object, or nullptr.
  template <class T>
  T* component(std::string_view name) const;
  // Every node's object by name (those still alive).
  std::map<std::string, engine::GameObject*, std::less<>> objects() const;
  // The objects made for the file's top-level nodes, in order.
  std::vector<engine::GameObject*> roots() const;

  // The bindings of the file, in file order (resolved or not).
  const std::vector<PendingBinding>& bindings() const { return bindings_; }
  // The distinct target names the bindings use, sorted.
  std::vector<std::string> binding_targets() const;

 private:
  friend UiLayout parse_ui_layout(std::string_view, std::string_view, engine::GameObject&, const UiIncludeReader&);
  friend UiLayout load_ui_layout(const std::filesystem::path&, engine::GameObject&);
  friend int resolve_bindings(UiLayout&, const BindingResolver&, engine::Log&);

  std::string source_;                                                              // file name for messages
  std::string error_;                                                               // why nothing was built
  std::map<std::string, engine::Handle<engine::GameObject>, std::less<>> objects_;  // by node name
  std::vector<engine::Handle<engine::GameObject>> roots_;                           // top-level nodes in order
  std::vector<PendingBinding> bindings_;                                            // every binding of the file
};

template <class T>
T* UiLayout::component(std::string_view name) const {
  engine::GameObject* found = object(name);
  return found != nullptr ? found->get_component<T>() : nullptr;
}

// asset_dir()/ui/<name>.json: where the shipped layouts are ("race" → data/ui/race.json).
std::filesystem::path ui_layout_path(std::string_view name);

// The included layout files of the folder `folder`: reads <folder>/<name>.json, or says why not.
UiIncludeReader ui_includes_in(std::filesystem::path folder);

// Reads a layout from JSON text and builds it under `parent`. `source` names the text in
// messages. On a mistake nothing is built and error() says what and where. Includes come from
// `read_include`, or without one from the shipped layouts of data/ui/.
UiLayout parse_ui_layout(std::string_view text, std::string_view source, engine::GameObject& parent,
                         const UiIncludeReader& read_include = {});
// Reads a layout file, its includes from the same folder; a missing or unreadable file is an
// error naming it.
UiLayout load_ui_layout(const std::filesystem::path& file, engine::GameObject& parent);

// Gives every binding of the layout its target through `resolver`, once the scene's
// controllers exist. A target the resolver does not know, or one without the named operation,
// writes one warning naming the file, the node and the target; that binding then does nothing.
// Returns the number of bindings left without a working target.
int resolve_bindings(UiLayout& layout, const BindingResolver& resolver, engine::Log& log);

// A resolver that looks in `scene`: the first behaviour, on any object shown or hidden, whose
// class is called `target`; else the first behaviour with named operations on an object called
// `target`. What a scene builder can fall back on for controllers it does not hold itself.
BindingResolver scene_resolver(engine::Scene& scene);

}  // namespace vortelo
