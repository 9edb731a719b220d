#include "render/interface_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/text_layout.h"
#include "render/gl.h"
#include "render/matrix.h"
#include "render/palette.h"
#include "render/text.h"
#include "render/textures.h"

namespace render {

using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

// The attribute locations 0, 1 and 2 are the ones the constructor points at QuadVertex. a_local is
// interpolated across the rectangle, so the fragment shader knows where in it each pixel lies,
// even when the rectangle is turned.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
uniform mat4 u_projection;
out vec2 v_uv;
out vec2 v_local;
void main() {
  v_uv = a_uv;
  v_local = a_local;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// What a piece of the interface may need: a share of it filled, a picture or a glyph's
// coverage, rounded corners or a rim, a gradient. Each kind of piece has its own form of the
// program (FORM, defined in front of this text): the software renderer works through every
// branch of a program for every pixel, and most of the interface is plain or rounded plates,
// which would otherwise pay for the picture lookups and the radial fill's angle as well.
const char* kFragment = R"(
precision highp float;
in vec2 v_uv;
in vec2 v_local;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform int u_mode;
uniform int u_fill;
uniform float u_amount;
uniform vec2 u_size;
uniform float u_radius;
uniform float u_gradient;
uniform float u_ring;
out vec4 frag_color;
void main() {
#if FORM == FORM_ANY
  if (u_amount < 1.0) {
    if (u_fill == 1 && v_local.x >= u_amount) discard;
    if (u_fill == 2 && v_local.y >= u_amount) discard;
    if (u_fill == 3) {
      // Clockwise from the top: 0 straight up, a quarter at the right.
      vec2 d = v_local - 0.5;
      float turn = atan(d.x, d.y) / 6.28318531;
      if (turn < 0.0) turn += 1.0;
      if (turn >= u_amount) discard;
    }
  }
#endif
  vec4 c = u_color;
#if FORM == FORM_PICTURE
  c *= texture(u_texture, v_uv);
#elif FORM == FORM_GLYPH
  c.a *= texture(u_texture, v_uv).r;
#elif FORM == FORM_ANY
  if (u_mode == 1) c *= texture(u_texture, v_uv);
  if (u_mode == 2) c.a *= texture(u_texture, v_uv).r;
#endif
#if FORM == FORM_ROUNDED || FORM == FORM_ANY
  if (u_radius > 0.0 || u_ring > 0.0) {
    vec2 p = v_local * u_size;
    vec2 q = abs(p - 0.5 * u_size) - (0.5 * u_size - u_radius);
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - u_radius;
    c.a *= clamp(0.5 - outside, 0.0, 1.0);
    if (u_ring > 0.0) c.a *= clamp(0.5 + outside + u_ring, 0.0, 1.0);
  }
#endif
  c.rgb *= 1.0 + u_gradient * (v_local.y - 0.5);
  frag_color = clamp(c, 0.0, 1.0);
}
)";

// The interface program's forms, by the defines that pick the kind of piece.
std::string fragment_source(int form) {
  return std::string(
             "#version 300 es\n#define FORM_FLAT 0\n#define FORM_ROUNDED 1\n#define FORM_PICTURE 2\n"
             "#define FORM_GLYPH 3\n#define FORM_ANY 4\n#define FORM ") +
         std::to_string(form) + "\n" + kFragment;
}

// These numbers are the ones kFragment compares u_fill with, so the two must change together.
int fill_code(engine::FillMethod method) {
  switch (method) {
    case engine::FillMethod::None: return 0;
    case engine::FillMethod::Horizontal: return 1;
    case engine::FillMethod::Vertical: return 2;
    case engine::FillMethod::Radial360: return 3;
  }
  return 0;
}

// The colour after a subtree's look: greyed towards its own brightness, then faded.
Color with_look(Color c, float gray, float alpha, float shade = 1.0f) {
  // The weights add up to 1, so a colour that is already grey keeps its brightness.
  const float luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  // Pure red at gray 0.5 has luminance 0.3, so red becomes 1 - 0.7 * 0.5 = 0.65 and green and blue
  // become 0.15. The shade multiplies afterwards and leaves alpha alone.
  auto mix = [&](float v) { return (v + (luminance - v) * gray) * shade; };
  return {mix(c.r), mix(c.g), mix(c.b), c.a * alpha};
}

HorizontalAlign horizontal_of(engine::TextAlignment a) {
  switch (a) {
    case engine::TextAlignment::UpperCenter:
    case engine::TextAlignment::MiddleCenter:
    case engine::TextAlignment::LowerCenter: return HorizontalAlign::Center;
    case engine::TextAlignment::UpperRight:
    case engine::TextAlignment::MiddleRight:
    case engine::TextAlignment::LowerRight: return HorizontalAlign::Right;
    // The three left alignments land here, as would a value outside the enumeration.
    default: return HorizontalAlign::Left;
  }
}

// 0 top, 1 middle, 2 bottom.
int vertical_of(engine::TextAlignment a) {
  switch (a) {
    case engine::TextAlignment::MiddleLeft:
    case engine::TextAlignment::MiddleCenter:
    case engine::TextAlignment::MiddleRight: return 1;
    case engine::TextAlignment::LowerLeft:
    case engine::TextAlignment::LowerCenter:
    case engine::TextAlignment::LowerRight: return 2;
    // The upper alignments need no shift, because draw_text starts from the top edge of the
    // rectangle.
    default: return 0;
  }
}

}  // namespace

