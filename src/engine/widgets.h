#pragma once
// Widget and component state: plain values that the game sets and the renderer (and the audio
// back end) later reads. Nothing here draws or plays; it only keeps what should be seen and
// heard, and runs the scene data's bindings when a button is clicked or a slider moves.
//
// Interface layout works on a canvas of 1280 x 720 reference pixels, origin at the bottom-left
// corner, y up (the same way round as touch positions). Widths follow the screen's aspect (the
// canvas always stays 720 high), and anchors keep widgets in place on wider or narrower screens.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class GameObject;
class Input;

// ---------------------------------------------------------------------------------------------
// Colours

// A colour as red, green, blue and alpha in the 0..1 scale. Components are not limited: scene
// data may give values above 1 (the tutorial's dimmed tint does), which draw as full.
struct Color {
  float r = 1.0f;  // red
  float g = 1.0f;  // green
  float b = 1.0f;  // blue
  float a = 1.0f;  // opacity: 0 transparent, 1 opaque

  // The engine's named colours; the paint shop and the race's paint table use these values.
  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }

  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr bool operator==(const Color&) const = default;
};

// Component-wise blend without limiting t (eases that overshoot pass t outside 0..1).
constexpr Color lerp_unclamped(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
bool nearly_equal(Color a, Color b, float eps = 1e-5f);

// ---------------------------------------------------------------------------------------------
// Bindings

// One entry of a widget's event list in the scene data: "run operation X of behaviour Y".
struct Binding {
  Handle<Behaviour> target;     // whose operation runs; empty once that behaviour is destroyed
  std::string operation;        // name in the target's table of operations
  std::optional<int> argument;  // for operations that take an int (`OnClickLevel` 7)
};

// Runs `bindings` in order. A binding whose target is gone does nothing; an unknown operation
// writes one log line (through Behaviour::call) and the rest still run. Works on a copy, so a
// handler may rewire the very list it was called from.
void run_bindings(std::vector<Binding> bindings);

// ---------------------------------------------------------------------------------------------
// Layout

// The reference canvas the interface is laid out for.
inline constexpr Vec2 kReferenceCanvas{1280.0f, 720.0f};
// The narrowest canvas: 4:3 at the reference height.
inline constexpr float kMinimumCanvasWidth = 960.0f;

// A rectangle on the canvas: bottom-left corner and size, in canvas pixels.
struct Rect {
  float x = 0.0f;       // left edge
  float y = 0.0f;       // bottom edge
  float width = 0.0f;   // extent to the right
  float height = 0.0f;  // extent upwards

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a touch on a button's border still counts.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

// The canvas for a screen of `screen` pixels: 720 high, as wide as the aspect asks; a screen
// narrower than 4:3 (a phone held upright) gets a canvas 960 wide and as high as the aspect
// asks, so a layout made for landscape screens still fits across it. A screen without a size
// gives the reference canvas.
Vec2 canvas_size_for(Vec2 screen);
// A screen point (pixels from the bottom-left corner) on that canvas.
Vec2 screen_to_canvas(Vec2 point, Vec2 screen);

// Where an interface object sits within its parent's rectangle. The parent is the nearest
// ancestor with a RectTransform; the topmost ones are laid out on the canvas. The object's
// Transform scale (x, y) scales it and its children about its pivot, which is how the panels'
// pop-in tweens look; the Transform's rotation is for drawing only (the fortune wheel).
class RectTransform : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};      // lower-left anchor, as a fraction of the parent's rectangle
  Vec2 anchor_max{0.5f, 0.5f};      // upper-right anchor; equal to anchor_min for a fixed size
  Vec2 pivot{0.5f, 0.5f};           // the point of the object, as a fraction of its own size, that sits at its place
  Vec2 anchored_position;           // the pivot's offset from the anchors' reference point: what tweens move
  Vec2 size_delta{100.0f, 100.0f};  // size beyond the anchors' span; the size itself for fixed anchors

  // The rectangle in the parent's space for a parent rectangle `parent` (scale not applied).
  Rect rect_in(const Rect& parent) const;
};

