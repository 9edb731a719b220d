#include "render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/model_file.h"
#include "engine/render_settings.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "render/culling.h"
#include "render/gl.h"
#include "render/matrix.h"
#include "render/palette.h"
#include "render/pass_times.h"
#include "render/textures.h"

namespace render {

using engine::Quat;
using engine::Vec3;

namespace {

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_local;
out vec2 v_uv;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_local = a_position;
  v_uv = a_uv;
  gl_Position = u_view_projection * world;
}
)";

// Sun and sky light with a soft bounce from below and a touch of shine, then distance fog into
// the horizon colour. Surfaces that are not plain: the ground (the seamless tile of the level's
// surroundings: grass, sand, marsh, paving or rock), the road (the asphalt tile, edge lines and
// dashed lane lines), a soft shadow (dark in the middle, fading out to its rim) and a chequered band (the
// finish line). Each kind is its own program (FORM, defined in front of this text): the
// software renderer works through every branch of a program for every pixel, whether its
// condition holds there or not, so one program for all would shade the plainest box with the
// ground's grain and the road's markings as well.
const char* kLitFragment = R"(
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_emissive;
uniform float u_gloss;
uniform vec3 u_camera;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_light;
uniform vec3 u_sky_light;
uniform vec3 u_bounce_light;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec2 u_extent;     // road: half its width; chequered: squares across and along
uniform sampler2D u_surface;  // ground and road: the seamless tile of their surface
out vec4 frag_color;
// How much of this pixel a line `half_width` either side of 0 covers, smoothed over a pixel.
float line_cover(float d, float half_width) {
  float w = fwidth(d) + 1e-4;
  return clamp((half_width - abs(d)) / w + 0.5, 0.0, 1.0);
}
void main() {
  vec3 to_camera = u_camera - v_world;
  float fog = clamp((length(to_camera) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
#if FORM == FORM_SHADOW
  float r = length(v_uv);
  float a = u_color.a * (1.0 - smoothstep(0.35, 1.0, r));
  frag_color = vec4(u_color.rgb, a * (1.0 - fog));
#else
  vec3 n = normalize(v_normal);
  if (dot(n, to_camera) < 0.0) n = -n;  // strips are seen from both sides
  vec3 base = u_color.rgb;
#if FORM == FORM_GROUND || FORM == FORM_SAND || FORM == FORM_MARSH || FORM == FORM_PAVING || FORM == FORM_ROCK
  // The surface's tile (blades, ripples, pools, slabs or layered stone: the level's pattern),
  // under broad swells of light and shade that do not repeat with it, so its repeat does not
  // show (a second lookup of the tile, or waves of sines, would cost the software renderer more
  // than these folds).
#if FORM == FORM_GROUND
  const float tile = 6.0;
#elif FORM == FORM_SAND
  const float tile = 11.0;
#elif FORM == FORM_MARSH
  const float tile = 13.0;
#elif FORM == FORM_PAVING
  const float tile = 16.0;  // slabs of 4 m
#else
  const float tile = 14.0;
#endif
  // The tile's detail fades to its mean grey in the distance, where it would only shimmer.
  vec2 p = v_world.xz / tile;
  vec2 swell = abs(fract(v_world.xz * vec2(0.0061, 0.0047) + vec2(0.0, 0.3)) - 0.5);
  vec3 detail = mix(texture(u_surface, p).rgb, vec3(0.47), clamp(length(to_camera) / (tile * 12.0) - 0.5, 0.0, 1.0));
  base *= 2.0 * detail * (0.86 + 0.56 * (swell.x + swell.y) * (1.0 - swell.x));
#elif FORM == FORM_ROAD
  base *= 2.0 * mix(texture(u_surface, v_world.xz / 5.0).rgb, vec3(0.5), clamp(length(to_camera) / 60.0 - 0.5, 0.0, 1.0));
  float edge = u_extent.x - 0.7;
  float across = v_uv.x;
  float paint = line_cover(abs(across) - edge, 0.14);
  float dash = step(fract(v_uv.y / 12.0), 0.45);
  paint = max(paint, dash * line_cover(across, 0.11));
  paint = max(paint, dash * line_cover(abs(across) - edge * 0.5, 0.09));
  base = mix(base, vec3(0.86, 0.86, 0.80), paint * 0.9);
#elif FORM == FORM_CHEQUERED
  vec2 cell = floor((v_local.xz + 0.5) * u_extent);
  base = mix(vec3(0.08), vec3(0.95), mod(cell.x + cell.y, 2.0));
#endif
  float sun = max(dot(n, u_sun_direction), 0.0);
  vec3 ambient = mix(u_bounce_light, u_sky_light, 0.5 + 0.5 * n.y);
  vec3 lit = base * (ambient + sun * u_sun_light);
#if FORM == FORM_SHINY
  vec3 v = normalize(to_camera);
  if (sun > 0.0) {
    vec3 h = normalize(u_sun_direction + v);
    lit += u_sun_light * (u_gloss * pow(max(dot(n, h), 0.0), 32.0));
  }
  // The sky mirrored in glass, water and paint: the horizon's colour low, the sky's light
  // higher up, more of it at a glancing look.
  vec3 mirrored = reflect(-v, n);
  vec3 sky = mix(u_fog_color, u_sky_light * 1.7, clamp(mirrored.y * 1.5, 0.0, 1.0));
  float fresnel = 0.12 + 0.88 * pow(1.0 - max(dot(n, v), 0.0), 3.0);
  lit = mix(lit, sky, u_gloss * u_gloss * fresnel * 0.8);
#endif
  lit += u_emissive;
  frag_color = vec4(mix(lit, u_fog_color, fog), u_color.a);
#endif
}
)";

// The lit program's forms, by the defines that pick its kind of surface.
std::string lit_fragment_source(int form) {
  return std::string(
             "#version 300 es\n#define FORM_PLAIN 0\n#define FORM_SHINY 1\n#define FORM_GROUND 2\n"
             "#define FORM_ROAD 3\n#define FORM_SHADOW 4\n#define FORM_CHEQUERED 5\n#define FORM_SAND 6\n"
             "#define FORM_MARSH 7\n#define FORM_PAVING 8\n#define FORM_ROCK 9\n#define FORM ") +
         std::to_string(form) + "\n" + kLitFragment;
}

// One triangle that covers the screen; each pixel finds the direction it looks in.
const char* kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";


// The sky: a dome of directions round the camera, at the far end of the depth range, only from
// a little below the horizon up (the ground hides everything lower, so no pixel there is
// worked out for it). Its colour (the gradient from the horizon up and the glow about the sun)
// changes slowly across the sky, so it is worked out at the dome's corners and blended between
// them, not for every pixel: on a software renderer a pixel's work is what a frame pays for. The
// night's stars are fixed to directions and pixel-sharp, so the starry form (STARS, defined in
// front of these texts) finds each pixel's direction as well.
const char* kDomeVertex = R"(
layout(location = 0) in vec3 a_direction;
uniform mat4 u_turn_projection;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_glow;
uniform vec3 u_sun_direction;
out vec3 v_sky;
#if STARS
out vec3 v_look;
#endif
void main() {
  vec3 dir = a_direction;
  float t = pow(clamp(dir.y, 0.0, 1.0), 0.6);
  vec3 sky = mix(u_horizon, u_zenith, t);
  // A soft glow about the sun, strongest low in the sky.
  sky += u_glow * pow(max(dot(dir, u_sun_direction), 0.0), 6.0) * (1.0 - 0.5 * t);
  v_sky = sky;
#if STARS
  v_look = dir;
#endif
  // Infinitely far: only the camera's turn moves it, and it lies on the far end of the depth.
  gl_Position = (u_turn_projection * vec4(dir, 0.0)).xyww;
}
)";