InterfaceRenderer::InterfaceRenderer(TextRenderer& text, TextureStore& textures)
    : text_(text), textures_(textures) {
  for (size_t f = 0; f < forms_.size(); ++f) {
    Form& form = forms_[f];
    form.program = std::make_unique<ShaderProgram>("interface", kVertex, fragment_source(static_cast<int>(f)).c_str());
    if (!form.program->ok()) {
      if (error_.empty()) error_ = form.program->error();
      continue;
    }
    const ShaderProgram& program = *form.program;
    form.projection = program.uniform("u_projection");
    form.texture = program.uniform("u_texture");
    form.mode = program.uniform("u_mode");
    form.colour = program.uniform("u_color");
    form.fill = program.uniform("u_fill");
    form.amount = program.uniform("u_amount");
    form.size = program.uniform("u_size");
    form.radius = program.uniform("u_radius");
    form.gradient = program.uniform("u_gradient");
    form.ring = program.uniform("u_ring");
  }

  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, lx)));
  glBindVertexArray(0);
}

// The GL context must still be current here, as for the constructor, since the names are deleted
// through it.
InterfaceRenderer::~InterfaceRenderer() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
  if (vertex_array_ != 0) glDeleteVertexArrays(1, &vertex_array_);
}

void InterfaceRenderer::draw(engine::Engine& engine, PixelSize size) {
  if (!error_.empty() || size.width <= 0 || size.height <= 0) return;
  canvas_ = engine::canvas_size_for({static_cast<float>(size.width), static_cast<float>(size.height)});
  scale_ = static_cast<float>(size.height) / canvas_.y;
  const engine::Input* input = engine::Input::of(engine);
  focus_ = input != nullptr ? input->focused() : nullptr;
  typing_ = input != nullptr && input->typing() ? input->selected() : nullptr;
  prepare_hidden_texts(engine);
  // The whole interface is worked out first and drawn after: the glyphs and pictures it needs
  // for the first time go into their textures before any of it is drawn, so the driver never
  // has to finish drawing in the middle to change a texture in use. Should the glyph texture
  // fill up and start again on the way, what was worked out before points into the old one, so
  // the walk is done once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint64_t atlas = text_.atlas_generation();
    batch_.clear();
    commands_.clear();
    pending_ = 0;
    clip_.reset();
    modals_.clear();
    drawing_modal_ = nullptr;
    if (const engine::PanelStack* stack = engine::PanelStack::of(engine)) {
      for (const engine::Panel* panel : stack->modals()) modals_.push_back(panel->game_object());
    }
    for (engine::Scene* scene : {&engine.active_scene(), &engine.persistent_scene()}) {
      for (size_t i = 0; i < scene->root_count(); ++i) draw_object(*scene->root(i), Affine{}, Look{});
    }
    draw_modals();
    if (text_.atlas_generation() == atlas) break;
  }

  glViewport(0, 0, size.width, size.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends as usual; the picture's own alpha stays opaque, so a screenshot is too.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  const Mat4 projection = orthographic(canvas_.x, canvas_.y);
  ++frames_;
  const Form* active = nullptr;
  // A form is given this frame's projection when it is first used in it.
  auto use = [&](Form& form) {
    if (&form == active) return;
    active = &form;
    form.program->use();
    if (form.frame == frames_) return;
    form.frame = frames_;
    glUniformMatrix4fv(form.projection, 1, GL_FALSE, projection.m.data());
    glUniform1i(form.texture, 0);
  };
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // While forms are still to be run once, three corners at one point follow the frame's own.
  const size_t nothing = batch_.size();
  const bool warm = warming_ && warmed_ < kWarmCount;
  if (warm) batch_.insert(batch_.end(), 3, QuadVertex{});
  if (!batch_.empty()) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(QuadVertex)), batch_.data(),
                 GL_STREAM_DRAW);
  }
  std::optional<Clip> scissor;
  for (const Command& command : commands_) {
    if (command.clip != scissor) {
      scissor = command.clip;
      if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissor->x, scissor->y, scissor->width, scissor->height);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    const Style& style = command.style;
    const Color color = command.color;
    Form& form = forms_[static_cast<size_t>(form_of(style))];
    use(form);
    glUniform1i(form.mode, style.mode);
    glBindTexture(GL_TEXTURE_2D, style.texture);
    glUniform4f(form.colour, color.r, color.g, color.b, color.a);
    glUniform1i(form.fill, fill_code(style.fill));
    glUniform1f(form.amount, style.fill == engine::FillMethod::None ? 1.0f : style.fill_amount);
    glUniform2f(form.size, style.size_pixels.x, style.size_pixels.y);
    glUniform1f(form.radius, style.radius_pixels);
    glUniform1f(form.gradient, style.gradient);
    glUniform1f(form.ring, style.ring_pixels);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(command.first), static_cast<GLsizei>(command.count));
  }
  if (warm) warm_next(use, nothing);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

