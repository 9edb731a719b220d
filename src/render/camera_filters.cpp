#include "render/camera_filters.h"

#include <algorithm>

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

// The streaks, drawn on the small copy of the picture: samples along the line from each point
// towards the centre, longer where the point shows more of them, and thin speed lines flashing
// near the edges. How much of them a point shows: none in the middle of the picture (where the
// car and the road ahead are; the sharp part reaches further down than up, as the car sits below
// the centre), growing from there to all of them at the edges. They come out premultiplied by
// that share, which is their alpha, so that laying them over the picture is one lookup.
const char* kStreaksFragment = R"(
in vec2 v_uv;
uniform sampler2D u_picture;
uniform vec2 u_center;
uniform float u_reach;
uniform float u_aspect;
uniform float u_lines;
uniform float u_seed;
uniform float u_shown;
out vec4 frag_color;
const int kTaps = 7;
float hash(float n) { return fract(sin(n * 12.9898 + u_seed * 78.233) * 43758.5453); }
void main() {
  vec2 d = v_uv - u_center;
  d.x *= u_aspect;
  if (d.y < 0.0) d.y *= 0.55;
  float r = length(d);
  float amount = smoothstep(0.16, 0.62, r) * u_shown;
  if (amount <= 0.0) {
    frag_color = vec4(0.0);  // the sharp picture is kept here
    return;
  }
  vec2 to_center = u_center - v_uv;
  vec3 sum = vec3(0.0);
  for (int i = 0; i < kTaps; ++i) {
    sum += texture(u_picture, v_uv + to_center * (u_reach * amount * float(i) / float(kTaps - 1))).rgb;
  }
  vec3 picture = sum / float(kTaps);
  float angle = atan(d.y, d.x) * 40.0;
  float line = step(0.88, hash(floor(angle))) * (1.0 - smoothstep(0.03, 0.12, abs(fract(angle) - 0.5)));
  picture = mix(picture, vec3(1.0), line * smoothstep(0.42, 0.85, r) * u_lines / amount);
  frag_color = vec4(picture * amount, amount);
}
)";

// Lays the streaks over the sharp picture in one full-size pass. The colour is premultiplied
// (blended as one plus one minus alpha), so where they do not show the picture is left exactly
// as it was.
const char* kOverlayFragment = R"(
in vec2 v_uv;
uniform sampler2D u_streaks;
out vec4 frag_color;
void main() { frag_color = texture(u_streaks, v_uv); }
)";

// The flash brightens the picture by its intensity rather than laying white over it: blended as
// the picture times one plus it, black stays black (the night stays dark, its stars and lit
// windows stay sharp) and the sky keeps its colour, only lit up for a moment.
const char* kFlashFragment = R"(#version 300 es
precision mediump float;
uniform float u_intensity;
out vec4 frag_color;
void main() { frag_color = vec4(vec3(u_intensity), 1.0); }
)";

const std::string kHeader = "#version 300 es\nprecision mediump float;\n";

// How far towards the centre the last sample of a full-strength blur reaches at the edges.
constexpr float kLongestStreak = 0.22f;
// How bright the speed lines are at full strength.
constexpr float kSpeedLines = 0.45f;
// The flash is at its intensity when the filter comes on and fades out over this many seconds,
// so the boost starts with a flash and the picture is clear again while it lasts.
constexpr float kFlashSeconds = 0.45f;
// How much brighter the picture is at the flash's full intensity (1): a third of its light.
constexpr float kFlashGain = 0.35f;

}  // namespace

CameraFilters::CameraFilters()
    : streaks_program_(
          std::make_unique<ShaderProgram>("radial blur", kFullScreenVertex, (kHeader + kStreaksFragment).c_str())),
      overlay_program_(std::make_unique<ShaderProgram>("radial blur overlay", kFullScreenVertex,
                                                       (kHeader + kOverlayFragment).c_str())),
      flash_(std::make_unique<ShaderProgram>("white flash", kFullScreenVertex, kFlashFragment)) {
  for (const ShaderProgram* program : {streaks_program_.get(), overlay_program_.get(), flash_.get()}) {
    if (!program->ok()) {
      error_ = program->error();
      break;
    }
  }
  glGenVertexArrays(1, &vertices_);
}

CameraFilters::~CameraFilters() {
  release_targets();
  if (vertices_ != 0) glDeleteVertexArrays(1, &vertices_);
}

void CameraFilters::release_targets() {
  for (SmallTarget* target : {&small_, &streaks_}) {
    if (target->framebuffer != 0) glDeleteFramebuffers(1, &target->framebuffer);
    if (target->texture != 0) glDeleteTextures(1, &target->texture);
    target->framebuffer = target->texture = 0;
  }
  targets_size_ = {0, 0};
}

