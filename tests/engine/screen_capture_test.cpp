// Screen capture as the engine keeps it: requests wait for a drawn frame, the renderer's answer
// reaches everyone who asked at the end of that frame, and the cache folder follows the XDG
// rules. A stand-in renderer answers here; the window tests read real pixels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/screen_capture.h"
#include "engine/system.h"

namespace {

using engine::CaptureResult;
using engine::ScreenCapture;

// Answers capture requests at the render step as the real renderer does, failing on demand,
// and notes whether an answer was already told during drawing.
class FakeRenderer : public engine::EngineSystem {
 public:
  void on_render(engine::Engine& engine) override {
    ScreenCapture* capture = ScreenCapture::of(engine);
    if (capture == nullptr || !capture->wanted()) return;
    std::string error = "disk full";
    const auto path = capture->target(error);
    capture->deliver(path && !fail, path.value_or(std::filesystem::path()), error, 64, 32);
    told_while_drawing = told_while_drawing || told > 0;
  }
  bool fail = false;                // answer with a failure
  int told = 0;                     // callbacks run so far (set by the tests' callbacks)
  bool told_while_drawing = false;  // a callback had run before a render step ended
};

struct Fixture {
  Fixture()
      : capture(engine, std::filesystem::temp_directory_path() / ("vortelo-capture-" + std::to_string(::getpid()))) {
    engine.log().capture();
    engine.add_system(renderer);
  }
  ~Fixture() {
    engine.remove_system(renderer);
    std::filesystem::remove_all(capture.folder());
  }
  engine::Engine engine;
  FakeRenderer renderer;
  ScreenCapture capture;
};

TEST(ScreenCapture, RequestsWaitForTheNextDrawnFrameAndAreToldAtItsEnd) {
  Fixture f;
  std::vector<CaptureResult> heard;
  const int first = f.capture.request([&](const CaptureResult& r) {
    heard.push_back(r);
    ++f.renderer.told;
  });
  const int second = f.capture.request([&](const CaptureResult& r) {
    heard.push_back(r);
    ++f.renderer.told;
  });
  EXPECT_NE(first, second);
  EXPECT_TRUE(f.capture.wanted());
  EXPECT_FALSE(f.capture.result(first));
  EXPECT_TRUE(heard.empty()) << "nothing is told before a frame is drawn";

  f.engine.frame(1.0 / 70.0);
  ASSERT_EQ(heard.size(), 2u) << "both who asked before the frame hear of it";
  EXPECT_FALSE(f.renderer.told_while_drawing);
  EXPECT_FALSE(f.capture.wanted());
  for (const CaptureResult& r : heard) {
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.path, f.capture.folder() / "screen-1.png") << "one picture of frame 1 for both";
    EXPECT_EQ(r.frame, 1);
    EXPECT_EQ(r.width, 64);
    EXPECT_EQ(r.height, 32);
  }
  EXPECT_EQ(heard[0].ticket, first);
  EXPECT_EQ(heard[1].ticket, second);
  EXPECT_TRUE(std::filesystem::is_directory(f.capture.folder())) << "the folder is made for the picture";
  ASSERT_TRUE(f.capture.result(second));
  EXPECT_EQ(f.capture.result(second)->path, heard[1].path);
  EXPECT_TRUE(f.engine.log().contains("screen captured to "));

  // The next frame draws nothing new for anyone.
  f.engine.frame(1.0 / 70.0);
  EXPECT_EQ(heard.size(), 2u);
}

TEST(ScreenCapture, ACallbackMayAskAgainAndAFailureIsToldWithItsReason) {
  Fixture f;
  std::vector<CaptureResult> heard;
  std::function<void(const CaptureResult&)> again = [&](const CaptureResult& r) {
    heard.push_back(r);
    if (heard.size() == 1) f.capture.request(again);
  };
  f.capture.request(again);
  f.engine.frame(1.0 / 70.0);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(f.capture.wanted()) << "asked from the callback: waits for the next frame";

  f.renderer.fail = true;
  f.engine.frame(1.0 / 70.0);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FALSE(heard[1].ok);
  EXPECT_EQ(heard[1].error, "disk full");
  EXPECT_EQ(heard[1].frame, 2);
  EXPECT_TRUE(f.engine.log().contains("screen capture failed: disk full"));
}

TEST(ScreenCapture, WithoutARendererRequestsWait) {
  engine::Engine engine;
  ScreenCapture capture(engine, "unused");
  EXPECT_EQ(ScreenCapture::of(engine), &capture);
  bool heard = false;
  const int ticket = capture.request([&](const CaptureResult&) { heard = true; });
  for (int i = 0; i < 5; ++i) engine.frame(1.0 / 70.0);
  EXPECT_FALSE(heard);
  EXPECT_FALSE(capture.result(ticket));
  EXPECT_TRUE(capture.wanted());
}

TEST(ScreenCapture, TheCacheFolderFollowsTheXdgRules) {
  struct Case {
    std::map<std::string, std::string> env;  // the environment
    std::filesystem::path folder;            // where pictures go
  };
  for (const Case& c : {Case{{{"XDG_CACHE_HOME", "/var/cache/u"}, {"HOME", "/home/u"}}, "/var/cache/u/vortelo"},
                        Case{{{"XDG_CACHE_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.cache/vortelo"},
                        Case{{{"XDG_CACHE_HOME", "relative/cache"}, {"HOME", "/home/u"}}, "/home/u/.cache/vortelo"},
                        Case{{{"HOME", "/home/u"}}, "/home/u/.cache/vortelo"}, Case{{}, "vortelo-cache"}}) {
    const auto env = [&](const char* name) -> std::optional<std::string> {
      if (auto it = c.env.find(name); it != c.env.end()) return it->second;
      return std::nullopt;
    };
    EXPECT_EQ(engine::resolve_cache_dir(env), c.folder) << c.folder;
  }
}

}  // namespace