InterfaceRenderer::FormKind InterfaceRenderer::form_of(const Style& style) {
  const bool rounded = style.radius_pixels > 0.0f || style.ring_pixels > 0.0f;
  if (style.fill != engine::FillMethod::None) return FormKind::Any;
  switch (style.mode) {
    case 0: return rounded ? FormKind::Rounded : FormKind::Flat;
    case 1: return rounded ? FormKind::Any : FormKind::Picture;
    case 2: return rounded ? FormKind::Any : FormKind::Glyph;
    default: return FormKind::Any;
  }
}

template <class Use>
void InterfaceRenderer::warm_next(const Use& use, size_t nothing) {
  // The software renderer makes a program's code for each kind of texture it reads the first
  // time it draws with it, which stalls that frame: every form is run once, one a frame, on a
  // triangle with no area, so it is ready before a piece first needs it.
  struct Warm {
    FormKind form;
    int texture;  // -1 none, -2 the glyphs, else a picture of that kind of size
  };
  constexpr Warm kWarm[kWarmCount] = {
      {FormKind::Flat, -1},   {FormKind::Rounded, -1}, {FormKind::Glyph, -2}, {FormKind::Picture, 0},
      {FormKind::Picture, 1}, {FormKind::Picture, 2},  {FormKind::Any, -1},   {FormKind::Any, -2},
      {FormKind::Any, 0},     {FormKind::Any, 1},      {FormKind::Any, 2}};
  const Warm& warm = kWarm[warmed_++];
  use(forms_[static_cast<size_t>(warm.form)]);
  const uint32_t texture = warm.texture == -1   ? 0
                           : warm.texture == -2 ? text_.texture()
                                                : textures_.sample_shapes()[static_cast<size_t>(warm.texture)];
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(nothing), 3);
}

void InterfaceRenderer::prepare_scene(engine::Engine& engine) {
  if (!error_.empty()) return;
  auto visit = [&](auto& self, engine::GameObject& object) -> void {
    for (const auto& component : object.components()) {
      if (const auto* image = dynamic_cast<const engine::Image*>(component.get()); image && !image->sprite.empty()) {
        textures_.find(image->sprite);
      } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(component.get()); raw && !raw->texture.empty()) {
        textures_.find(raw->texture);
      }
    }
    for (size_t i = 0; i < object.child_count(); ++i) self(self, *object.child(i));
  };
  for (size_t i = 0; i < engine.active_scene().root_count(); ++i) visit(visit, *engine.active_scene().root(i));
  gather_hidden_texts(engine);
}

void InterfaceRenderer::gather_hidden_texts(engine::Engine& engine) {
  if (hidden_texts_scene_ != engine.scenes_activated()) {
    hidden_texts_scene_ = engine.scenes_activated();
    hidden_texts_.clear();
    auto gather = [&](auto& self, engine::GameObject& object) -> void {
      if (!object.active_in_hierarchy()) {
        for (const engine::Text* text : object.get_components<engine::Text>()) {
          if (!text->text.empty()) hidden_texts_.push_back({engine::decode_utf8(text->text), pixel_size_of(*text)});
        }
      }
      for (size_t i = 0; i < object.child_count(); ++i) self(self, *object.child(i));
    };
    for (size_t i = 0; i < engine.active_scene().root_count(); ++i) gather(gather, *engine.active_scene().root(i));
    std::reverse(hidden_texts_.begin(), hidden_texts_.end());  // the first in scene order at the back
  }
}

