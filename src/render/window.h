#pragma once
// The game's window with its OpenGL ES 3.0 context, on SDL2.

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace render {

// A size in pixels.
struct PixelSize {
  int width = 0;   // pixels across
  int height = 0;  // pixels down
  constexpr bool operator==(const PixelSize&) const = default;
};

// A point on the desktop in screen coordinates.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const ScreenPoint&) const = default;
};

struct WindowOptions {
  std::string title = "Vortelo";  // shown in the title bar
  PixelSize size{1280, 720};      // the window's size in screen coordinates
  // Where its top-left corner goes on the desktop (none: centred); a place on no display now
  // connected is taken as none.
  std::optional<ScreenPoint> position{};
  bool fullscreen = false;        // opens full screen on its display
  bool resizable = true;          // the player may drag its edges
  int vsync = 1;                  // swap interval: 0 off, 1 every refresh, 2 every second one
};

class Window {
 public:
  // Opens the window and makes its context current. Without a display, or when the driver
  // cannot give an OpenGL ES 3.0 context, returns nullptr and puts one line saying why in
  // `error`. SDL's offscreen driver counts as no display unless SDL_VIDEODRIVER asks for it.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  // Only open() makes windows; the token keeps the constructor to it.
  struct Token {
   private:
    friend class Window;
    Token() = default;
  };
  explicit Window(Token) {}
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size in screen coordinates (what mouse and touch positions are given in).
  PixelSize size() const;
  // Its top-left corner on the desktop.
  ScreenPoint position() const;
  // Shown minimised, or maximised, by the desktop (its size and place are then the desktop's).
  bool minimised() const;
  bool maximised() const;
  // Size of the picture in pixels (larger than size() on high-density screens).
  PixelSize drawable_size() const;
  // Shows the frame drawn.
  void swap();
  // Asks for a swap interval; a driver without that interval keeps the one it has.
  void set_vsync(int interval);
  // The swap interval in force.
  int vsync() const { return vsync_; }
  // Fullscreen on the window's display, or back to the window it was.
  void toggle_fullscreen();
  bool fullscreen() const;
  // The driver's name for the GL in use ("OpenGL ES 3.2 Mesa ... llvmpipe ..."), for the log.
  std::string gl_description() const;
  SDL_Window* sdl_window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;  // owned
  void* context_ = nullptr;       // owned SDL_GLContext
  int requested_vsync_ = -100;    // swap interval asked for last (none yet)
  int vsync_ = 0;                 // swap interval in force
};

}  // namespace render