bool CameraFilters::make_targets(PixelSize small) {
  if (targets_size_.width == small.width && targets_size_.height == small.height) return true;
  release_targets();
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  bool complete = true;
  for (SmallTarget* target : {&small_, &streaks_}) {
    glGenTextures(1, &target->texture);
    glBindTexture(GL_TEXTURE_2D, target->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, small.width, small.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &target->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture, 0);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    release_targets();
    return false;
  }
  targets_size_ = small;
  return true;
}

float CameraFilters::flash_now(const kit::MainCamera& camera, float seconds) {
  const bool on = camera.white_flash.enabled && camera.white_flash.intensity > 0.0f;
  if (!on) {
    flash_age_ = -1.0f;
    return 0.0f;
  }
  flash_age_ = flash_age_ < 0.0f ? 0.0f : flash_age_ + std::max(0.0f, seconds);
  const float left = 1.0f - std::min(1.0f, flash_age_ / kFlashSeconds);
  return engine::clamp01(camera.white_flash.intensity) * left * left;
}

void CameraFilters::draw(const kit::MainCamera& camera, PixelSize size, float scale, float seconds) {
  const float strength = engine::clamp01(camera.radial_blur.strength);
  const Look look{.blur = camera.radial_blur.enabled && strength > 0.0f,
                  .strength = strength,
                  .center = camera.radial_blur.center,
                  .flash = flash_now(camera, seconds)};
  if (!look.blur && look.flash <= 0.0f && warmed_) return;
  draw_look(look, size, scale);
}

void CameraFilters::warm(PixelSize size, float scale) {
  if (!warmed_) draw_look(Look{}, size, scale);
}

void CameraFilters::draw_look(const Look& look, PixelSize size, float scale) {
  // The first time, every program is run once over the picture without changing it: the
  // software renderer builds a program's code on its first use, which would otherwise stall the
  // frame the nitro is first fired in by tens of milliseconds.
  const bool warming = !warmed_;
  warmed_ = true;
  const bool blur = look.blur;
  const float flash = look.flash;
  if (!error_.empty() || size.width <= 0 || size.height <= 0) return;

  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(vertices_);
  const float share = std::clamp(scale, 0.25f, 0.5f);
  const PixelSize small{std::max(1, static_cast<int>(static_cast<float>(size.width) * share)),
                        std::max(1, static_cast<int>(static_cast<float>(size.height) * share))};
  const bool streaked = (blur || warming) && make_targets(small);
  if (streaked) {
    GLint window = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    const GLuint picture = static_cast<GLuint>(window);
    // The picture so far, shrunk: the streaks are soft, so a quarter as many points of them in
    // each direction look much the same and cost a sixteenth.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, small_.framebuffer);
    glBlitFramebuffer(0, 0, size.width, size.height, 0, 0, targets_size_.width, targets_size_.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, streaks_.framebuffer);
    glViewport(0, 0, targets_size_.width, targets_size_.height);
    glDisable(GL_BLEND);
    streaks_program_->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, small_.texture);
    glUniform1i(streaks_program_->uniform("u_picture"), 0);
    glUniform2f(streaks_program_->uniform("u_center"), look.center.x, look.center.y);
    glUniform1f(streaks_program_->uniform("u_reach"), look.strength * kLongestStreak);
    glUniform1f(streaks_program_->uniform("u_aspect"),
                static_cast<float>(size.width) / static_cast<float>(size.height));
    glUniform1f(streaks_program_->uniform("u_lines"), look.strength * kSpeedLines);
    glUniform1f(streaks_program_->uniform("u_shown"), blur ? 1.0f : 0.0f);
    // The lines change every few frames, as they flicker past.
    glUniform1f(streaks_program_->uniform("u_seed"), static_cast<float>((frames_++ / 3) % 97));
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Back on the picture: the streaks over it, and the flash with them.
    glBindFramebuffer(GL_FRAMEBUFFER, picture);
    glViewport(0, 0, size.width, size.height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlay_program_->use();
    glBindTexture(GL_TEXTURE_2D, streaks_.texture);
    glUniform1i(overlay_program_->uniform("u_streaks"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // The flash over the picture and its streaks: the picture lit up by a share of itself.
  if (flash > 0.0f || warming) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_DST_COLOR, GL_ONE, GL_ZERO, GL_ONE);
    flash_->use();
    glUniform1f(flash_->uniform("u_intensity"), flash * kFlashGain);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glBindVertexArray(0);
}

}  // namespace render