// The object's rectangle on a canvas of `canvas` pixels, scales applied. An object without a
// RectTransform covers its parent's rectangle.
Rect canvas_rect(const GameObject& object, Vec2 canvas = kReferenceCanvas);
// The canvas point where the object's pivot is.
Vec2 canvas_pivot(const GameObject& object, Vec2 canvas = kReferenceCanvas);
// Moves the object's anchored position so that its pivot lands on canvas point `point` (for
// markers put onto another widget, such as the level selector). Does nothing without a
// RectTransform.
void place_on_canvas(GameObject& object, Vec2 point, Vec2 canvas = kReferenceCanvas);
// Canvas pixels per pixel of the object's anchored position: how far on the canvas a change of
// its anchored position moves it (the scales of its parents multiplied).
Vec2 anchored_scale(const GameObject& object, Vec2 canvas = kReferenceCanvas);

// A panel's settings for everything under it. Its alpha multiplies the opacity of the panel and
// all its children, so a panel fades out as one piece (text over a plate does not show through
// the plate); tweens and animations move it. Groups inside groups multiply.
class CanvasGroup : public Component {
 public:
  bool interactable = true;     // false: the controls below it act as not interactable
  bool blocks_raycasts = true;  // false: nothing below it catches touches (a panel fading away)
  // false: the keyboard and controller focus never goes to a control below it; for on-screen
  // controls that have keys of their own (the race's driving controls), so the arrow keys
  // and a pad steer instead of walking the focus over them.
  bool focusable = true;

  float alpha() const { return alpha_; }
  void set_alpha(float alpha);  // limited to 0..1 (not-a-number counts as 0)

 private:
  float alpha_ = 1.0f;  // opacity of the whole subtree, 0..1
};

// The product of the alphas of the enabled groups on the object and above it: how opaque the
// object is drawn.
float group_alpha(const GameObject& object);
// False when an enabled group on the object or above it is not interactable.
bool groups_allow_interaction(const GameObject& object);
// False when an enabled group on the object or above it does not block touches.
bool groups_allow_touches(const GameObject& object);

// Clips what lies under it to its own rectangle: children outside it are neither drawn nor
// touched there (the window of a scroll view onto its content).
class RectMask : public Component {};

// ---------------------------------------------------------------------------------------------
// Graphics

// What every drawn interface element has.
class Graphic : public Component {
 public:
  Color color = Color::white();  // tint; the renderer multiplies the picture or text by it
  bool raycast_target = true;    // catches touches, and so keeps them from widgets behind it
};

// How a text sits in its rectangle.
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;                                    // what is shown, UTF-8 (the Chinese texts too)
  int font_size = 14;                                  // height of a line, canvas pixels
  std::string font;                                    // font name from the scene data; empty for the default font
  TextAlignment alignment = TextAlignment::UpperLeft;  // placement in the rectangle
};

// How much of an image is drawn when it is a bar or a dial.
enum class FillMethod {
  None,        // the whole picture, whatever the fill amount
  Horizontal,  // from the left edge to the right
  Vertical,    // from the bottom edge up
  Radial360,   // clockwise round the centre, starting at the top
};

class Image : public Graphic {
 public:
  std::string sprite;                         // picture name from the scene's assets; empty draws a plain rectangle
  FillMethod fill_method = FillMethod::None;  // bars (the nitro tank) are Horizontal or Vertical
  // The picture is multiplied by the colour, as icons lit by code are (a level's earned stars
  // white, the others dim); otherwise a picture shows in its own colours and only the colour's
  // alpha carries over.
  bool tint_picture = false;
  // A picture file the game wrote itself (the screenshot to share), drawn instead of `sprite`
  // while set; the renderer reads the file again whenever `picture_version` changes, so a file
  // written again under the same name shows its new picture.
  std::filesystem::path picture_file;
  int picture_version = 0;

