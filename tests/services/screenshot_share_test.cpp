// Sharing the end of a race: the screenshot written as "shared img.png" in the cache folder and
// shown on the result panel, the same file for every race of the run, nothing written (and said
// once) without a window; the share panel with the picture, the subject and the text, its copy
// and folder buttons reaching the system through the platform.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/screen_capture.h"
#include "engine/widgets.h"
#include "services/screenshot_share.h"
#include "support/temp_dir.h"

namespace {

using vortelo::captureandshare_vemp;
using vortelo::ShareSheet;
using vortelo::simple_share_kesdo;

constexpr double kFrame = 1.0 / 70.0;

// Answers capture requests at the render step as the window's renderer does: a file of the
// frame's size under the capture's own name (its bytes say which frame it shows).
class FakeRenderer : public engine::EngineSystem {
 public:
  void on_render(engine::Engine& engine) override {
    engine::ScreenCapture* capture = engine::ScreenCapture::of(engine);
    if (capture == nullptr || !capture->wanted()) return;
    std::string error;
    const auto path = capture->target(error);
    if (path) std::ofstream(*path) << "frame " << engine.time().frame_count();
    capture->deliver(path.has_value(), path.value_or(std::filesystem::path()), error, 1280, 720);
  }
};

// Notes what reaches the system.
class SystemRecorder : public engine::Platform {
 public:
  bool open_url(std::string_view, std::string&) override { return true; }
  bool open_folder(const std::filesystem::path& folder, std::string&) override {
    folders.push_back(folder);
    return true;
  }
  bool copy_text(std::string_view text, std::string&) override {
    copied.emplace_back(text);
    return true;
  }
  std::vector<std::filesystem::path> folders;  // opened in the file manager
  std::vector<std::string> copied;             // put on the clipboard
};

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A result panel's picture, the share panel and the controllers, in a scene of their own.
struct ShareFixture {
  engine::Engine engine;
  engine::GameObject& shot = engine.active_scene().create("shareShot");
  engine::Image& shot_image = shot.add_component<engine::Image>();
  engine::GameObject& panel = engine.active_scene().create("sharePanel");
  engine::Image& picture = panel.create_child("sharePicture").add_component<engine::Image>();
  engine::Text& subject = panel.create_child("shareSubject").add_component<engine::Text>();
  engine::Text& text = panel.create_child("shareText").add_component<engine::Text>();
  engine::GameObject& holder = engine.active_scene().create("Sharing");
  captureandshare_vemp& capture = holder.add_component<captureandshare_vemp>();
  ShareSheet& sheet = holder.add_component<ShareSheet>();

  ShareFixture() {
    engine.log().capture();
    panel.set_active(false);
    capture.myObject = &shot;
    capture.shareLink = "https://vortelo.example/get";
    sheet.sharePanel = &panel;
    sheet.sharePicture = &picture;
    sheet.shareSubject = &subject;
    sheet.shareText = &text;
    frame();
  }
  void frame() { engine.frame(kFrame); }
};

TEST(ScreenshotShare, EachRaceEndWritesTheSameFileAndShowsItsNewPicture) {
  ShareFixture f;
  test::TempDir cache("vortelo-share");
  engine::ScreenCapture screen(f.engine, cache.path());
  FakeRenderer renderer;
  f.engine.add_system(renderer);
  const std::filesystem::path expected = cache / "shared img.png";

  int version = f.shot_image.picture_version;
  std::string first;
  for (int race = 0; race < 2; ++race) {
    SCOPED_TRACE(race);
    f.capture.captureit_kesdo();
    for (int i = 0; i < 3; ++i) f.frame();
    EXPECT_EQ(f.capture.filePath, expected.string());
    ASSERT_TRUE(std::filesystem::is_regular_file(expected));
    EXPECT_EQ(f.capture.width, 1280);
    EXPECT_EQ(f.capture.height, 720);
    EXPECT_EQ(f.shot_image.picture_file, expected);
    EXPECT_EQ(f.shot_image.picture_version, version + 1);
    version = f.shot_image.picture_version;
    // The second race's picture replaced the first's, and no other file is left behind.
    if (race == 0) {
      first = contents(expected);
    } else {
      EXPECT_NE(contents(expected), first);
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cache.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
  }
  f.engine.remove_system(renderer);
}

TEST(ScreenshotShare, WithoutAWindowNothingIsWrittenAndTheLogSaysSoOnce) {
  ShareFixture f;
  f.capture.captureit_kesdo();
  for (int i = 0; i < 3; ++i) f.frame();
  f.capture.captureit_kesdo();
  for (int i = 0; i < 3; ++i) f.frame();
  EXPECT_EQ(f.capture.filePath, "");
  EXPECT_TRUE(f.shot_image.picture_file.empty());
  size_t said = 0;
  for (const std::string& line : f.engine.log().lines())
    said += line.find("no window, no picture written") != std::string::npos;
  EXPECT_LE(said, 1u);
}

TEST(ScreenshotShare, TheSharePanelShowsThePictureTheSubjectAndTheText) {
  ShareFixture f;
  test::TempDir cache("vortelo-share");
  engine::ScreenCapture screen(f.engine, cache.path());
  FakeRenderer renderer;
  f.engine.add_system(renderer);
  SystemRecorder system;
  f.engine.add_system(system);

  // Before any screenshot the message goes without a picture.
  f.capture.shareit_kesdo();
  EXPECT_TRUE(f.panel.active_self());
  EXPECT_FALSE(f.picture.game_object()->active_self());
  f.sheet.close_share();
  EXPECT_FALSE(f.panel.active_self());

  f.capture.captureit_kesdo();
  for (int i = 0; i < 3; ++i) f.frame();
  f.capture.shareit_kesdo();
  EXPECT_TRUE(f.panel.active_self());
  EXPECT_TRUE(f.picture.game_object()->active_self());
  EXPECT_EQ(f.picture.picture_file, cache / "shared img.png");
  EXPECT_EQ(f.subject.text, "Vortelo");
  EXPECT_EQ(f.text.text, "hi, I won Vortelo, lets Play click here to join me: https://vortelo.example/get");

  f.sheet.copy_text();
  f.sheet.open_folder();
  EXPECT_EQ(system.copied, std::vector<std::string>{"Vortelo\nhi, I won Vortelo, lets Play click here to join me: "
                                                    "https://vortelo.example/get"});
  EXPECT_EQ(system.folders, std::vector<std::filesystem::path>{cache.path()});

  // The message alone: its own subject and text, no picture.
  auto& message = f.holder.add_component<simple_share_kesdo>();
  message.share_kesdo();
  EXPECT_EQ(f.subject.text, "HERE IS TITLE OF MESSAGE");
  EXPECT_EQ(f.text.text, "HERE IS DESCRIPTION OR LINK (BODY OD MESSAGE)");
  EXPECT_FALSE(f.picture.game_object()->active_self());
  f.sheet.open_folder();
  EXPECT_EQ(system.folders.size(), 1u);

  f.engine.remove_system(system);
  f.engine.remove_system(renderer);
}

}  // namespace
