#pragma once
// The renderer as an engine system: at the render step of every frame it draws the 3D world
// from the camera in charge and the interface over it into the window's back buffer, as the
// run's draw quality (engine/render_settings.h) allows: the world at a share of the window's
// pixels or multisampled, the camera's effects on or off. It only reads engine state; showing the frame (the swap) is
// the front end's. When the engine has a ScreenCapture with a request waiting, the drawn frame is read back and written
// as its PNG.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/system.h"
#include "render/pass_times.h"
#include "render/window.h"

namespace render {

class CameraFilters;
class InterfaceRenderer;
class SceneRenderer;
class TextRenderer;
class TextureStore;
class Window;
class WorldTarget;

struct RendererSettings {
  std::optional<std::string> font;  // font file for texts; found through fontconfig when not given
  std::filesystem::path pictures;   // folder of the interface's PNG pictures
};

class GameRenderer final : public engine::EngineSystem {
 public:
  // Builds programs, meshes and the glyph cache; the window's context must be current. Adding
  // it to the engine is the caller's (after the input, so it draws this frame's state).
  GameRenderer(Window& window, const RendererSettings& settings);
  ~GameRenderer() override;
  GameRenderer(const GameRenderer&) = delete;
  GameRenderer& operator=(const GameRenderer&) = delete;

  // Why nothing can be drawn (the driver refused the programs); empty when all is well.
  const std::string& error() const { return error_; }
  // Why texts are not drawn (no font); empty when they are.
  const std::string& text_error() const { return text_error_; }
  TextRenderer* text() const { return text_.get(); }

  void on_render(engine::Engine& engine) override;
  // A scene that has just come in is made ready to draw (see SceneRenderer::prepare_scene).
  void on_frame_end(engine::Engine& engine) override;
  bool draws_frames() const override { return true; }
  // Frames drawn so far.
  long frames_drawn() const { return frames_; }
  // The timing of each frame's parts, off until enabled; the front end marks the parts outside
  // the drawing (the update before it, the swap after it).
  PassTimes& pass_times() { return times_; }

 private:
  // Answers the engine's screen capture requests with the frame just drawn.
  void capture_if_asked(engine::Engine& engine, PixelSize size);

  Window& window_;                                // where it draws
  std::unique_ptr<TextRenderer> text_;            // fonts and glyphs
  std::unique_ptr<TextureStore> textures_;        // pictures by name
  std::unique_ptr<SceneRenderer> scene_;          // the 3D world
  std::unique_ptr<CameraFilters> filters_;        // the main camera's blur and flash
  std::unique_ptr<InterfaceRenderer> interface_;  // the widgets
  std::unique_ptr<WorldTarget> world_;            // the world's picture when it is smaller or smoothed
  PassTimes times_;                               // each pass's time, when asked for
  std::string error_;                             // fatal: drawing is impossible
  std::string text_error_;                        // texts are not drawn
  long frames_ = 0;                               // frames drawn
  uint64_t prepared_scenes_ = 0;                  // the scene change last made ready for
  uint64_t scene_arrived_ = 0;                    // the scene change the frames below count from
  long frames_in_scene_ = 0;                      // frames drawn since
  static constexpr long kSettleFrames = 35;       // a scene's first half second draws without warming
};

}  // namespace render
