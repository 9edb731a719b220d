#include "render/scene_renderer.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_settings.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "render/gl.h"
#include "render/matrix.h"
#include "render/palette.h"

namespace render {

using engine::Vec3;

namespace {

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
out vec3 v_world;
out vec3 v_normal;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  gl_Position = u_view_projection * world;
}
)";

// Sun and sky light with a soft bounce from below, then distance fog into the horizon colour.
// The ground gets a faint checker of 10 m tiles, so speed and distance can be read off it.
const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
uniform vec4 u_color;
uniform vec3 u_camera;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_light;
uniform vec3 u_sky_light;
uniform vec3 u_bounce_light;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform int u_checker;
out vec4 frag_color;
void main() {
  vec3 n = normalize(v_normal);
  vec3 to_camera = u_camera - v_world;
  if (dot(n, to_camera) < 0.0) n = -n;  // strips are seen from both sides
  vec3 base = u_color.rgb;
  if (u_checker == 1) {
    vec2 tile = floor(v_world.xz / 10.0);
    base *= mix(0.955, 1.0, mod(tile.x + tile.y, 2.0));
  }
  float sun = max(dot(n, u_sun_direction), 0.0);
  vec3 ambient = mix(u_bounce_light, u_sky_light, 0.5 + 0.5 * n.y);
  vec3 lit = base * (ambient + sun * u_sun_light);
  float fog = clamp((length(to_camera) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
  frag_color = vec4(mix(lit, u_fog_color, fog), u_color.a);
}
)";

// One triangle that covers the screen; each pixel finds the direction it looks in.
const char* kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
uniform vec2 u_half_extent;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_glow;
uniform vec3 u_sun_direction;
uniform float u_stars;
out vec4 frag_color;
void main() {
  vec3 dir = normalize(u_forward + u_right * v_ndc.x * u_half_extent.x + u_up * v_ndc.y * u_half_extent.y);
  float t = pow(clamp(dir.y, 0.0, 1.0), 0.6);
  vec3 sky = mix(u_horizon, u_zenith, t);
  // A soft glow about the sun, strongest low in the sky.
  sky += u_glow * pow(max(dot(dir, u_sun_direction), 0.0), 6.0) * (1.0 - 0.5 * t);
  if (u_stars > 0.0 && dir.y > 0.04) {
    // Stars fixed to directions, so they stay put as the camera turns; fewer near the horizon.
    vec3 cell = floor(dir * 300.0);
    float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    sky += vec3(step(0.9975, h) * u_stars * smoothstep(0.04, 0.3, dir.y));
  }
  frag_color = vec4(sky, 1.0);
}
)";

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

// The sky the active scene asks for; read only, so a scene without settings gets none made.
const palette::Sky& scene_sky(engine::Engine& engine) {
  engine::Scene& scene = engine.active_scene();
  for (size_t i = 0; i < scene.root_count(); ++i) {
    if (auto* settings = scene.root(i)->get_component<engine::RenderSettings>())
      return palette::sky_for(settings->skybox);
  }
  return palette::kDaySky;
}

}  // namespace

engine::Camera* camera_in_charge(engine::Engine& engine) {
  engine::Camera* best = nullptr;
  for_each_shown(engine, [&](engine::GameObject& object) {
    for (engine::Camera* camera : object.get_components<engine::Camera>()) {
      if (camera->is_active_and_enabled() && (best == nullptr || camera->depth > best->depth)) best = camera;
    }
  });
  return best;
}

SceneRenderer::SceneRenderer()
    : lit_(std::make_unique<ShaderProgram>("lit", kLitVertex, kLitFragment)),
      sky_(std::make_unique<ShaderProgram>("sky", kSkyVertex, kSkyFragment)),
      box_(box_mesh()),
      cylinder_(cylinder_mesh()),
      ground_(ground_mesh(2.0f * kFar)) {
  if (!lit_->ok())
    error_ = lit_->error();
  else if (!sky_->ok())
    error_ = sky_->error();
  glGenVertexArrays(1, &sky_vertices_);
}

SceneRenderer::~SceneRenderer() {
  if (sky_vertices_ != 0) glDeleteVertexArrays(1, &sky_vertices_);
}

const SceneRenderer::RibbonEntry& SceneRenderer::ribbon_for(const engine::Renderer& renderer) {
  RibbonEntry& entry = ribbons_[&renderer];
  if (entry.mesh.empty() || entry.points != renderer.ribbon_points || entry.width != renderer.ribbon_width) {
    entry.points = renderer.ribbon_points;
    entry.width = renderer.ribbon_width;
    entry.mesh = GpuMesh(ribbon_mesh(entry.points, entry.width));
    // Roads (tagged so by the race scene) get kerbs along their edges; skid marks and other
    // strips do not.
    const engine::GameObject* object = renderer.game_object();
    if (object != nullptr && object->compare_tag("Road")) {
      const KerbMeshes kerbs = kerb_meshes(entry.points, entry.width, kKerbWidth, kKerbStripe);
      entry.kerb_red = GpuMesh(kerbs.red);
      entry.kerb_white = GpuMesh(kerbs.white);
    } else {
      entry.kerb_red = GpuMesh();
      entry.kerb_white = GpuMesh();
    }
  }
  entry.seen = true;
  return entry;
}