void InterfaceRenderer::prepare_hidden_texts(engine::Engine& engine) {
  // About a millisecond or two of rasterising a frame at most; a race's hidden texts (some 400
  // glyphs) are ready within its intro and countdown.
  constexpr int kGlyphsPerFrame = 4;
  gather_hidden_texts(engine);
  int budget = kGlyphsPerFrame;
  while (budget > 0 && !hidden_texts_.empty()) {
    const HiddenText& next = hidden_texts_.back();
    const int made = text_.prepare(next.text, next.pixel_size, budget);
    if (made < 0) {
      hidden_texts_.clear();  // the glyph texture is full: the rest wait for their first showing
      break;
    }
    if (made < budget) hidden_texts_.pop_back();  // all of its glyphs are there
    budget -= made;
  }
}

void InterfaceRenderer::draw_modals() {
  for (size_t m = 0; m < modals_.size(); ++m) {
    const engine::GameObject* modal = modals_[m];
    if (m + 1 == modals_.size()) {
      const auto* panel = modal->get_component<engine::Panel>();
      if (panel == nullptr || panel->dim) {
        Style style;
        style.size_pixels = {canvas_.x * scale_, canvas_.y * scale_};
        add_rect({0.0f, 0.0f, canvas_.x, canvas_.y}, Affine{});
        flush(style, palette::kModalDim);
      }
    }
    // Drawn as it would be in its place: faded with the groups above it.
    Look look;
    for (const engine::GameObject* o = modal->parent(); o != nullptr; o = o->parent()) {
      for (const auto* group : o->get_components<engine::CanvasGroup>()) {
        if (group->enabled()) look.alpha *= group->alpha();
      }
    }
    drawing_modal_ = modal;
    draw_object(const_cast<engine::GameObject&>(*modal), Affine{}, look);
    drawing_modal_ = nullptr;
  }
}

