#pragma once
// Draws the interface: every shown widget in scene order (later ones on top, the persistent
// scene's after the active scene's, the same order touches find them in), laid out on the
// 1280 x 720 reference canvas and scaled to the window.
//
// Images are plain or filled rectangles (horizontal, vertical or radial fill); an image with a
// sprite name draws the picture of that name when there is one and otherwise a rounded plate
// in its colour, the generated look. Texts use the game's font. A held button darkens and
// shrinks a little; a control that is not interactable fades and greys, with everything on it.
// Elements are drawn turned and scaled as the engine places them (ui_space.h); a CanvasGroup's
// alpha fades its whole subtree; a RectMask clips what lies under it to its rectangle; the
// keyboard/controller focus (engine::Input::focused) gets an amber ring round it; a scroll bar
// gets its handle drawn over its own picture, as long as its size and at its value.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui_space.h"
#include "engine/widgets.h"
#include "render/shader.h"
#include "render/window.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace render {

class TextRenderer;
class TextureStore;

class InterfaceRenderer {
 public:
  // Needs the window's GL context current; `text` and `textures` must outlive it.
  InterfaceRenderer(TextRenderer& text, TextureStore& textures);
  ~InterfaceRenderer();
  InterfaceRenderer(const InterfaceRenderer&) = delete;
  InterfaceRenderer& operator=(const InterfaceRenderer&) = delete;

  // Empty when the program was built; otherwise what the driver said.
  const std::string& error() const { return error_; }

  // Draws over what is in the viewport of `size` pixels.
  void draw(engine::Engine& engine, PixelSize size);
  // Whether the next draws may run a form not yet run once (see warm_next).
  void set_warming(bool warming) { warming_ = warming; }
  // Reads in the pictures of the new scene's widgets, shown or not yet, at the end of the frame
  // it came in, so that the frame that first shows one does not stall on reading its file.
  void prepare_scene(engine::Engine& engine);