  float fill_amount() const { return fill_amount_; }
  // Limited to 0..1 (not-a-number counts as 0): the nitro bar is moved by plain additions.
  void set_fill_amount(float amount);

 private:
  float fill_amount_ = 1.0f;  // drawn fraction, 0..1
};

// A texture shown as it is (the race position badge).
class RawImage : public Graphic {
 public:
  std::string texture;  // texture name from the scene's assets
};

// ---------------------------------------------------------------------------------------------
// Controls

// What the player can touch: buttons, sliders, scroll bars, input fields.
class Selectable : public Component {
 public:
  bool interactable = true;  // false: drawn dimmed and ignores the player
  // The one chosen of its row (a tab, an option): not interactable, since it is chosen already,
  // and drawn lit in the accent colour rather than dimmed.
  bool chosen = false;

  // Interactable (also by the groups above it), enabled and on a shown object: only then does
  // it act.
  bool usable() const;
};

class Button : public Selectable {
 public:
  std::vector<Binding> on_click;    // run by a click (a tap released over the button)
  std::vector<Binding> on_press;    // run when a finger goes down on it (steering buttons)
  std::vector<Binding> on_release;  // run when that finger lets go, or the hold is dropped

  // Runs the click bindings in order when the button is usable; returns whether it did.
  bool click();
  // Held by a finger (or by the headless runner) as of this frame's input step: what the
  // pedal and nitro hold buttons report. Set only by the input.
  bool pressed() const { return pressed_; }

 protected:
  void on_disable() override { pressed_ = false; }

 private:
  friend class Input;
  bool pressed_ = false;  // held as of this frame
};

// Which way a slider or scroll bar grows.
enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  std::vector<Binding> on_value_changed;         // run after each change of the value (the volume sliders)
  Direction direction = Direction::LeftToRight;  // how the value maps onto the rectangle
  // A gauge only shows its value (a car's stat bar): no knob, never dragged, never dimmed.
  bool gauge = false;

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  bool whole_numbers() const { return whole_numbers_; }
  float value() const { return value_; }
  // The value as a fraction of the range (0 for an empty range).
  float normalized_value() const;

  // Limits to the range (rounded half to even for whole numbers) and runs the change bindings
  // when the value differs from before.
  void set_value(float value);
  // The same without the bindings (for code that restores a saved value quietly).
  void set_value_without_notify(float value);
  void set_normalized_value(float fraction);
  // New bounds (given either way round); the value is brought into them, with the bindings.
  void set_range(float min_value, float max_value);
  void set_whole_numbers(bool whole);

 private:
  float limited(float value) const;
  bool assign(float value);  // true when it changed

  float min_ = 0.0f;            // lower bound
  float max_ = 1.0f;            // upper bound
  bool whole_numbers_ = false;  // values are rounded to whole numbers
  float value_ = 0.0f;          // current value, within the bounds
};

class ScrollView;

class ScrollBar : public Selectable {
 public:
  std::vector<Binding> on_value_changed;         // run after each change of the value
  Direction direction = Direction::BottomToTop;  // for a vertical bar value 1 is the top
  // The scroll view whose content follows this bar: any change of the value moves the content
  // there at once (from code, from a drag of the bar). Set by ScrollView; empty for a bar alone.
  Handle<ScrollView> view;

  // Scroll position: 0 start, 1 end (the top of a bottom-to-top bar).
  float value() const { return value_; }
  void set_value(float value);  // limited to 0..1; runs the bindings on a change
  void set_value_without_notify(float value);
  // Handle length as a fraction of the bar: how much of the content is in view.
  float size() const { return size_; }
  void set_size(float size);  // limited to 0..1

 private:
  float value_ = 0.0f;  // 0..1
  float size_ = 0.2f;   // 0..1
};