const char* kDomeFragment = R"(
precision highp float;
in vec3 v_sky;
#if STARS
in vec3 v_look;
uniform float u_stars;
#endif
out vec4 frag_color;
void main() {
  vec3 sky = v_sky;
#if STARS
  // Stars fixed to directions, so they stay put as the camera turns; fewer near the horizon.
  vec3 dir = normalize(v_look);
  vec3 cell = floor(dir * 300.0);
  float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
  sky += vec3(step(0.9975, h) * u_stars * smoothstep(0.04, 0.3, dir.y));
#endif
  frag_color = vec4(sky, 1.0);
}
)";

// The sky's forms: by day, and with the stars.
std::string sky_source(const char* text, bool stars) {
  return std::string("#version 300 es\n#define STARS ") + (stars ? "1" : "0") + "\n" + text;
}

// The sky dome's steps round the horizon and up to the zenith (closer together low down, where
// the gradient bends), and how far below the horizon it reaches (the ground's far edge lies
// just below it; higher cameras see it a little lower).
constexpr int kSkyAround = 64;
constexpr int kSkyUp = 24;
constexpr float kSkyBelowDegrees = 8.0f;

// The see-through plate a map is drawn on: a dark rounded square over the picture beneath it.
const char* kInsetFragment = R"(#version 300 es
precision mediump float;
in vec2 v_ndc;
uniform vec2 u_size;
uniform float u_radius;
uniform vec4 u_colour;
out vec4 frag_color;
void main() {
  vec2 p = (v_ndc * 0.5 + 0.5) * u_size;
  vec2 q = abs(p - 0.5 * u_size) - (0.5 * u_size - u_radius);
  float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - u_radius;
  frag_color = vec4(u_colour.rgb, u_colour.a * clamp(0.5 - outside, 0.0, 1.0));
}
)";

