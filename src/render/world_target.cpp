/*
 * Owns the offscreen framebuffer the world is drawn into and copies it to the window. A frame
 * calls bind(), draws, then calls present(), which leaves the window's framebuffer bound. bind()
 * rebuilds the GL objects only when the size or the clamped sample count differs from the stored
 * ones. A refusal by the driver is remembered, and later calls return false at once.
 */
#include "render/world_target.h"

#include <algorithm>

#include "render/gl.h"

namespace render {

WorldTarget::~WorldTarget() { release(); }

// Zeroing the names makes a second call harmless and makes the next bind() build everything anew,
// since it tests framebuffer_ for 0. Needs the GL context current.
void WorldTarget::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (color_ != 0) glDeleteRenderbuffers(1, &color_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  if (resolved_framebuffer_ != 0) glDeleteFramebuffers(1, &resolved_framebuffer_);
  if (resolved_color_ != 0) glDeleteRenderbuffers(1, &resolved_color_);
  framebuffer_ = color_ = depth_ = resolved_framebuffer_ = resolved_color_ = 0;
  samples_ = -1;
}

bool WorldTarget::bind(PixelSize size, int samples) {
  if (broken_ || size.width <= 0 || size.height <= 0) return false;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // Clamped before the comparison below, because samples_ holds the clamped count: with a driver
  // limit of 4, a request for 8 becomes 4 and matches, where comparing the raw 8 would rebuild the
  // target on each call.
  samples = std::clamp(samples, 0, static_cast<int>(most));
  if (framebuffer_ == 0 || size.width != size_.width || size.height != size_.height || samples != samples_) {
    release();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.width, size.height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.width, size.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Without multisampling resolved_framebuffer_ stays 0, which is how present() knows to skip
    // the resolve.
    if (complete && samples > 0) {
      glGenFramebuffers(1, &resolved_framebuffer_);
      glGenRenderbuffers(1, &resolved_color_);
      glBindRenderbuffer(GL_RENDERBUFFER, resolved_color_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width, size.height);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, resolved_framebuffer_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved_color_);
      complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete) {
      // The window's framebuffer is bound again before giving up, so the caller can go on drawing
      // straight into it.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      release();
      broken_ = true;
      return false;
    }
    size_ = size;
    samples_ = samples;
  }
  // Needed even when nothing was rebuilt: present() left the window's framebuffer bound, and a
  // rebuild with samples leaves the resolving one bound.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

// Relies on size_ and the framebuffers of a bind() that returned true. The whole window is
// covered, so a picture of another shape is stretched to fit.
void WorldTarget::present(PixelSize window) {
  uint32_t source = framebuffer_;
  if (resolved_framebuffer_ != 0) {
    // The samples are resolved between two pictures of the same size and format.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_framebuffer_);
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    source = resolved_framebuffer_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A smaller picture is stretched smoothly over the window.
  const bool same = size_.width == window.width && size_.height == window.height;
  // Equal sizes copy pixel for pixel; a 640x360 picture on a 1280x720 window is enlarged twofold
  // with neighbouring pixels blended.
  glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, window.width, window.height, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace render
