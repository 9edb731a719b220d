#include "render/game_renderer.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_settings.h"
#include "engine/screen_capture.h"
#include "engine/widgets.h"
#include "kit/main_camera.h"
#include "render/camera_filters.h"
#include "render/interface_renderer.h"
#include "render/leak_scope.h"
#include "render/picture.h"
#include "render/scene_renderer.h"
#include "render/text.h"
#include "render/textures.h"
#include "render/window.h"
#include "render/world_target.h"

namespace render {

GameRenderer::GameRenderer(Window& window, const RendererSettings& settings) : window_(window) {
  const std::string font = find_font_file(settings.font, text_error_);
  // Without a font the game is still playable to look at; its texts are left out.
  text_ = std::make_unique<TextRenderer>(font);
  if (text_error_.empty()) text_error_ = text_->error();
  textures_ = std::make_unique<TextureStore>(settings.pictures);
  scene_ = std::make_unique<SceneRenderer>(*textures_);
  scene_->set_pass_times(&times_);
  interface_ = std::make_unique<InterfaceRenderer>(*text_, *textures_);
  filters_ = std::make_unique<CameraFilters>();
  world_ = std::make_unique<WorldTarget>();
  if (!scene_->error().empty())
    error_ = scene_->error();
  else if (!filters_->error().empty())
    error_ = filters_->error();
  else if (!interface_->error().empty())
    error_ = interface_->error();
}

GameRenderer::~GameRenderer() = default;

void GameRenderer::on_render(engine::Engine& engine) {
  if (!error_.empty()) return;
  // The driver sets up the buffers of a plain (not multisampled) window at its first frame and
  // keeps them for the life of the process.
  std::optional<LeakScope> quiet;
  if (frames_ == 0) quiet.emplace();
  times_.mark("update");
  const PixelSize size = window_.drawable_size();
  const engine::DrawQuality quality = engine::current_draw_quality(engine);
  // Smoothed edges are resolved at the window's size, so they always go with the full size.
  const float scale = quality.samples > 0 ? 1.0f : std::clamp(quality.render_scale, 0.25f, 1.0f);
  const PixelSize world{std::max(1, static_cast<int>(static_cast<float>(size.width) * scale + 0.5f)),
                        std::max(1, static_cast<int>(static_cast<float>(size.height) * scale + 0.5f))};
  const bool offscreen = (quality.samples > 0 || scale < 1.0f) && world_->bind(world, quality.samples);
  scene_->draw(engine, offscreen ? world : size);
  // One more of the world's and the interface's programs made ready (into the picture the world
  // is drawn into), from the second scene on (the menu, after the boot scene) and once it has
  // been up half a second, so that neither the boot nor a scene's first frames pay for it.
  if (scene_arrived_ != engine.scenes_activated()) {
    scene_arrived_ = engine.scenes_activated();
    frames_in_scene_ = 0;
  }
  const bool warming = engine.scenes_activated() > 1 && ++frames_in_scene_ > kSettleFrames;
  if (warming) scene_->warm_next(offscreen ? 1 + quality.samples : 0);
  interface_->set_warming(warming);
  if (offscreen) {
    world_->present(size);
    times_.mark("world onto the window");
  }
  // The filters' programs are made ready on the first frame they may be drawn in (the game's
  // first), not in the middle of a race when the nitro first fires.
  if (quality.camera_effects) filters_->warm(size, quality.blur_scale);
  // The filters belong to the view the player sees: the main camera's, while it is in charge.
  if (engine::Camera* camera = camera_in_charge(engine); quality.camera_effects && camera && camera->game_object()) {
    const auto* main = camera->game_object()->get_component<kit::MainCamera>();
    if (main != nullptr && main->is_active_and_enabled())
      filters_->draw(*main, size, quality.blur_scale, engine.time().unscaled_delta());
    times_.mark("camera filters");
  }
  scene_->draw_insets(engine, size);
  times_.mark("mini-map");
  interface_->draw(engine, size);
  times_.mark("interface");
  capture_if_asked(engine, size);
  ++frames_;
}

void GameRenderer::on_frame_end(engine::Engine& engine) {
  if (!error_.empty() || engine.scenes_activated() == prepared_scenes_) return;
  prepared_scenes_ = engine.scenes_activated();
  scene_->prepare_scene(engine);
  interface_->prepare_scene(engine);
}

void GameRenderer::capture_if_asked(engine::Engine& engine, PixelSize size) {
  engine::ScreenCapture* capture = engine::ScreenCapture::of(engine);
  if (capture == nullptr || !capture->wanted()) return;
  // The whole frame is drawn (world and interface) and not yet swapped: what the player sees.
  std::string error;
  const std::optional<std::filesystem::path> path = capture->target(error);
  const bool ok = path && write_png(read_framebuffer(size.width, size.height), *path, error);
  capture->deliver(ok, path.value_or(std::filesystem::path()), error, size.width, size.height);
}

}  // namespace render