// Camera-facing squares showing a picture (badges over the cars, the start arrow), fading into
// the fog with distance.
const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_view_projection;
out vec2 v_uv;
out vec4 v_colour;
out vec3 v_world;
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  v_world = a_position;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_colour;
in vec3 v_world;
uniform sampler2D u_picture;
uniform vec3 u_camera;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
out vec4 frag_color;
void main() {
  vec4 c = texture(u_picture, v_uv) * v_colour;
  if (c.a < 0.004) discard;
  float fog = clamp((length(u_camera - v_world) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
  frag_color = vec4(mix(c.rgb, u_fog_color, fog), c.a * (1.0 - fog * 0.5));
}
)";

// Soft round puffs of smoke, dust, sparks and confetti: the cheapest of the sprites, as a cloud
// of them can cover the screen several times over. The fog is worked out at the corners (a puff
// is small beside the fog's reach) and the puff fades to nothing at its rim without discarding.
const char* kPuffVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_view_projection;
uniform vec3 u_camera;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
out vec2 v_at;
out vec4 v_colour;
void main() {
  v_at = a_uv * 2.0 - 1.0;
  float fog = clamp((length(u_camera - a_position) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
  v_colour = vec4(mix(a_colour.rgb, u_fog_color, fog), a_colour.a * (1.0 - fog * 0.5));
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

const char* kPuffFragment = R"(#version 300 es
precision mediump float;
in vec2 v_at;
in vec4 v_colour;
out vec4 frag_color;
void main() {
  frag_color = vec4(v_colour.rgb, v_colour.a * (1.0 - smoothstep(0.35, 1.0, length(v_at))));
}
)";

// A spot light's beam: light in the air, added over what lies behind it, strongest by the lamp
// and where the cone is seen across (its middle), fading to nothing at its silhouette and at the
// ground, so it reads as a soft shaft, not a solid cone.
const char* kBeamFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_camera;
out vec4 frag_color;
void main() {
  float across = abs(dot(normalize(v_normal), normalize(u_camera - v_world)));
  float along = 1.0 - v_uv.y;
  frag_color = vec4(u_color.rgb, u_color.a * across * across * along * (0.3 + 0.7 * along));
}
)";

// Camera space to clip space without perspective: `half_height` metres above and below the
// view's axis, as wide as the aspect asks, depth from -1 at near to 1 at far.
Mat4 straight_view(float half_height, float aspect, float near_distance, float far_distance) {
  Mat4 r;
  r.m = {};
  r.at(0, 0) = 1.0f / (half_height * aspect);
  r.at(1, 1) = 1.0f / half_height;
  r.at(2, 2) = 2.0f / (far_distance - near_distance);
  r.at(2, 3) = -(far_distance + near_distance) / (far_distance - near_distance);
  r.at(3, 3) = 1.0f;
  return r;
}

// Puffs wider than this share of the view's height start to fade, and are gone at twice it.
constexpr float kNearPuff = 0.3f;

// 0 below `from`, 1 above `to`, smooth between.
float smoothstep(float from, float to, float x) {
  const float t = engine::clamp01((x - from) / (to - from));
  return t * t * (3.0f - 2.0f * t);
}

void set_color3(int location, engine::Color c) { glUniform3f(location, c.r, c.g, c.b); }

// Calls `visit` for every object shown in the hierarchy, in scene order, the active scene first.
template <class Visit>
void for_each_shown(engine::Engine& engine, const Visit& visit) {
  struct Walker {
    const Visit& visit;
    void operator()(engine::GameObject& object) const {
      if (!object.active_in_hierarchy()) return;
      visit(object);
      for (size_t i = 0; i < object.child_count(); ++i) (*this)(*object.child(i));
    }
  };
  const Walker walk{visit};
  for (engine::Scene* scene : {&engine.active_scene(), &engine.persistent_scene()}) {
    for (size_t i = 0; i < scene->root_count(); ++i) walk(*scene->root(i));
  }
}

// How much the active scene's ground mirrors what stands on it; read only, as scene_look.
float scene_reflection(engine::Engine& engine) {
  engine::Scene& scene = engine.active_scene();
  for (size_t i = 0; i < scene.root_count(); ++i) {
    if (auto* settings = scene.root(i)->get_component<engine::RenderSettings>())
      return engine::clamp01(settings->floor_reflection);
  }
  return 0.0f;
}

// The sky and surroundings the active scene asks for; read only, so a scene without settings
// gets none made.
palette::Look scene_look(engine::Engine& engine) {
  engine::Scene& scene = engine.active_scene();
  for (size_t i = 0; i < scene.root_count(); ++i) {
    if (auto* settings = scene.root(i)->get_component<engine::RenderSettings>())
      return palette::look_for(settings->skybox, settings->theme);
  }
  return {palette::kDaySky};
}

}  // namespace

SceneRenderer::Form SceneRenderer::form_of(const Surface& surface) {
  switch (surface.mode) {
    // The ground in its pattern: grass, or one of the others in their order after the chequers.
    case 1:
      return surface.ground == 0 ? Form::Ground : static_cast<Form>(static_cast<int>(Form::Sand) + surface.ground - 1);
    case 2: return Form::Road;
    case 3: return Form::Shadow;
    case 4: return Form::Chequered;
    default: return surface.gloss > 0.0f ? Form::Shiny : Form::Plain;
  }
}

engine::Camera* camera_in_charge(engine::Engine& engine) {
  engine::Camera* best = nullptr;
  for_each_shown(engine, [&](engine::GameObject& object) {
    for (engine::Camera* camera : object.get_components<engine::Camera>()) {
      if (!camera->is_active_and_enabled() || camera->viewport) continue;
      if (best == nullptr || camera->depth > best->depth) best = camera;
    }
  });
  return best;
}

SceneRenderer::SceneRenderer(TextureStore& pictures)
    : pictures_(pictures),
      sprite_(std::make_unique<ShaderProgram>("sprite", kSpriteVertex, kSpriteFragment)),
      puff_(std::make_unique<ShaderProgram>("puff", kPuffVertex, kPuffFragment)),
      sky_(std::make_unique<ShaderProgram>("sky", sky_source(kDomeVertex, false).c_str(),
                                           sky_source(kDomeFragment, false).c_str())),
      starry_sky_(std::make_unique<ShaderProgram>("starry sky", sky_source(kDomeVertex, true).c_str(),
                                                  sky_source(kDomeFragment, true).c_str())),
      inset_(std::make_unique<ShaderProgram>("inset", kSkyVertex, kInsetFragment)),
      box_(box_mesh()),
      cylinder_(cylinder_mesh()),
      ground_(ground_mesh(2.0f * kFar)),
      patch_(patch_mesh()),
      beam_(std::make_unique<ShaderProgram>("beam", kLitVertex, kBeamFragment)),
      beam_mesh_(beam_mesh()) {
  for (size_t form = 0; form < lit_.size(); ++form) {
    LitForm& lit = lit_[form];
    const std::string fragment = lit_fragment_source(static_cast<int>(form));
    lit.program = std::make_unique<ShaderProgram>("lit", kLitVertex, fragment.c_str());
    if (!lit.program->ok()) {
      if (error_.empty()) error_ = lit.program->error();
      continue;
    }
    lit.model = lit.program->uniform("u_model");
    lit.normals = lit.program->uniform("u_normal_matrix");
    lit.colour = lit.program->uniform("u_color");
    lit.extent = lit.program->uniform("u_extent");
    lit.emissive = lit.program->uniform("u_emissive");
    lit.gloss = lit.program->uniform("u_gloss");
    // What the program starts with, as use_surface compares against it.
    lit.program->use();
    glUniform1f(lit.gloss, 0.0f);
    glUniform3f(lit.emissive, 0.0f, 0.0f, 0.0f);
    glUniform2f(lit.extent, 0.0f, 0.0f);
  }
  glUseProgram(0);
  if (error_.empty() && !sky_->ok())
    error_ = sky_->error();
  else if (error_.empty() && !starry_sky_->ok())
    error_ = starry_sky_->error();
  else if (error_.empty() && !sprite_->ok())
    error_ = sprite_->error();
  else if (error_.empty() && !puff_->ok())
    error_ = puff_->error();
  else if (error_.empty() && !inset_->ok())
    error_ = inset_->error();
  else if (error_.empty() && !beam_->ok())
    error_ = beam_->error();
  glGenVertexArrays(1, &sky_vertices_);
  // The sky's dome, ring by ring from below the horizon to the zenith, two triangles a cell.
  {
    std::vector<float> corners;
    auto direction = [](int around, int up) {
      const float share = static_cast<float>(up) / static_cast<float>(kSkyUp);
      const float below = kSkyBelowDegrees * engine::kDegToRad;
      // The first step reaches the horizon, the rest climb in ever larger steps.
      const float elevation = up == 0 ? -below : 0.5f * 3.14159265f * share * share;
      const float heading = 6.28318531f * static_cast<float>(around) / static_cast<float>(kSkyAround);
      return Vec3{std::cos(elevation) * std::sin(heading), std::sin(elevation), std::cos(elevation) * std::cos(heading)};
    };
    for (int up = 0; up < kSkyUp; ++up) {
      for (int around = 0; around < kSkyAround; ++around) {
        const Vec3 a = direction(around, up), b = direction(around + 1, up);
        const Vec3 c = direction(around + 1, up + 1), d = direction(around, up + 1);
        for (const Vec3& v : {a, b, c, a, c, d}) corners.insert(corners.end(), {v.x, v.y, v.z});
      }
    }
    dome_corners_ = static_cast<int>(corners.size() / 3);
    glGenVertexArrays(1, &dome_vertices_);
    glGenBuffers(1, &dome_buffer_);
    glBindVertexArray(dome_vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, dome_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  // Twice mid grey leaves a surface's colour as it is.
  const uint8_t grey[4] = {128, 128, 128, 255};
  glGenTextures(1, &plain_tile_);
  glBindTexture(GL_TEXTURE_2D, plain_tile_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  static_assert(sizeof(SpriteVertex) == 9 * sizeof(float), "sprite corners are packed floats");
  glGenVertexArrays(1, &sprite_array_);
  glGenBuffers(1, &sprite_buffer_);
  glBindVertexArray(sprite_array_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SceneRenderer::warm_next(int target) {
  if (!error_.empty()) return;
  if (target != warm_target_) {
    warm_target_ = target;
    warmed_ = 0;
  }
  // The lit forms in the solid world's state (the ground's with its depth offset and its tile,
  // the road's with its tile, the shadow's without writing depth), as draw_view draws them.
  // After the lit forms: the light pools (the shadow's form, added), the beams, the two skies,
  // the particles and the badges with each kind of picture.
  const size_t lit_forms = lit_.size();
  const size_t pools = lit_forms, beams = lit_forms + 1, skies = lit_forms + 2;
  const size_t count = skies + 2 + 1 + 3;
  if (warmed_ >= count) return;
  const size_t next = warmed_++;
  const Mat4 nowhere = [] {
    Mat4 m;
    m.m = {};
    return m;
  }();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (next < lit_forms || next == pools || next == beams) {
    const auto form = next == pools ? Form::Shadow : static_cast<Form>(next);
    const ShaderProgram& program = next == beams ? *beam_ : *lit_[static_cast<size_t>(form)].program;
    const bool ground = form == Form::Ground || (form >= Form::Sand && form < Form::Count);
    program.use();
    glUniformMatrix4fv(program.uniform("u_view_projection"), 1, GL_FALSE, nowhere.m.data());
    glUniformMatrix4fv(program.uniform("u_model"), 1, GL_FALSE, nowhere.m.data());
    glActiveTexture(GL_TEXTURE0);
    if (ground) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.0f, 4.0f);
      const int pattern = form == Form::Ground ? 0 : 1 + static_cast<int>(form) - static_cast<int>(Form::Sand);
      bind_tile(palette::surface_tile(static_cast<palette::GroundPattern>(pattern)));
    } else if (form == Form::Road && next != beams) {
      bind_tile("surface_asphalt");
    }
    if (form == Form::Shadow || next == beams) glDepthMask(GL_FALSE);
    if (next == pools || next == beams) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    (next == beams ? beam_mesh_ : box_).draw();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindTexture(GL_TEXTURE_2D, 0);
  } else if (next < skies + 2) {
    const ShaderProgram& sky = next == skies ? *sky_ : *starry_sky_;
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    sky.use();
    glUniformMatrix4fv(sky.uniform("u_turn_projection"), 1, GL_FALSE, nowhere.m.data());
    glBindVertexArray(dome_vertices_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
  } else {
    const bool badge = next >= skies + 3;
    ShaderProgram& program = badge ? *sprite_ : *puff_;
    program.use();
    glUniformMatrix4fv(program.uniform("u_view_projection"), 1, GL_FALSE, nowhere.m.data());
    glDepthMask(GL_FALSE);
    if (badge) {
      glUniform1i(program.uniform("u_picture"), 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, pictures_.sample_shapes()[next - skies - 3]);
    }
    std::vector<SpriteVertex> nothing(3);
    draw_sprites(nothing);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
  }
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::prepare_scene(engine::Engine& engine) {
  if (!error_.empty()) return;
  // What is shown now has its meshes made; a badge's picture is read whether it shows yet or
  // not (the cars' badges come on as the race starts), as there are few of them.
  auto visit = [&](auto& self, engine::GameObject& object, bool shown) -> void {
    shown = shown && object.active_self();
    for (const engine::Renderer* renderer : object.get_components<engine::Renderer>()) {
      if (renderer->mesh == engine::MeshKind::Billboard) pictures_.find(renderer->material);
      if (!shown || !renderer->enabled()) continue;
      if (renderer->mesh == engine::MeshKind::Model) model_meshes(renderer->model);
      if (renderer->mesh == engine::MeshKind::Ribbon) ribbon_for(*renderer);
    }
    for (size_t i = 0; i < object.child_count(); ++i) self(self, *object.child(i), shown);
  };
  for (engine::Scene* scene : {&engine.active_scene(), &engine.persistent_scene()}) {
    for (size_t i = 0; i < scene->root_count(); ++i) visit(visit, *scene->root(i), true);
  }
}

SceneRenderer::~SceneRenderer() {
  if (sky_vertices_ != 0) glDeleteVertexArrays(1, &sky_vertices_);
  if (dome_vertices_ != 0) glDeleteVertexArrays(1, &dome_vertices_);
  if (dome_buffer_ != 0) glDeleteBuffers(1, &dome_buffer_);
  if (plain_tile_ != 0) glDeleteTextures(1, &plain_tile_);
  if (sprite_array_ != 0) glDeleteVertexArrays(1, &sprite_array_);
  if (sprite_buffer_ != 0) glDeleteBuffers(1, &sprite_buffer_);
}

void SceneRenderer::add_sprite(std::vector<SpriteVertex>& out, Vec3 centre, Vec3 right, Vec3 up, float size,
                               engine::Color colour) {
  const Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
  auto corner = [&](Vec3 p, float cu, float cv) { out.push_back({p, cu, cv, colour.r, colour.g, colour.b, colour.a}); };
  // Pictures are stored top row first: v = 0 at the top edge.
  corner(centre - r - u, 0, 1);
  corner(centre + r - u, 1, 1);
  corner(centre + r + u, 1, 0);
  corner(centre - r - u, 0, 1);
  corner(centre + r + u, 1, 0);
  corner(centre - r + u, 0, 0);
}

void SceneRenderer::bind_tile(const char* name) {
  const uint32_t tile = pictures_.find_tiling(name);
  glBindTexture(GL_TEXTURE_2D, tile != 0 ? tile : plain_tile_);
}

void SceneRenderer::draw_sprites(const std::vector<SpriteVertex>& vertices) {
  if (vertices.empty()) return;
  glBindVertexArray(sprite_array_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

const SceneRenderer::RibbonEntry& SceneRenderer::ribbon_for(const engine::Renderer& renderer) {
  RibbonEntry& entry = ribbons_[&renderer];
  if (entry.mesh.empty() || entry.points != renderer.ribbon_points || entry.width != renderer.ribbon_width) {
    entry.points = renderer.ribbon_points;
    entry.width = renderer.ribbon_width;
    entry.mesh.update(ribbon_mesh(entry.points, entry.width));
    // Roads (tagged so by the race scene) get kerbs along their edges; skid marks and other
    // strips do not.
    const engine::GameObject* object = renderer.game_object();
    if (object != nullptr && object->compare_tag("Road")) {
      const KerbMeshes kerbs = kerb_meshes(entry.points, entry.width, kKerbWidth, kKerbStripe);
      entry.kerb_red = GpuMesh(kerbs.red);
      entry.kerb_white = GpuMesh(kerbs.white);
      entry.road = true;
    } else {
      entry.road = false;
      entry.kerb_red = GpuMesh();
      entry.kerb_white = GpuMesh();
    }
  }
  entry.seen = true;
  return entry;
}

const SceneRenderer::ModelMeshes& SceneRenderer::model_meshes(const std::string& name) {
  auto found = models_.find(name);
  if (found != models_.end()) return found->second;
  ModelMeshes& meshes = models_[name];
  const engine::ModelLoad& load = engine::shared_model(name);
  if (!load.model) return meshes;  // the scene builder has said why, and drawn boxes instead
  for (const auto& primitives : load.model->meshes) {
    std::vector<ModelPart> parts;
    for (const engine::ModelPrimitive& p : primitives) {
      MeshData data;
      for (size_t i = 0; i < p.positions.size(); ++i) data.vertices.push_back({p.positions[i], p.normals[i], {}});
      data.indices = p.indices;
      ModelPart part;
      part.mesh = GpuMesh(data);
      part.colour = {0.6f, 0.6f, 0.6f, 1};
      if (p.material >= 0) {
        const engine::ModelMaterial& m = load.model->materials[static_cast<size_t>(p.material)];
        part.colour = m.colour;
        part.emissive = m.emissive;
        part.paint = m.paint;
        part.lamp = m.lamp;
        part.gloss = m.paint             ? 0.45f
                     : m.name == "glass" ? 0.9f
                     : m.name == "water" ? 0.85f
                     : m.name == "rim"   ? 0.5f
                                         : 0.0f;
      }
      parts.push_back(std::move(part));
    }
    meshes.push_back(std::move(parts));
  }
  return meshes;
}

void SceneRenderer::draw(engine::Engine& engine, PixelSize size) {
  const palette::Sky look = scene_look(engine).sky;
  glViewport(0, 0, size.width, size.height);
  glClearColor(look.horizon.r, look.horizon.g, look.horizon.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!error_.empty() || size.width <= 0 || size.height <= 0) return;

  // A road's mesh is kept while any view of a frame draws it (the main view its surface, the
  // mini-map its band): those no view drew last frame go now.
  std::erase_if(ribbons_, [](const auto& item) { return !item.second.seen; });
  for (auto& [renderer, entry] : ribbons_) entry.seen = false;
  engine::Camera* camera = camera_in_charge(engine);
  if (camera != nullptr && camera->game_object() != nullptr)
    draw_view(engine, *camera, {0, 0, size.width, size.height});
}

void SceneRenderer::draw_insets(engine::Engine& engine, PixelSize size) {
  if (!error_.empty() || size.width <= 0 || size.height <= 0) return;

  // Cameras that draw into a corner of the picture (the mini-map), over the main view.
  std::vector<engine::Camera*> insets;
  for_each_shown(engine, [&](engine::GameObject& object) {
    for (engine::Camera* inset : object.get_components<engine::Camera>()) {
      if (inset->is_active_and_enabled() && inset->viewport && inset->viewport->active_in_hierarchy())
        insets.push_back(inset);
    }
  });
  const engine::Vec2 canvas =
      engine::canvas_size_for({static_cast<float>(size.width), static_cast<float>(size.height)});
  const float pixels = static_cast<float>(size.height) / canvas.y;
  for (engine::Camera* inset : insets) {
    const engine::Rect r = engine::canvas_rect(*inset->viewport, canvas);
    const ViewRect view{static_cast<int>(std::lround(r.x * pixels)), static_cast<int>(std::lround(r.y * pixels)),
                        static_cast<int>(std::lround(r.width * pixels)),
                        static_cast<int>(std::lround(r.height * pixels))};
    if (view.width > 0 && view.height > 0) draw_view(engine, *inset, view);
  }
  glViewport(0, 0, size.width, size.height);
}

void SceneRenderer::draw_sky(const palette::Sky& look, Quat rotation, float fov, float aspect) {
  const Vec3 sun = look.sun.normalized();
  // Drawn after the solid world, only where the depth is still that of the cleared picture.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  const bool stars = look.stars > 0.0f;
  const ShaderProgram& sky = stars ? *starry_sky_ : *sky_;
  sky.use();
  // The camera's turn alone (the sky is infinitely far), seen in perspective.
  const Mat4 turn = perspective(fov, aspect, kNear, kFar) * view_matrix(Vec3{}, rotation);
  glUniformMatrix4fv(sky.uniform("u_turn_projection"), 1, GL_FALSE, turn.m.data());
  set_color3(sky.uniform("u_zenith"), look.zenith);
  set_color3(sky.uniform("u_horizon"), look.horizon);
  set_color3(sky.uniform("u_glow"), look.glow);
  glUniform3f(sky.uniform("u_sun_direction"), sun.x, sun.y, sun.z);
  if (stars) glUniform1f(sky.uniform("u_stars"), look.stars);
  glBindVertexArray(dome_vertices_);
  glDrawArrays(GL_TRIANGLES, 0, dome_corners_);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
}

void SceneRenderer::draw_view(engine::Engine& engine, engine::Camera& camera_ref, ViewRect view) {
  engine::Camera* camera = &camera_ref;
  const bool inset = static_cast<bool>(camera->viewport);
  const palette::Look world = scene_look(engine);
  const palette::Sky& look = world.sky;
  glViewport(view.x, view.y, view.width, view.height);
  if (inset) {
    // An inset is a map on a dark see-through plate of its own, not a view under the sky: the
    // race shows through round its lines.
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    inset_->use();
    glUniform2f(inset_->uniform("u_size"), static_cast<float>(view.width), static_cast<float>(view.height));
    glUniform1f(inset_->uniform("u_radius"), 0.08f * static_cast<float>(std::min(view.width, view.height)));
    glUniform4f(inset_->uniform("u_colour"), 0.06f, 0.08f, 0.13f, 0.5f);
    glBindVertexArray(sky_vertices_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  const engine::Transform& eye = camera->game_object()->transform();
  const Vec3 eye_position = eye.position();
  const engine::Quat eye_rotation = eye.rotation();
  const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
  const float fov = engine::clamp(camera->field_of_view, 1.0f, 179.0f);
  const Vec3 right = eye_rotation * Vec3::right();
  const Vec3 up = eye_rotation * Vec3::up();
  const Vec3 forward = eye_rotation * Vec3::forward();
  const Vec3 sun = look.sun.normalized();

  // The main view's passes are timed one by one; the mini-map's as a whole, by its caller.
  auto mark = [&](std::string_view pass) {
    if (times_ != nullptr && !inset) times_->mark(pass);
  };

  // The world; the ground's and road's tiles are looked up through the first texture unit.
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // strips are seen from both sides; closed shapes hide their backs by depth
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const Mat4 view_projection =
      (camera->orthographic_size > 0.0f ? straight_view(camera->orthographic_size, aspect, kNear, kFar)
                                        : perspective(fov, aspect, kNear, kFar)) *
      view_matrix(eye_position, eye_rotation);
  // Each form of the lit program is given this view's camera, light and fog when it is first
  // used in it; its surface values are kept per form, as GL keeps them per program.
  ++views_drawn_;
  LitForm* active = nullptr;
  auto use_form = [&](LitForm& form) {
    if (&form == active) return;
    active = &form;
    const ShaderProgram& program = *form.program;
    program.use();
    if (form.view == views_drawn_) return;
    form.view = views_drawn_;
    glUniformMatrix4fv(program.uniform("u_view_projection"), 1, GL_FALSE, view_projection.m.data());
    glUniform3f(program.uniform("u_camera"), eye_position.x, eye_position.y, eye_position.z);
    glUniform3f(program.uniform("u_sun_direction"), sun.x, sun.y, sun.z);
    if (inset) {
      // A map reads the same by day and by night: an even light from above.
      glUniform3f(program.uniform("u_sun_light"), 0.25f, 0.25f, 0.25f);
      glUniform3f(program.uniform("u_sky_light"), 0.85f, 0.85f, 0.85f);
      glUniform3f(program.uniform("u_bounce_light"), 0.6f, 0.6f, 0.6f);
    } else {
      set_color3(program.uniform("u_sun_light"), look.sun_light);
      set_color3(program.uniform("u_sky_light"), look.sky_light);
      set_color3(program.uniform("u_bounce_light"), look.bounce_light);
    }
    set_color3(program.uniform("u_fog_color"), look.horizon);
    // An inset is a map, not a view into the distance: no fog.
    if (inset)
      glUniform2f(program.uniform("u_fog_range"), 1e6f, 2e6f);
    else
      glUniform2f(program.uniform("u_fog_range"), look.fog_start, look.fog_end);
  };
  auto use_surface = [&](const Surface& surface) {
    LitForm& form = lit_[static_cast<size_t>(form_of(surface))];
    use_form(form);
    Surface& current = form.surface;
    if (surface.gloss != current.gloss) glUniform1f(form.gloss, surface.gloss);
    if (surface.emissive.r != current.emissive.r || surface.emissive.g != current.emissive.g ||
        surface.emissive.b != current.emissive.b)
      glUniform3f(form.emissive, surface.emissive.r, surface.emissive.g, surface.emissive.b);
    if (surface.extent.x != current.extent.x || surface.extent.y != current.extent.y)
      glUniform2f(form.extent, surface.extent.x, surface.extent.y);
    current = surface;
  };
  use_surface(Surface{});
  // Only what may show is handed to the driver: a mesh wholly out of view or in the fog is left
  // out, and of a long one (a road) only its pieces in view are drawn. A map shows no fog.
  // Nor is what would be a speck of a pixel or two at the window's height (a far prop).
  const float pixel = 2.0f * std::tan(fov * engine::kDegToRad * 0.5f) / static_cast<float>(std::max(view.height, 1));
  const Frustum seen(view_projection, eye_position, inset ? 1e9f : look.fog_end, inset ? 0.0f : kSpeck * pixel);
  auto draw_mesh = [&](const GpuMesh& mesh, const Mat4& model, const Mat3& normals, engine::Color color, Vec3 scale) {
    if (!seen.sees(placed(mesh.bounds(), model, scale))) return;
    glUniformMatrix4fv(active->model, 1, GL_FALSE, model.m.data());
    glUniformMatrix3fv(active->normals, 1, GL_FALSE, normals.data());
    glUniform4f(active->colour, color.r, color.g, color.b, engine::clamp01(color.a));
    mesh.draw_shown([&](const Sphere& piece) { return seen.sees(placed(piece, model, scale)); });
  };

  // Soft shadows are laid on the ground after everything else, so they darken what is there.
  struct ShadowPatch {
    Vec3 position;  // under the object, on the ground
    Quat turn;      // the object's heading
    Vec3 size;      // the patch's width and length
    float opacity;  // fainter the higher the object is off the ground
  };
  std::vector<ShadowPatch> shadows;
  // Pools of light on the ground (street lights, headlights), laid over the shadows, adding light.
  struct GlowPatch : ShadowPatch {
    engine::Color colour;  // the light's colour
  };
  std::vector<GlowPatch> glows;
  engine::Color ground_colour = palette::kGround;
  // Billboards and emitters are drawn after the solid world, as they are seen through.
  struct BillboardAt {
    Vec3 position;         // its centre
    float size;            // its side
    std::string picture;   // what it shows
    engine::Color colour;  // tint
  };
  std::vector<BillboardAt> billboards;
  std::vector<ParticleSystem::EmitterAt> emitters;
  // Models drawn see-through (a ghost car), after the solid world.
  struct SeeThrough {
    const engine::Renderer* renderer;
    Mat4 model;
    Mat3 normals;
    Vec3 scale;
  };
  std::vector<SeeThrough> see_through;

  // Spot lights' beams and pools, drawn over the solid world.
  struct SpotAt {
    Vec3 position;         // the lamp
    Quat turn;             // its turn: it shines along its forward axis
    Vec3 axis;             // that axis, of unit length
    engine::Color colour;  // its light and strength
    float half_angle;      // half the cone's opening, radians
    float beam;            // the beam's strength beside the pool's
  };
  std::vector<SpotAt> spots;

  // A polished floor mirrors what stands on it: the solid world is drawn once upside down under
  // the ground first, then the ground over it as a glaze, then the world the right way up.
  const float reflection = inset ? 0.0f : scene_reflection(engine);
  Mat4 mirror;
  mirror.at(1, 1) = -1.0f;
  auto mirrored_normals = [](Mat3 normals) {
    for (size_t column = 0; column < 3; ++column) normals[column * 3 + 1] = -normals[column * 3 + 1];
    return normals;
  };
  // The solid shapes the right way up (models and boxes; not the roads, which things lie on) are
  // gathered, then drawn nearest first: the software renderer works out a pixel only when it is
  // nearer than what is there, so what stands behind (hills, woods, houses) costs little where
  // the cars and the roadside hide it. Seen-through ones keep their place.
  solids_.clear();
  auto solid = [&](const GpuMesh& mesh, const Mat4& model, const Mat3& normals, engine::Color colour, Vec3 scale,
                   const Surface& surface) {
    const Sphere ball = placed(mesh.bounds(), model, scale);
    if (!seen.sees(ball)) return;
    solids_.push_back({&mesh, model, normals, colour, scale, surface,
                       std::max(0.0f, (ball.centre - eye_position).length() - ball.radius)});
  };
  // Draws one shown object; `mirrored`: its reflection in the floor, solid shapes only.
  auto draw_object = [&](engine::GameObject& object, bool mirrored) {
    if (!camera->shows_layer(object.layer())) return;
    if (!mirrored) {
      for (const engine::ParticleEmitter* emitter : object.get_components<engine::ParticleEmitter>()) {
        if (emitter->is_active_and_enabled())
          emitters.push_back({emitter, object.transform().position(), object.transform().rotation()});
      }
      for (const engine::SpotLight* light : object.get_components<engine::SpotLight>()) {
        if (!light->is_active_and_enabled()) continue;
        const engine::Transform& t = object.transform();
        spots.push_back({t.position(), t.rotation(), t.forward().normalized(), light->color,
                         engine::clamp(light->angle, 1.0f, 120.0f) * 0.5f * engine::kDegToRad,
                         engine::clamp01(light->beam)});
      }
    }
    for (const engine::Renderer* renderer : object.get_components<engine::Renderer>()) {
      if (!renderer->is_active_and_enabled()) continue;
      const engine::Transform& t = object.transform();
      const Vec3 scale = t.lossy_scale();
      if (mirrored && renderer->mesh != engine::MeshKind::Model && renderer->mesh != engine::MeshKind::Box &&
          renderer->mesh != engine::MeshKind::Cylinder) {
        if (renderer->mesh == engine::MeshKind::Ground) ground_colour = renderer->color;
        continue;
      }
      const Mat4 placement = model_matrix(t.position(), t.rotation(), scale);
      const Mat4 model = mirrored ? mirror * placement : placement;
      const Mat3 normals =
          mirrored ? mirrored_normals(normal_matrix(t.rotation(), scale)) : normal_matrix(t.rotation(), scale);
      switch (renderer->mesh) {
        case engine::MeshKind::Ground: ground_colour = renderer->color; continue;
        case engine::MeshKind::Shadow: {
          const Vec3 p = t.position();
          const Vec3 nose = t.forward();
          const float heading = std::atan2(nose.x, nose.z) * engine::kRadToDeg;
          const float opacity = renderer->color.a * engine::clamp01(1.0f - std::max(p.y, 0.0f) / 8.0f);
          shadows.push_back({{p.x, kShadowLift, p.z}, Quat::euler(0, heading, 0), scale, opacity});
          continue;
        }
        case engine::MeshKind::Glow: {
          // A pool of light far off is a faint smudge on the ground: only the near ones are laid.
          const Vec3 p = t.position();
          if (look.lamps <= 0.0f || (p - eye_position).length() > kGlowReach) continue;
          const Vec3 nose = t.forward();
          const float heading = std::atan2(nose.x, nose.z) * engine::kRadToDeg;
          glows.push_back({{{p.x, kShadowLift + 0.01f, p.z}, Quat::euler(0, heading, 0), scale,
                            renderer->color.a * look.lamps},
                           renderer->color});
          continue;
        }
        case engine::MeshKind::Billboard:
          billboards.push_back({t.position(), scale.x, renderer->material, renderer->color});
          continue;
        case engine::MeshKind::Model: {
          const ModelMeshes& meshes = model_meshes(renderer->model);
          if (renderer->model_part < 0 || static_cast<size_t>(renderer->model_part) >= meshes.size()) continue;
          // A see-through model is drawn after the solid world (and never in a floor's mirror).
          if (renderer->opacity < 1.0f) {
            if (!mirrored) see_through.push_back({renderer, model, normals, scale});
            continue;
          }
          // Lamps glow as the sky says, or brighter where the object says so (brake lights).
          const float lamps = std::max(look.lamps, renderer->glow);
          for (const ModelPart& part : meshes[static_cast<size_t>(renderer->model_part)]) {
            const Vec3 glow = part.emissive * (part.lamp ? lamps : 1.0f);
            const Surface surface{.gloss = part.gloss, .emissive = {glow.x, glow.y, glow.z, 1}};
            const engine::Color colour = part.paint ? renderer->color : part.colour;
            if (mirrored || colour.a < 1.0f) {
              use_surface(surface);
              draw_mesh(part.mesh, model, normals, colour, scale);
            } else {
              solid(part.mesh, model, normals, colour, scale, surface);
            }
          }
          continue;
        }
        default: break;
      }
      if (renderer->mesh == engine::MeshKind::Ribbon) {
        const RibbonEntry& ribbon = ribbon_for(*renderer);
        if (ribbon.road) bind_tile("surface_asphalt");
        use_surface(ribbon.road ? Surface{.mode = 2, .extent = {renderer->ribbon_width * 0.5f, 0.0f}} : Surface{});
        draw_mesh(ribbon.mesh, model, normals, renderer->color, scale);
        use_surface(Surface{});
        if (!ribbon.kerb_red.empty()) draw_mesh(ribbon.kerb_red, model, normals, palette::kKerbRed, scale);
        if (!ribbon.kerb_white.empty()) draw_mesh(ribbon.kerb_white, model, normals, palette::kKerbWhite, scale);
        continue;
      }
      const Surface surface =
          renderer->material == kChequered
              ? Surface{.mode = 4,
                        .extent = {std::max(1.0f, std::round(scale.x / 0.8f)), std::max(1.0f, std::round(scale.z / 0.8f))}}
              : Surface{};
      const GpuMesh& shape = renderer->mesh == engine::MeshKind::Cylinder ? cylinder_ : box_;
      if (mirrored || renderer->color.a < 1.0f) {
        use_surface(surface);
        draw_mesh(shape, model, normals, renderer->color, scale);
      } else {
        solid(shape, model, normals, renderer->color, scale, surface);
      }
    }
  };
  // The ground goes along under the camera, so it reaches the fog in every direction; it is
  // pushed back a little in depth so that roads lying on it win.
  auto draw_ground = [&](float opacity) {
    use_surface({.mode = 1, .ground = static_cast<int>(world.ground)});
    bind_tile(palette::surface_tile(world.ground));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 4.0f);
    const Vec3 ground_place{std::round(eye_position.x / 20.0f) * 20.0f, 0.0f,
                            std::round(eye_position.z / 20.0f) * 20.0f};
    engine::Color colour = ground_colour;
    colour.a *= opacity;
    draw_mesh(ground_, model_matrix(ground_place, engine::Quat::identity(), Vec3::one()),
              normal_matrix(engine::Quat::identity(), Vec3::one()), colour, Vec3::one());
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindTexture(GL_TEXTURE_2D, 0);
  };
  if (reflection > 0.0f) {
    for_each_shown(engine, [&](engine::GameObject& object) { draw_object(object, true); });
    mark("reflections");
    draw_ground(1.0f - reflection);
    mark("ground");
  }
  for_each_shown(engine, [&](engine::GameObject& object) { draw_object(object, false); });
  std::stable_sort(solids_.begin(), solids_.end(),
                   [](const SolidDraw& a, const SolidDraw& b) { return a.distance < b.distance; });
  for (const SolidDraw& draw : solids_) {
    use_surface(draw.surface);
    draw_mesh(*draw.mesh, draw.model, draw.normals, draw.colour, draw.scale);
  }
  mark("objects");

  if (inset) {
    use_surface(Surface{});
    glDisable(GL_DEPTH_TEST);
    return;
  }

  if (reflection <= 0.0f) {
    draw_ground(1.0f);
    mark("ground");
  }

  // The sky, where nothing solid was drawn: it lies at the far end of the depth range, so the
  // ground, the road and everything on them hide it without it being worked out under them.
  draw_sky(look, eye_rotation, fov, aspect);
  active = nullptr;  // the sky's program is in use now
  mark("sky");

  // The spot lights' pools on the floor, then their beams through the air: light added over what
  // is there, writing no depth. A pool lies where the light's axis meets the ground, stretched
  // the more the light slants.
  if (!spots.empty()) {
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    use_surface({.mode = 3});
    const Mat3 flat = normal_matrix(Quat::identity(), Vec3::one());
    auto ground_reach = [](const SpotAt& spot) { return spot.position.y / std::max(-spot.axis.y, 0.05f); };
    for (const SpotAt& spot : spots) {
      if (spot.axis.y > -0.05f || spot.position.y <= 0.0f) continue;  // it never meets the ground
      const float reach = ground_reach(spot);
      const Vec3 hit = spot.position + spot.axis * reach;
      const float radius = reach * std::tan(spot.half_angle);
      const Vec3 size{2.0f * radius, 1.0f, 2.0f * radius / -spot.axis.y};
      const float heading = std::atan2(spot.axis.x, spot.axis.z) * engine::kRadToDeg;
      draw_mesh(patch_, model_matrix({hit.x, kShadowLift * 0.5f, hit.z}, Quat::euler(0, heading, 0), size), flat,
                spot.colour, size);
    }
    beam_->use();
    active = nullptr;
    glUniformMatrix4fv(beam_->uniform("u_view_projection"), 1, GL_FALSE, view_projection.m.data());
    glUniform3f(beam_->uniform("u_camera"), eye_position.x, eye_position.y, eye_position.z);
    const int beam_model = beam_->uniform("u_model"), beam_normals = beam_->uniform("u_normal_matrix"),
              beam_colour = beam_->uniform("u_color");
    for (const SpotAt& spot : spots) {
      if (spot.beam <= 0.0f) continue;
      const float reach = spot.axis.y < -0.05f && spot.position.y > 0.0f ? ground_reach(spot) : 20.0f;
      const float radius = reach * std::tan(spot.half_angle);
      const Vec3 size{radius, radius, reach};
      const Mat4 model = model_matrix(spot.position, spot.turn, size);
      if (!seen.sees(placed(beam_mesh_.bounds(), model, size))) continue;
      const Mat3 normals = normal_matrix(spot.turn, size);
      glUniformMatrix4fv(beam_model, 1, GL_FALSE, model.m.data());
      glUniformMatrix3fv(beam_normals, 1, GL_FALSE, normals.data());
      glUniform4f(beam_colour, spot.colour.r, spot.colour.g, spot.colour.b, spot.colour.a * spot.beam);
      beam_mesh_.draw();
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    mark("lights");
  }

  if (!shadows.empty()) {
    use_surface({.mode = 3});
    glDepthMask(GL_FALSE);
    const Mat3 flat = normal_matrix(Quat::identity(), Vec3::one());
    for (const ShadowPatch& patch : shadows) {
      const Vec3 size{patch.size.x, 1.0f, patch.size.z};
      draw_mesh(patch_, model_matrix(patch.position, patch.turn, size), flat, {0.02f, 0.02f, 0.04f, patch.opacity},
                size);
    }
    glDepthMask(GL_TRUE);
  }
  if (!glows.empty()) {
    // The same soft patch as a shadow, added to what lies under it instead of darkening it.
    use_surface({.mode = 3});
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const Mat3 flat = normal_matrix(Quat::identity(), Vec3::one());
    for (const GlowPatch& pool : glows) {
      const Vec3 size{pool.size.x, 1.0f, pool.size.z};
      draw_mesh(patch_, model_matrix(pool.position, pool.turn, size), flat,
                {pool.colour.r, pool.colour.g, pool.colour.b, pool.opacity}, size);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
  }
  use_surface(Surface{});
  mark("shadows");

  if (!see_through.empty()) {
    glDepthMask(GL_FALSE);
    for (const SeeThrough& item : see_through) {
      const ModelMeshes& meshes = model_meshes(item.renderer->model);
      for (const ModelPart& part : meshes[static_cast<size_t>(item.renderer->model_part)]) {
        use_surface({.gloss = part.gloss, .emissive = {part.emissive.x, part.emissive.y, part.emissive.z, 1}});
        engine::Color colour = part.paint ? item.renderer->color : part.colour;
        colour.a *= std::max(0.0f, item.renderer->opacity);
        draw_mesh(part.mesh, item.model, item.normals, colour, item.scale);
      }
    }
    glDepthMask(GL_TRUE);
    use_surface(Surface{});
  }

  // Particles and billboards: seen through, so drawn last, the farthest first, over the depth
  // of the solid world without writing their own.
  particles_.step(emitters, engine.time().delta(), engine::current_draw_quality(engine).particles);
  if (particles_.count() > 0 || !billboards.empty()) {
    auto set_view = [&](ShaderProgram& program) {
      program.use();
      glUniformMatrix4fv(program.uniform("u_view_projection"), 1, GL_FALSE, view_projection.m.data());
      glUniform3f(program.uniform("u_camera"), eye_position.x, eye_position.y, eye_position.z);
      set_color3(program.uniform("u_fog_color"), look.horizon);
      glUniform2f(program.uniform("u_fog_range"), look.fog_start, look.fog_end);
    };
    glDepthMask(GL_FALSE);
    if (particles_.count() > 0) {
      set_view(*puff_);
      // Smoke and dust take the light of the sky they are under; sparks and confetti shine.
      // Half of it, so that smoke stays grey under a coloured evening sun.
      auto lit = [](float sky, float sun) { return engine::clamp01(0.5f * 0.9f + 0.5f * (sky + sun * 0.55f)); };
      const engine::Color light{lit(look.sky_light.r, look.sun_light.r), lit(look.sky_light.g, look.sun_light.g),
                                lit(look.sky_light.b, look.sun_light.b), 1};
      std::vector<const Particle*> order;
      order.reserve(particles_.count());
      particles_.each([&](const Particle& p) { order.push_back(&p); });
      auto depth = [&](const Particle* p) { return engine::dot(p->position - eye_position, forward); };
      std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) { return depth(a) > depth(b); });
      std::vector<SpriteVertex> vertices;
      vertices.reserve(order.size() * 6);
      // A puff that fills much of the view, right in front of the lens, fades out: it would hide
      // the car behind a flat grey square and costs as much to draw as the rest of the picture.
      const float view_height = 2.0f * std::tan(fov * engine::kDegToRad * 0.5f);
      for (const Particle* p : order) {
        const float size = p->current_size();
        const float distance = depth(p);
        if (distance <= kNear) continue;
        engine::Color c = p->colour;
        if (!p->glows) c = {c.r * light.r, c.g * light.g, c.b * light.b, c.a};
        c.a = p->alpha() * (1.0f - smoothstep(kNearPuff, 2.0f * kNearPuff, size / (distance * view_height)));
        if (c.a < 0.004f) continue;
        add_sprite(vertices, p->position, right, up, size, c);
      }
      draw_sprites(vertices);
    }
    mark("particles");
    if (!billboards.empty()) {
      set_view(*sprite_);
      glUniform1i(sprite_->uniform("u_picture"), 0);
      glActiveTexture(GL_TEXTURE0);
      std::sort(billboards.begin(), billboards.end(), [&](const BillboardAt& a, const BillboardAt& b) {
        return engine::dot(a.position - eye_position, forward) > engine::dot(b.position - eye_position, forward);
      });
      for (const BillboardAt& board : billboards) {
        const uint32_t texture = pictures_.find(board.picture);
        if (texture == 0) continue;  // a badge without its picture shows nothing, not a white square
        glBindTexture(GL_TEXTURE_2D, texture);
        std::vector<SpriteVertex> vertices;
        add_sprite(vertices, board.position, right, up, board.size, board.colour);
        draw_sprites(vertices);
      }
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDepthMask(GL_TRUE);
    mark("billboards");
  }
  glDisable(GL_DEPTH_TEST);
}

}  // namespace render
