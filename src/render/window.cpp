#include "render/window.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "render/gl.h"
#include "render/leak_scope.h"

namespace render {

namespace {

// SDL's video subsystem is shared by every window of the process.
int g_video_users = 0;

bool start_video(std::string& error) {
  if (g_video_users > 0) {
    ++g_video_users;
    return true;
  }
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  // Without either display SDL would only probe its way to drawing into memory, with the
  // probes' own complaints on the way.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  ++g_video_users;
  LeakScope quiet;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    g_video_users = 0;
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // SDL falls back to drawing into memory when there is no display; a player would see nothing.
  if (driver != nullptr && std::string_view(driver) == "offscreen" &&
      (asked == nullptr || std::string_view(asked) != "offscreen")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    error = "no display to open a window on (none of X11 or Wayland answered)";
    g_video_users = 0;
    return false;
  }
  return true;
}

void stop_video() {
  if (--g_video_users > 0) return;
  LeakScope quiet;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Whether a window at `corner` of `size` would show its title bar's middle on a display now
// connected (a display unplugged since the place was kept would hide it).
bool on_a_display(ScreenPoint corner, PixelSize size) {
  const int count = SDL_GetNumVideoDisplays();
  const SDL_Point middle{corner.x + size.width / 2, corner.y + 8};
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&middle, &bounds)) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  if (!start_video(error)) return nullptr;
  auto window = std::make_unique<Window>(Token{});

  LeakScope quiet;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // The window's own picture is plain: smoothed edges cost twice the frame on a software
  // renderer, so the renderer draws them offscreen only for the graphics choice that asks.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (options.position && on_a_display(*options.position, options.size)) {
    x = options.position->x;
    y = options.position->y;
  }
  window->window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.size.width, options.size.height, flags);
  if (window->window_ != nullptr) window->context_ = SDL_GL_CreateContext(window->window_);
  if (window->context_ == nullptr) {
    error = std::string("the graphics driver gave no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    return nullptr;  // the destructor lets the video subsystem go
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  window->set_vsync(options.vsync);
  return window;
}

Window::~Window() {
  {
    LeakScope quiet;
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }
  stop_video();
}

PixelSize Window::size() const {
  PixelSize s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

ScreenPoint Window::position() const {
  ScreenPoint p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  return p;
}

bool Window::minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

bool Window::maximised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

PixelSize Window::drawable_size() const {
  PixelSize s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::set_vsync(int interval) {
  if (interval == requested_vsync_) return;
  requested_vsync_ = interval;
  SDL_GL_SetSwapInterval(interval);
  vsync_ = SDL_GL_GetSwapInterval();
}

void Window::toggle_fullscreen() { SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP); }

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

std::string Window::gl_description() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

}  // namespace render