void SceneRenderer::draw(engine::Engine& engine, PixelSize size) {
  const palette::Sky& look = scene_sky(engine);
  glViewport(0, 0, size.width, size.height);
  glClearColor(look.horizon.r, look.horizon.g, look.horizon.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!error_.empty() || size.width <= 0 || size.height <= 0) return;

  engine::Camera* camera = camera_in_charge(engine);
  if (camera == nullptr || camera->game_object() == nullptr) return;
  const engine::Transform& eye = camera->game_object()->transform();
  const Vec3 eye_position = eye.position();
  const engine::Quat eye_rotation = eye.rotation();
  const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
  const float fov = engine::clamp(camera->field_of_view, 1.0f, 179.0f);

  // The sky, behind everything.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  sky_->use();
  const float half_height = std::tan(fov * engine::kDegToRad * 0.5f);
  const Vec3 right = eye_rotation * Vec3::right();
  const Vec3 up = eye_rotation * Vec3::up();
  const Vec3 forward = eye_rotation * Vec3::forward();
  glUniform3f(sky_->uniform("u_right"), right.x, right.y, right.z);
  glUniform3f(sky_->uniform("u_up"), up.x, up.y, up.z);
  glUniform3f(sky_->uniform("u_forward"), forward.x, forward.y, forward.z);
  glUniform2f(sky_->uniform("u_half_extent"), half_height * aspect, half_height);
  const Vec3 sun = Vec3{-0.45f, 0.80f, -0.40f}.normalized();
  set_color3(sky_->uniform("u_zenith"), look.zenith);
  set_color3(sky_->uniform("u_horizon"), look.horizon);
  set_color3(sky_->uniform("u_glow"), look.glow);
  glUniform3f(sky_->uniform("u_sun_direction"), sun.x, sun.y, sun.z);
  glUniform1f(sky_->uniform("u_stars"), look.stars);
  glBindVertexArray(sky_vertices_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);

  // The world.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // strips are seen from both sides; closed shapes hide their backs by depth
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  lit_->use();
  const Mat4 view_projection = perspective(fov, aspect, kNear, kFar) * view_matrix(eye_position, eye_rotation);
  glUniformMatrix4fv(lit_->uniform("u_view_projection"), 1, GL_FALSE, view_projection.m.data());
  glUniform3f(lit_->uniform("u_camera"), eye_position.x, eye_position.y, eye_position.z);
  glUniform3f(lit_->uniform("u_sun_direction"), sun.x, sun.y, sun.z);
  set_color3(lit_->uniform("u_sun_light"), look.sun_light);
  set_color3(lit_->uniform("u_sky_light"), look.sky_light);
  set_color3(lit_->uniform("u_bounce_light"), look.bounce_light);
  set_color3(lit_->uniform("u_fog_color"), look.horizon);
  glUniform2f(lit_->uniform("u_fog_range"), kFogStart, kFogEnd);
  const int model_location = lit_->uniform("u_model");
  const int normal_location = lit_->uniform("u_normal_matrix");
  const int color_location = lit_->uniform("u_color");
  const int checker_location = lit_->uniform("u_checker");

  auto draw_mesh = [&](const GpuMesh& mesh, const Mat4& model, const Mat3& normals, engine::Color color) {
    glUniformMatrix4fv(model_location, 1, GL_FALSE, model.m.data());
    glUniformMatrix3fv(normal_location, 1, GL_FALSE, normals.data());
    glUniform4f(color_location, color.r, color.g, color.b, engine::clamp01(color.a));
    mesh.draw();
  };

  // The ground goes along under the camera, so it reaches the fog in every direction; it is
  // pushed back a little in depth so that roads lying on it win.
  glUniform1i(checker_location, 1);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 4.0f);
  const Vec3 ground_place{std::round(eye_position.x / 20.0f) * 20.0f, 0.0f, std::round(eye_position.z / 20.0f) * 20.0f};
  draw_mesh(ground_, model_matrix(ground_place, engine::Quat::identity(), Vec3::one()),
            normal_matrix(engine::Quat::identity(), Vec3::one()), palette::kGround);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glUniform1i(checker_location, 0);

  for (auto& [renderer, entry] : ribbons_) entry.seen = false;
  for_each_shown(engine, [&](engine::GameObject& object) {
    if (!camera->shows_layer(object.layer())) return;
    for (const engine::Renderer* renderer : object.get_components<engine::Renderer>()) {
      if (!renderer->is_active_and_enabled()) continue;
      const engine::Transform& t = object.transform();
      const Vec3 scale = t.lossy_scale();
      const Mat4 model = model_matrix(t.position(), t.rotation(), scale);
      const Mat3 normals = normal_matrix(t.rotation(), scale);
      if (renderer->mesh == engine::MeshKind::Ribbon) {
        const RibbonEntry& ribbon = ribbon_for(*renderer);
        draw_mesh(ribbon.mesh, model, normals, renderer->color);
        if (!ribbon.kerb_red.empty()) draw_mesh(ribbon.kerb_red, model, normals, palette::kKerbRed);
        if (!ribbon.kerb_white.empty()) draw_mesh(ribbon.kerb_white, model, normals, palette::kKerbWhite);
        continue;
      }
      draw_mesh(renderer->mesh == engine::MeshKind::Cylinder ? cylinder_ : box_, model, normals, renderer->color);
    }
  });
  std::erase_if(ribbons_, [](const auto& item) { return !item.second.seen; });
  glDisable(GL_DEPTH_TEST);
}

}  // namespace render