// A one-line text entry (the player's name). The player types at a cursor (the caret), which
// the arrow keys move; Backspace takes the character before it away, Delete the one after. While
// an input method composes a character (Chinese typed as pinyin), the composition shows at the
// caret, underlined by the renderer, until the method hands over the finished text. Positions
// and lengths count characters (UTF-8 code points), never bytes.
class InputField : public Selectable {
 public:
  Handle<Text> text_component;  // shows what was typed (with any composition); kept in step
  Handle<Text> placeholder;     // shown, enabled, only while nothing is typed ("Enter text...")
  // Characters the field takes at most (0: no limit): typing beyond it is dropped, so a name
  // field can stop a runaway paste without the game's own length rule being moved here.
  size_t character_limit = 0;

  const std::string& text() const { return text_; }
  // Replaces the text, puts the caret at its end, drops any composition.
  void set_text(std::string text);
  // Typing: adds UTF-8 text at the end / takes the last character (not byte) away.
  void append(std::string_view utf8);
  void erase_last_character();

  // The text's length in characters.
  size_t character_count() const;
  // The caret, as a number of characters from the start (0..character_count()).
  size_t caret() const;
  // Inserts UTF-8 text at the caret (ending any composition) and moves the caret past it.
  void insert(std::string_view utf8);
  // Backspace and Delete: the character before / after the caret.
  void erase_before_caret();
  void erase_after_caret();
  // Moves the caret by `characters` (negative to the left), within the text.
  void move_caret(int characters);
  void caret_to_start();
  void caret_to_end();
  // The input method's text being composed at the caret (empty when none).
  void set_composition(std::string utf8);
  const std::string& composition() const { return composition_; }
  // What the field shows: the text with the composition at the caret.
  std::string shown_text() const;
  // The bytes of shown_text() before the caret and before the composition's end: where the
  // renderer draws the caret and the composition's underline.
  size_t shown_caret_bytes() const { return caret_; }
  size_t shown_composition_end_bytes() const { return caret_ + composition_.size(); }

 private:
  void refresh();

  std::string text_;         // what the player typed, UTF-8
  size_t caret_ = 0;         // byte offset of the caret in text_, on a character boundary
  std::string composition_;  // being composed by the input method, UTF-8
};

// ---------------------------------------------------------------------------------------------
// Animation

// A call made when playback passes a moment of a clip (the countdown's end starts the cars).
struct AnimationEvent {
  float time = 0.0f;  // seconds into the clip; a clip's length is its end
  Binding binding;    // what runs
};

// What a key-framed track of a clip changes on the object the animation sits on.
enum class AnimatedProperty {
  Position,  // the RectTransform's anchored position (x, y), canvas pixels
  Scale,     // the Transform's x and y scale
  Rotation,  // the turn on screen, degrees anticlockwise (see ui_space.h)
  Alpha,     // the CanvasGroup's alpha when the object has one (the whole panel fades), else the
             // alpha of its own graphics
  Color,     // the colour (r, g, b, a) of its graphics
};

// A value of a track at a moment of the clip. Unused components stay 0.
struct Keyframe {
  float time = 0.0f;        // seconds into the clip
  float value[4] = {0.0f};  // as many components as the property has (2, 2, 1, 1, 4)
};

// One property's key frames. Between two keys the value goes straight (or eased in and out when
// `smooth`) from one to the next; before the first and after the last it holds.
struct KeyframeTrack {
  AnimatedProperty property = AnimatedProperty::Position;  // what changes
  std::vector<Keyframe> keys;                              // sorted by time
  bool smooth = false;                                     // eases in and out between keys

  // The track's value at `time` (all four components).
  std::array<float, 4> sample(float time) const;
  // How many components the property has.
  static int components(AnimatedProperty property);
};

// Writes the clip's tracks at `time` onto `object` (a pose of the animation).
struct AnimationClip;
void apply_pose(const AnimationClip& clip, float time, GameObject& object);