 private:
  // A canvas-to-canvas mapping (turns and the pressed shrink).
  using Affine = engine::CanvasAffine;
  // A scissor box in window pixels (from the bottom-left).
  struct Clip {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Clip&) const = default;
  };
  // How a subtree's colours are changed by the controls it sits on.
  struct Look {
    float alpha = 1.0f;  // opacity multiplier
    float gray = 0.0f;   // 0 full colour .. 1 all grey
  };
  struct QuadVertex {
    float x, y;    // canvas position
    float u, v;    // texture coordinates
    float lx, ly;  // place in the rectangle, 0..1 from the bottom-left
  };
  // What the fragment shader does with a batch.
  struct Style {
    int mode = 0;                                        // 0 plain colour, 1 picture, 2 glyph coverage
    uint32_t texture = 0;                                // for modes 1 and 2
    engine::FillMethod fill = engine::FillMethod::None;  // how much of the rectangle is drawn
    float fill_amount = 1.0f;                            // fraction drawn
    engine::Vec2 size_pixels;                            // the rectangle's size on screen
    float radius_pixels = 0.0f;                          // rounded corners
    float gradient = 0.0f;                               // lighter top, darker bottom
    float ring_pixels = 0.0f;                            // above 0: only a rim this wide is drawn
  };

  void draw_object(engine::GameObject& object, const Affine& parent, Look look);
  void draw_text(const engine::Text& text, const engine::Rect& rect, const Affine& affine, engine::Color color);
  // Adds a rectangle to the batch (corners through `affine`), its picture upright.
  void add_rect(const engine::Rect& rect, const Affine& affine);
  // Ends the batch of vertices added since the last: it is to be drawn with `style` in `color`.
  void flush(const Style& style, engine::Color color);
  // The handle of a scroll bar, over the bar's own picture.
  void draw_bar_handle(const engine::ScrollBar& bar, const engine::Rect& rect, const Affine& affine, Look look,
                       float shade);
  // A slider's value as a filled share of its track.
  void draw_slider_fill(const engine::Slider& slider, const engine::Rect& rect, const Affine& affine, Look look,
                        float shade);
  // The knob at the slider's value, over its fill.
  void draw_slider_knob(const engine::Slider& slider, const engine::Rect& rect, const Affine& affine, Look look,
                        float shade);
  // The caret of the input field taking typing, and the underline of its composition.
  void draw_caret(const engine::InputField& field, const Affine& affine, float alpha);
  // The ring round the focused control.
  void draw_focus_ring(const engine::Rect& rect, const Affine& affine, float alpha);
  // The pixel height of `text`'s lines on screen this frame.
  int pixel_size_of(const engine::Text& text) const;
  // Rasterises a few glyphs of the scene's hidden texts (see hidden_texts_).
  void prepare_hidden_texts(engine::Engine& engine);
  // Gathers the hidden texts of a scene that has just come in, once.
  void gather_hidden_texts(engine::Engine& engine);
  // Limits the batches that follow to `clip` (none: the whole window).
  void apply_clip(const std::optional<Clip>& clip);

  // The interface program's forms, one per kind of piece (in the order of FORM in its source).
  enum class FormKind { Flat, Rounded, Picture, Glyph, Any, Count };
  static FormKind form_of(const Style& style);
  struct Form {
    std::unique_ptr<ShaderProgram> program;  // the form's program
    int projection = -1, texture = -1, mode = -1, colour = -1, fill = -1, amount = -1;  // its uniforms
    int size = -1, radius = -1, gradient = -1, ring = -1;
    long frame = -1;  // the frame whose projection it was last given
  };
  // Runs the next form not yet run once, on the three corners at `nothing` in the buffer.
  template <class Use>
  void warm_next(const Use& use, size_t nothing);
  // Forms and kinds of texture run once before they are needed.
  static constexpr size_t kWarmCount = 11;

  TextRenderer& text_;         // fonts and glyphs
  TextureStore& textures_;     // pictures by name
  std::array<Form, static_cast<size_t>(FormKind::Count)> forms_;  // the interface program, by form
  size_t warmed_ = 0;          // forms run once so far
  bool warming_ = false;       // forms may be run once now
  long frames_ = 0;            // frames drawn
  std::string error_;          // why drawing is impossible, if it is
  uint32_t vertex_array_ = 0;  // GL vertex array
  uint32_t buffer_ = 0;        // GL vertex buffer, refilled per frame
  // One batch to draw: its look and its vertices in batch_.
  struct Command {
    Style style;
    engine::Color color;
    size_t first = 0, count = 0;
    std::optional<Clip> clip;  // the scissor box it is drawn in
  };
  std::vector<QuadVertex> batch_;  // the frame's vertices, batch after batch
  size_t pending_ = 0;             // where the batch being added began
  std::vector<Command> commands_;  // the frame's batches, in drawing order
  // The texts of the active scene not shown yet (a race's HUD before the start, its result
  // panels, the menu's other panels) at their size on screen: their glyphs are rasterised a few
  // a frame while other frames are drawn, so the frame that first shows them does not stall.
  struct HiddenText {
    std::u32string text;
    int pixel_size = 0;
  };
  std::vector<HiddenText> hidden_texts_;        // still to prepare, the next at the back
  std::optional<uint64_t> hidden_texts_scene_;  // the scene change they were gathered after
  engine::Vec2 canvas_;                         // canvas size of this frame
  float scale_ = 1.0f;                          // screen pixels per canvas pixel this frame
  std::optional<Clip> clip_;                    // the masks' scissor box in force, if any
  const engine::GameObject* focus_ = nullptr;   // the focused control this frame, ringed
  const engine::GameObject* typing_ = nullptr;  // the input field taking typing this frame, with its caret
  // The modal panels up this frame, bottom first: left out of the walk of the scenes and drawn
  // after it, the top one over a dimmed picture; `drawing_modal_` is the one being drawn.
  std::vector<const engine::GameObject*> modals_;
  const engine::GameObject* drawing_modal_ = nullptr;
  // Draws the modal panels over the rest, the top one over the dim.
  void draw_modals();
};

}  // namespace render