void InterfaceRenderer::draw_object(engine::GameObject& object, const Affine& parent, Look look) {
  if (!object.active_in_hierarchy()) return;
  // A modal panel is drawn after everything else (draw_modals), not in its place.
  if (&object != drawing_modal_ && std::find(modals_.begin(), modals_.end(), &object) != modals_.end()) return;
  Affine affine = parent;
  float shade = 1.0f;
  const Rect rect = engine::canvas_rect(object, canvas_);
  const bool laid_out = object.get_component<engine::RectTransform>() != nullptr;
  Affine upright = parent;  // the object's own turn, without the pressed shrink (for the focus ring)
  if (laid_out) {
    // Only the turn about the screen's axis shows on a flat interface (the fortune wheel).
    const float turn = engine::canvas_turn(object);
    const auto* button = object.get_component<engine::Button>();
    const bool pressed = button != nullptr && button->usable() && button->pressed();
    if (std::fabs(turn) > 1e-3f) affine = Affine::about(engine::canvas_pivot(object, canvas_), turn).then(affine);
    upright = affine;
    if (pressed) {
      // Pressed in about its middle, wherever its pivot is.
      shade = palette::kPressedShade;
      affine = Affine::about(rect.center(), 0.0f, palette::kPressedScale).then(affine);
    }
  }
  for (const auto* group : object.get_components<engine::CanvasGroup>()) {
    if (group->enabled()) look.alpha *= group->alpha();
  }
  if (look.alpha <= 0.0f) return;  // a panel faded right out shows nothing of itself or its children
  bool chosen = false;             // a chosen tab or option: its face lit in the accent colour
  if (const auto* control = object.get_component<engine::Selectable>();
      control != nullptr && control->is_active_and_enabled()) {
    const auto* slider = dynamic_cast<const engine::Slider*>(control);
    chosen = control->chosen;
    if (!chosen && (slider == nullptr || !slider->gauge) &&
        (!control->interactable || !engine::groups_allow_interaction(object))) {
      look.alpha *= palette::kDisabledAlpha;
      look.gray = std::max(look.gray, palette::kDisabledGray);
    }
  }

  bool has_picture = false;
  for (const auto& component : object.components()) {
    const auto* graphic = dynamic_cast<const engine::Graphic*>(component.get());
    if (graphic == nullptr || !graphic->is_active_and_enabled()) continue;
    const Color own =
        chosen ? Color{palette::kAccent.r, palette::kAccent.g, palette::kAccent.b, graphic->color.a} : graphic->color;
    const Color color = with_look(own, look.gray, look.alpha, shade);
    if (const auto* text = dynamic_cast<const engine::Text*>(graphic)) {
      if (color.a > 0.0f && !text->text.empty()) draw_text(*text, rect, affine, color);
      continue;
    }
    has_picture = true;
    if (color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) continue;
    Style style;
    style.size_pixels = {rect.width * scale_, rect.height * scale_};
    std::string picture;
    if (const auto* image = dynamic_cast<const engine::Image*>(graphic)) {
      picture = image->sprite;
      style.fill = image->fill_method;
      style.fill_amount = image->fill_amount();
    } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(graphic)) {
      picture = raw->texture;
    }
    Color tint = color;
    uint32_t file_texture = 0;
    if (const auto* image = dynamic_cast<const engine::Image*>(graphic); image && !image->picture_file.empty()) {
      file_texture = textures_.find_file(image->picture_file, image->picture_version);
    }
    if (const uint32_t texture = file_texture != 0 ? file_texture : textures_.find(picture); texture != 0) {
      style.mode = 1;
      style.texture = texture;
      // A picture shows in its own colours: the layout's colour is the generated plate's, so
      // only its alpha, the fade and the pressed shade carry over.
      const auto* image = dynamic_cast<const engine::Image*>(graphic);
      if (image == nullptr || !image->tint_picture) {
        tint = with_look({1.0f, 1.0f, 1.0f, graphic->color.a}, look.gray, look.alpha, shade);
      }
    } else if (!picture.empty() || dynamic_cast<const engine::RawImage*>(graphic) != nullptr) {
      // A named picture that is not there yet: a rounded plate in its colour, lit from above.
      const float shortest = std::min(style.size_pixels.x, style.size_pixels.y);
      // A radial fill is a dial, and dials are round.
      style.radius_pixels =
          style.fill == engine::FillMethod::Radial360 ? shortest * 0.5f : std::min(10.0f * scale_, shortest * 0.25f);
      style.gradient = 0.18f;
      if (dynamic_cast<const engine::RawImage*>(graphic) != nullptr) {
        tint = with_look({palette::kPanelLight.r * color.r, palette::kPanelLight.g * color.g,
                          palette::kPanelLight.b * color.b, color.a},
                         0.0f, 1.0f);
      }
    }
    add_rect(rect, affine);
    flush(style, tint);
  }
  // A scroll bar's handle: its share of the bar, at its value, in the accent colour.
  if (const auto* bar = object.get_component<engine::ScrollBar>(); bar != nullptr && bar->is_active_and_enabled()) {
    draw_bar_handle(*bar, rect, affine, look, shade);
  }
  // A slider's filled share, from its start to its value, in the accent colour over its track.
  if (const auto* slider = object.get_component<engine::Slider>();
      slider != nullptr && slider->is_active_and_enabled()) {
    draw_slider_fill(*slider, rect, affine, look, shade);
    if (!slider->gauge) draw_slider_knob(*slider, rect, affine, look, shade);
  }
  // A button with nothing to show gets the generated button face.
  if (!has_picture && laid_out) {
    if (const auto* button = object.get_component<engine::Button>();
        button != nullptr && button->is_active_and_enabled()) {
      Style style;
      style.size_pixels = {rect.width * scale_, rect.height * scale_};
      style.radius_pixels = std::min(12.0f * scale_, std::min(style.size_pixels.x, style.size_pixels.y) * 0.3f);
      style.gradient = 0.22f;
      add_rect(rect, affine);
      flush(style, with_look(palette::kButton, look.gray, look.alpha, shade));
    }
  }
  // A mask limits its children to its rectangle as drawn (the box round it, when turned).
  const std::optional<Clip> outer = clip_;
  const auto* mask = object.get_component<engine::RectMask>();
  if (mask != nullptr && mask->enabled() && laid_out) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2 corner : {Vec2{rect.x, rect.y}, Vec2{rect.x + rect.width, rect.y},
                              Vec2{rect.x + rect.width, rect.y + rect.height}, Vec2{rect.x, rect.y + rect.height}}) {
      const Vec2 p = affine.apply(corner) * scale_;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    Clip inner{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    int right = static_cast<int>(std::ceil(x1)), top = static_cast<int>(std::ceil(y1));
    if (outer) {
      inner.x = std::max(inner.x, outer->x);
      inner.y = std::max(inner.y, outer->y);
      right = std::min(right, outer->x + outer->width);
      top = std::min(top, outer->y + outer->height);
    }
    inner.width = std::max(0, right - inner.x);
    inner.height = std::max(0, top - inner.y);
    apply_clip(inner);
  }
  for (size_t i = 0; i < object.child_count(); ++i) draw_object(*object.child(i), affine, look);
  if (clip_.has_value() != outer.has_value() ||
      (outer && (clip_->x != outer->x || clip_->y != outer->y || clip_->width != outer->width ||
                 clip_->height != outer->height))) {
    apply_clip(outer);
  }
  if (&object == focus_ && laid_out) draw_focus_ring(rect, upright, look.alpha);
  if (&object == typing_) {
    if (const auto* field = object.get_component<engine::InputField>()) draw_caret(*field, affine, look.alpha);
  }
}