// One animation: what it changes (its key-framed tracks), how long, and the calls it makes on
// the way. A clip without tracks only keeps time and makes its calls.
struct AnimationClip {
  std::string name;                     // state or clip name ("colorPicker", "upgrade_close")
  float length = 1.0f;                  // seconds
  bool loop = false;                    // starts again at its end (the pulse of a tutorial control)
  std::vector<AnimationEvent> events;   // in any order
  std::vector<KeyframeTrack> tracks{};  // what it moves, fades and turns; one per property
};

// A player of named states. Enabling it starts its first state from the beginning; while it is
// disabled or hidden it stands still, holding the pose it had. Each frame the state playing
// writes its tracks onto the object.
class Animator : public Behaviour {
 public:
  bool use_unscaled_time = false;  // runs in real time, also while the game is slowed or paused
  float speed = 1.0f;              // playback rate

  std::string_view type_name() const override { return "Animator"; }

  // Declares a state; the first one declared plays when the animator is enabled.
  void add_state(AnimationClip state);
  // Plays `state` from its beginning. Returns false, and changes nothing, when the animator is
  // not enabled on a shown object, or (with one log line) when it has no such state.
  bool play(std::string_view state);
  // The state playing (or last played); empty before any.
  const std::string& current_state() const { return current_; }
  // Seconds into the current state.
  float state_time() const { return time_; }
  // True while the current state runs: always for a looping one, until its end otherwise.
  bool is_playing() const;

 protected:
  void on_enable() override;
  void update() override;

 private:
  const AnimationClip* find(std::string_view name) const;

  std::vector<AnimationClip> states_;  // declared states, the default first
  std::string current_;                // name of the state playing
  float time_ = 0.0f;                  // seconds into it
  bool fresh_ = true;                  // nothing has advanced yet: events at 0 are still due
  uint64_t generation_ = 0;            // grows at every play, so an event that plays another state ends the old one
};

// A single clip switched on and off (the shop's offer wobble): it plays from its beginning
// whenever the component is enabled and stops when disabled. Stopping puts the object back in
// the pose of the clip's start, so an offer switched off mid-wobble rests upright.
class Animation : public Behaviour {
 public:
  AnimationClip clip;              // what it plays
  bool use_unscaled_time = false;  // runs in real time, also while the game is slowed or paused

  std::string_view type_name() const override { return "Animation"; }

  float time() const { return time_; }
  bool is_playing() const;

 protected:
  void on_enable() override;
  void on_disable() override;
  void update() override;

 private:
  float time_ = 0.0f;        // seconds into the clip
  bool fresh_ = true;        // events at 0 are still due
  uint64_t generation_ = 0;  // grows at every restart
};

// ---------------------------------------------------------------------------------------------
// Effects, sound and view

class ParticleEmitter : public Component {
 public:
  std::string effect;                  // effect name from the scene's assets (smoke, rocks)
  bool emitting = true;                // new particles are being made
  float cone_angle = 25.0f;            // spread of the emission cone, degrees
  float start_size_multiplier = 1.0f;  // scales the size particles are born with
};

// A sound source. Disabling it stops it; enabling it again starts its clip from the beginning
// when play_on_enable is set, which is how the race music changes tracks.
class AudioSource : public Component {
 public:
  bool loop = false;            // starts again at its end
  bool play_on_enable = false;  // plays each time it becomes enabled on a shown object
  // Heard from its object's place, softer with distance from the listener (the sound manager's
  // sounds at a position); otherwise the same in both ears at any place (music, menu sounds).
  bool spatial = false;

