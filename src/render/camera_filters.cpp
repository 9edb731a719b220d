#include "render/camera_filters.h"

#include "engine/math.h"
#include "kit/main_camera.h"
#include "render/gl.h"
#include "render/shader.h"

namespace render {

namespace {

// One triangle that covers the screen, with texture coordinates 0..1 across it.
const char* kFullScreenVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Samples taken along the line from each pixel towards the centre. The middle of the picture
// (where the car and the road ahead are; it reaches further down than up, as the car sits below
// the centre) stays sharp; the streaks grow from there to the edges, where thin speed lines flash.
const char* kBlurFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_picture;
uniform vec2 u_center;
uniform float u_reach;
uniform float u_aspect;
uniform float u_lines;
uniform float u_seed;
out vec4 frag_color;
const int kTaps = 7;
float hash(float n) { return fract(sin(n * 12.9898 + u_seed * 78.233) * 43758.5453); }
void main() {
  vec2 to_center = u_center - v_uv;
  vec2 d = -to_center;
  d.x *= u_aspect;
  if (d.y < 0.0) d.y *= 0.55;
  float r = length(d);
  float amount = smoothstep(0.16, 0.62, r);
  if (amount <= 0.0) {
    frag_color = vec4(texture(u_picture, v_uv).rgb, 1.0);
    return;
  }
  vec3 sum = vec3(0.0);
  for (int i = 0; i < kTaps; ++i) {
    sum += texture(u_picture, v_uv + to_center * (u_reach * amount * float(i) / float(kTaps - 1))).rgb;
  }
  vec3 picture = sum / float(kTaps);
  float angle = atan(d.y, d.x) * 40.0;
  float line = step(0.88, hash(floor(angle))) * (1.0 - smoothstep(0.03, 0.12, abs(fract(angle) - 0.5)));
  picture = mix(picture, vec3(1.0), line * smoothstep(0.42, 0.85, r) * u_lines);
  frag_color = vec4(picture, 1.0);
}
)";

const char* kFlashFragment = R"(#version 300 es
precision mediump float;
uniform float u_intensity;
out vec4 frag_color;
void main() { frag_color = vec4(1.0, 1.0, 1.0, u_intensity); }
)";

// How far towards the centre the last sample of a full-strength blur reaches at the edges.
constexpr float kLongestStreak = 0.22f;
// How bright the speed lines are at full strength.
constexpr float kSpeedLines = 0.45f;

}  // namespace

CameraFilters::CameraFilters()
    : blur_(std::make_unique<ShaderProgram>("radial blur", kFullScreenVertex, kBlurFragment)),
      flash_(std::make_unique<ShaderProgram>("white flash", kFullScreenVertex, kFlashFragment)) {
  if (!blur_->ok())
    error_ = blur_->error();
  else if (!flash_->ok())
    error_ = flash_->error();
  glGenVertexArrays(1, &vertices_);
  glGenTextures(1, &copy_);
}

CameraFilters::~CameraFilters() {
  if (copy_ != 0) glDeleteTextures(1, &copy_);
  if (vertices_ != 0) glDeleteVertexArrays(1, &vertices_);
}

void CameraFilters::draw(const kit::MainCamera& camera, PixelSize size) {
  const float strength = engine::clamp01(camera.radial_blur.strength);
  const float intensity = engine::clamp01(camera.white_flash.intensity);
  const bool blur = camera.radial_blur.enabled && strength > 0.0f;
  const bool flash = camera.white_flash.enabled && intensity > 0.0f;
  if (!error_.empty() || (!blur && !flash) || size.width <= 0 || size.height <= 0) return;

  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(vertices_);
  if (blur) {
    // The picture so far, copied into a texture the pass reads while it draws over it.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copy_);
    if (copy_size_.width != size.width || copy_size_.height != size.height) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size.width, size.height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      copy_size_ = size;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size.width, size.height);
    glDisable(GL_BLEND);
    blur_->use();
    glUniform1i(blur_->uniform("u_picture"), 0);
    glUniform2f(blur_->uniform("u_center"), camera.radial_blur.center.x, camera.radial_blur.center.y);
    glUniform1f(blur_->uniform("u_reach"), strength * kLongestStreak);
    glUniform1f(blur_->uniform("u_aspect"), static_cast<float>(size.width) / static_cast<float>(size.height));
    glUniform1f(blur_->uniform("u_lines"), strength * kSpeedLines);
    // The lines change every few frames, as they flicker past.
    glUniform1f(blur_->uniform("u_seed"), static_cast<float>((frames_++ / 3) % 97));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  if (flash) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    flash_->use();
    glUniform1f(flash_->uniform("u_intensity"), intensity);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
}

}  // namespace render