void InterfaceRenderer::draw_bar_handle(const engine::ScrollBar& bar, const Rect& rect, const Affine& affine, Look look,
                                        float shade) {
  const bool horizontal =
      bar.direction == engine::Direction::LeftToRight || bar.direction == engine::Direction::RightToLeft;
  const bool reversed =
      bar.direction == engine::Direction::RightToLeft || bar.direction == engine::Direction::TopToBottom;
  const float length = horizontal ? rect.width : rect.height;
  // The handle is at least as long as the bar is thick, but no longer than the bar. On a bar 200
  // by 20, size 0.25 gives 50, while size 0.05 would give 10 and is raised to 20.
  const float handle = std::max(length * bar.size(), std::min(length, horizontal ? rect.height : rect.width));
  // Only the space the handle leaves free is travelled: a 50 long handle on a bar of 200 at value
  // 0.2 starts at 150 * 0.2 = 30.
  float start = (length - handle) * bar.value();
  // Mirrors the position, 30 becoming 200 - 50 - 30 = 120. TopToBottom counts as reversed because
  // canvas y grows upwards.
  if (reversed) start = length - handle - start;
  const float inset = 2.0f;
  Rect r = horizontal ? Rect{rect.x + start, rect.y + inset, handle, rect.height - 2.0f * inset}
                      : Rect{rect.x + inset, rect.y + start, rect.width - 2.0f * inset, handle};
  // A bar no thicker than the two insets together, 4 canvas pixels, shows no handle.
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  Style style;
  style.size_pixels = {r.width * scale_, r.height * scale_};
  style.radius_pixels = std::min(style.size_pixels.x, style.size_pixels.y) * 0.5f;
  style.gradient = 0.2f;
  add_rect(r, affine);
  flush(style, with_look(palette::kAccent, look.gray, look.alpha, shade));
}

void InterfaceRenderer::draw_caret(const engine::InputField& field, const Affine& affine, float alpha) {
  const engine::Text* text = field.text_component.get();
  if (text == nullptr || text->game_object() == nullptr) return;
  const Rect box = engine::canvas_rect(*text->game_object(), canvas_);
  // The same rounding as pixel_size_of, so the widths measured here match the glyphs draw_text
  // lays out.
  const int pixel_size = std::max(1, static_cast<int>(std::lround(static_cast<float>(text->font_size) * scale_)));
  const std::string shown = field.shown_text();
  // Where the pen stands after `bytes` of the shown text, in canvas pixels from the box's left:
  // measured as the left edge of a letter set just after them, so trailing spaces count too.
  auto pen_at = [&](size_t bytes) {
    if (bytes == 0) return 0.0f;
    // The huge width prevents wrapping, which would put the added letter on another line and spoil
    // its left edge. `bytes` has to end on a whole UTF-8 character.
    const TextBlock block = text_.layout(shown.substr(0, bytes) + "x", pixel_size, 1e6f, HorizontalAlign::Left);
    return block.quads.empty() ? 0.0f : block.quads.back().x0 / scale_;
  };
  const float line = static_cast<float>(text->font_size) * 1.15f;
  // Centres the line in the text's box: a font size of 20 gives a line of 23, and a box 43 high
  // leaves 10 below it.
  const float bottom = box.y + (box.height - line) * 0.5f;
  // The caret stands after the composition, while the underline below starts at the caret position
  // before it.
  const float caret_x = box.x + pen_at(field.shown_composition_end_bytes());
  Style style;
  if (!field.composition().empty()) {
    // The composition is underlined from where it starts to where it ends.
    const float start = box.x + pen_at(field.shown_caret_bytes());
    // The width is kept to at least one canvas pixel, so an underline of no measured length still
    // shows.
    const Rect underline{start, bottom, std::max(1.0f, caret_x - start), 2.0f};
    style.size_pixels = {underline.width * scale_, underline.height * scale_};
    add_rect(underline, affine);
    flush(style, palette::kAccent.with_alpha(palette::kAccent.a * alpha));
  }
  const Rect caret{caret_x, bottom, 2.0f, line};
  style.size_pixels = {caret.width * scale_, caret.height * scale_};
  add_rect(caret, affine);
  flush(style, text->color.with_alpha(text->color.a * alpha));
}