  const std::string& clip() const { return clip_; }
  // A different clip stops what was playing; the same one changes nothing.
  void set_clip(std::string clip);
  float volume() const { return volume_; }
  void set_volume(float volume);  // limited to 0..1
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);  // limited to -3..3; 0 makes it silent

  // Starts the clip from its beginning (also when it is already playing). Does nothing while
  // the source is disabled or hidden, or has no clip.
  void play();
  void stop();
  bool is_playing() const { return playing_; }
  // Grows by one at each start, so the audio back end notices a restart of a playing source.
  uint64_t play_count() const { return play_count_; }
  // The audio back end reports that a clip which does not loop has played out.
  void playback_ended();

 protected:
  void on_enable() override;
  void on_disable() override { playing_ = false; }

 private:
  std::string clip_;         // clip name from the scene's assets
  float volume_ = 1.0f;      // 0..1
  float pitch_ = 1.0f;       // playback rate, -3..3
  bool playing_ = false;     // started and not stopped since
  uint64_t play_count_ = 0;  // starts so far
};

class Camera : public Component {
 public:
  uint32_t culling_mask = 0xFFFFFFFFu;  // bit n set: objects on layer n are drawn
  float depth = 0.0f;                   // cameras draw in order of depth, the highest on top
  float field_of_view = 60.0f;          // vertical, degrees
  // Half the height it sees, in metres, looking straight along its axis without perspective
  // (the mini-map); 0 for a perspective view.
  float orthographic_size = 0.0f;
  // Draws into this interface object's rectangle over the picture (the mini-map) instead of the
  // whole screen; such a camera is never the one in charge. Empty: the whole screen.
  Handle<GameObject> viewport;

  // Layers 0..31; others are ignored.
  void show_layer(int layer);
  void hide_layer(int layer);
  bool shows_layer(int layer) const;
};

// The shape a Renderer draws, sized by its object's scale.
enum class MeshKind {
  Box,        // a cube of side 1 (bodies, ramps, obstacles, props)
  Cylinder,   // diameter 1 and length 1 along the object's x axis (wheels, posts)
  Ribbon,     // a flat strip along ribbon_points (roads, kerbs, skid marks)
  Ground,     // the level's ground, reaching the horizon all round the camera, in this colour
  Shadow,     // a soft dark patch on the ground under the object, as wide and long as its scale
  Model,      // part `model_part` of the glTF model file `model`
  Billboard,  // a square as wide as the object's x scale, always facing the camera, showing the
              // picture its material names (the opponents' position badges)
  Glow,       // a soft pool of light on the ground, as wide and long as its scale, in its colour:
              // lit as lamps are, in the evening and at night (under street lights, headlights)
};

// How a 3D object is drawn.
class Renderer : public Component {
 public:
  std::string material;             // material name from the scene's assets
  Color color = Color::white();     // the material's main colour (the car paint)
  MeshKind mesh = MeshKind::Box;    // the shape drawn
  std::vector<Vec3> ribbon_points;  // Ribbon: the centre line, in the object's space
  float ribbon_width = 1.0f;        // Ribbon: width across the centre line
  std::string model;                // Model: the model file's path
  int model_part = -1;              // Model: which of its meshes
  float glow = -1.0f;               // Model: how brightly its lamps glow (0..2) when more than the
                                    // sky's lamps (brake lights); below 0, as the sky says
  // Below 1, a model is drawn see-through at this opacity after the solid world, hiding nothing
  // behind it (the best run's ghost car).
  float opacity = 1.0f;
};

// A spot light hung over the scene, shining along its object's forward axis: the renderer draws
// its beam, a soft cone of light through the air that fades away from the lamp, down to the
// ground, and the pool of light it throws where it meets the ground. It lights the air and the
// floor, not the objects' shading (the scene's sky does that).
class SpotLight : public Component {
 public:
  Color color{1.0f, 0.94f, 0.82f, 1.0f};  // its light; alpha: how strong the beam and the pool are
  float angle = 30.0f;                    // the cone's full opening, degrees (1 to 120)
  float beam = 0.35f;                     // how strong the beam in the air is beside the pool, 0..1
};

}  // namespace engine