void InterfaceRenderer::draw_slider_fill(const engine::Slider& slider, const Rect& rect, const Affine& affine,
                                         Look look, float shade) {
  const bool horizontal =
      slider.direction == engine::Direction::LeftToRight || slider.direction == engine::Direction::RightToLeft;
  const bool reversed =
      slider.direction == engine::Direction::RightToLeft || slider.direction == engine::Direction::TopToBottom;
  const float inset = std::min(rect.width, rect.height) * 0.18f;
  const float length = (horizontal ? rect.width : rect.height) - 2.0f * inset;
  // On a track of 200 by 20 the inset is 3.6 and the length 192.8, so a value of 0.25 fills 48.2.
  const float filled = length * engine::clamp01(slider.normalized_value());
  if (filled <= 0.0f) return;
  // A reversed slider fills from the far end: the 48.2 of that example would start at 144.6.
  const float start = reversed ? length - filled : 0.0f;
  Rect r = horizontal ? Rect{rect.x + inset + start, rect.y + inset, filled, rect.height - 2.0f * inset}
                      : Rect{rect.x + inset, rect.y + inset + start, rect.width - 2.0f * inset, filled};
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  Style style;
  style.size_pixels = {r.width * scale_, r.height * scale_};
  style.radius_pixels = std::min(style.size_pixels.x, style.size_pixels.y) * 0.5f;
  style.gradient = 0.25f;
  add_rect(r, affine);
  flush(style, with_look(palette::kAccent, look.gray, look.alpha, shade));
}

void InterfaceRenderer::draw_slider_knob(const engine::Slider& slider, const Rect& rect, const Affine& affine,
                                         Look look, float shade) {
  const bool horizontal =
      slider.direction == engine::Direction::LeftToRight || slider.direction == engine::Direction::RightToLeft;
  const bool reversed =
      slider.direction == engine::Direction::RightToLeft || slider.direction == engine::Direction::TopToBottom;
  const float length = horizontal ? rect.width : rect.height;
  const float thickness = horizontal ? rect.height : rect.width;
  // The knob is 10 canvas pixels wider than the track is thick, so it stands out 5 on each side.
  const float knob = thickness + 10.0f;
  // The knob's centre runs from one end of the track to the other, staying on it.
  const float travel = std::max(0.0f, length - knob);
  const float value = engine::clamp01(slider.normalized_value());
  // A track of 200 by 20 has a knob of 30 and a travel of 170, so value 0.25 puts the centre at 15
  // + 42.5 = 57.5, or at 142.5 when reversed. On a track shorter than the knob the travel is 0 and
  // the value no longer moves it.
  const float at = knob * 0.5f + travel * (reversed ? 1.0f - value : value);
  const Rect handle = horizontal ? Rect{rect.x + at - knob * 0.5f, rect.y + thickness * 0.5f - knob * 0.5f, knob, knob}
                                 : Rect{rect.x + thickness * 0.5f - knob * 0.5f, rect.y + at - knob * 0.5f, knob, knob};
  Style style;
  style.size_pixels = {handle.width * scale_, handle.height * scale_};
  style.radius_pixels = style.size_pixels.x * 0.5f;
  style.gradient = 0.3f;
  add_rect(handle, affine);
  flush(style, with_look(engine::Color::white(), look.gray, look.alpha, shade));
}

void InterfaceRenderer::draw_focus_ring(const Rect& rect, const Affine& affine, float alpha) {
  // The shader draws the rim inwards from the outer edge, so growing the rectangle by gap plus
  // width leaves exactly the gap between rim and control.
  const float gap = palette::kFocusRingGap + palette::kFocusRingWidth;
  const Rect ring{rect.x - gap, rect.y - gap, rect.width + 2.0f * gap, rect.height + 2.0f * gap};
  Style style;
  style.size_pixels = {ring.width * scale_, ring.height * scale_};
  style.radius_pixels = std::min(14.0f * scale_, std::min(style.size_pixels.x, style.size_pixels.y) * 0.5f);
  style.ring_pixels = palette::kFocusRingWidth * scale_;
  add_rect(ring, affine);
  flush(style, palette::kFocusRing.with_alpha(palette::kFocusRing.a * alpha));
}

// Only remembers the box; flush copies it into each command and draw turns it into GL scissor
// state later.
void InterfaceRenderer::apply_clip(const std::optional<Clip>& clip) { clip_ = clip; }

int InterfaceRenderer::pixel_size_of(const engine::Text& text) const {
  // A font size of 18 at scale 1.5 gives 27; very small results are raised to 1, so the text
  // renderer is not asked for size zero.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(text.font_size) * scale_)));
}

void InterfaceRenderer::draw_text(const engine::Text& text, const Rect& rect, const Affine& affine, Color color) {
  const int pixel_size = pixel_size_of(text);
  const float width = rect.width * scale_;
  // Wrapping and alignment happen in screen pixels against the rectangle's width on screen; the
  // quads are turned back into canvas units below for add_rect.
  const TextBlock block = text_.layout(text.text, pixel_size, width, horizontal_of(text.alignment));
  if (block.quads.empty()) return;
  // Whole screen pixels, so the glyphs stay sharp.
  const float left = std::round(rect.x * scale_);
  float top = std::round((rect.y + rect.height) * scale_);
  // Negative when the text is taller than its rectangle; middle alignment then lets it stick out
  // about equally above and below.
  const float room = rect.height * scale_ - block.height;
  const int vertical = vertical_of(text.alignment);
  if (vertical == 1) top -= std::round(room * 0.5f);
  if (vertical == 2) top -= room;
  Style style;
  style.mode = 2;
  style.texture = text_.texture();
  // A soft shadow a pixel down and right keeps texts readable over the moving world.
  for (int pass = 0; pass < 2; ++pass) {
    // The shadow offset grows with the text, 2 pixels at size 36, and is never less than 1. The
    // second pass draws the text itself, unshifted.
    const float shift = pass == 0 ? std::max(1.0f, std::round(pixel_size / 18.0f)) : 0.0f;
    for (const GlyphQuad& q : block.quads) {
      // Quads measure y downwards from the top of the block, so the lower edge y1 gives the
      // rectangle's canvas y, and subtracting the shift moves the shadow down.
      const Rect glyph{(left + q.x0 + shift) / scale_, (top - q.y1 - shift) / scale_, (q.x1 - q.x0) / scale_,
                       (q.y1 - q.y0) / scale_};
      // add_rect fills in coordinates for a whole texture, so the six vertices it appends from
      // here are given the glyph's own part afterwards.
      const size_t first = batch_.size();
      add_rect(glyph, affine);
      // The glyph's place in the texture (rows from the top, as the font draws them).
      const float us[4] = {q.u0, q.u1, q.u1, q.u0};
      const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
      for (size_t k = 0; k < 6; ++k) {
        QuadVertex& v = batch_[first + k];
        // Recovers the corner from the local position: 0 bottom-left, 1 bottom-right, 2 top-right,
        // 3 top-left, the order of `us` and `vs`.
        const int corner = v.lx < 0.5f ? (v.ly < 0.5f ? 0 : 3) : (v.ly < 0.5f ? 1 : 2);
        v.u = us[corner];
        v.v = vs[corner];
      }
    }
    // Each pass is one batch, so all shadows lie beneath all letters and no shadow darkens the
    // letter beside it.
    flush(style, pass == 0 ? Color{0.0f, 0.0f, 0.0f, color.a * 0.35f} : color);
  }
}

void InterfaceRenderer::add_rect(const Rect& rect, const Affine& affine) {
  const Vec2 corners[4] = {affine.apply({rect.x, rect.y}), affine.apply({rect.x + rect.width, rect.y}),
                           affine.apply({rect.x + rect.width, rect.y + rect.height}),
                           affine.apply({rect.x, rect.y + rect.height})};
  const float local[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Two triangles share the diagonal from bottom-left to top-right. draw_text counts on exactly
  // six vertices per call.
  for (int k : {0, 1, 2, 0, 2, 3}) {
    const float lx = local[k][0];
    const float ly = local[k][1];
    // Pictures are stored top row first; the canvas counts from the bottom.
    batch_.push_back({corners[k].x, corners[k].y, lx, 1.0f - ly, lx, ly});
  }
}

void InterfaceRenderer::flush(const Style& style, Color color) {
  // Nothing added since the last flush means no command, so a style without vertices costs no draw
  // call.
  if (batch_.size() == pending_) return;
  // With pending_ at 6 and 18 vertices in batch_, the command covers 12 vertices from index 6.
  // Whatever was added since the last flush gets this one style, so it must be called before
  // adding vertices meant for another.
  commands_.push_back({style, color, pending_, batch_.size() - pending_, clip_});
  pending_ = batch_.size();
}

}  // namespace render
