// The game's system requests: which addresses reach the browser, what a run without a desktop
// does with them, and the launcher that starts a program without a shell.

#include "engine/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "support/temp_dir.h"

namespace {

// Notes every request that reaches the platform, refusing them on demand.
class FakePlatform : public engine::Platform {
 public:
  // The error text is filled in even when the call succeeds, so a caller may act on it only after
  // a false return. Setting `fail` changes nothing but the return value: a refused request is
  // still recorded.
  bool open_url(std::string_view url, std::string& error) override {
    urls.emplace_back(url);
    error = "no browser";
    return !fail;
  }
  bool open_folder(const std::filesystem::path& folder, std::string& error) override {
    folders.push_back(folder);
    error = "no file manager";
    return !fail;
  }
  bool copy_text(std::string_view text, std::string& error) override {
    texts.emplace_back(text);
    error = "no clipboard";
    return !fail;
  }
  bool fail = false;                           // refuse every request
  std::vector<std::string> urls;               // addresses asked for
  std::vector<std::filesystem::path> folders;  // folders asked for
  std::vector<std::string> texts;              // texts copied
};

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostPass) {
  struct Case {
    const char* url;
    bool passes;
  };
  const Case cases[] = {
      {"https://vortelo.example/privacy", true},
      {"http://vortelo.example", true},
      {"https://store.example/app?id=vortelo&ref=settings", true},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
      {"HTTPS://vortelo.example", false},
      {"https://vortelo.example/a b", false},
      {"https://vortelo.example/\n--version", false},
      {"ftp://vortelo.example", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::is_web_address(c.url), c.passes) << c.url;
}

TEST(Platform, WithoutOneEachRequestIsALogLineAndNothingElse) {
  engine::Engine engine;
  engine.log().capture();
  test::TempDir folder("vortelo-platform");
  EXPECT_FALSE(engine::open_url(engine, "https://vortelo.example/privacy"));
  EXPECT_FALSE(engine::open_folder(engine, folder.path()));
  EXPECT_FALSE(engine::copy_text(engine, "hi"));
  EXPECT_TRUE(engine.log().contains("no browser in this run: not opening https://vortelo.example/privacy"));
  EXPECT_TRUE(engine.log().contains("no file manager in this run"));
  EXPECT_TRUE(engine.log().contains("no clipboard in this run"));
}

TEST(Platform, PassesCheckedRequestsOnAndRefusesTheRest) {
  engine::Engine engine;
  engine.log().capture();
  FakePlatform platform;
  // The engine now reaches the fake through its systems. The fake is declared after the engine and
  // so is destroyed before it, which is why the test takes it out again at the end.
  engine.add_system(platform);
  test::TempDir folder("vortelo-platform");

  EXPECT_TRUE(engine::open_url(engine, "https://vortelo.example/privacy"));
  EXPECT_FALSE(engine::open_url(engine, "file:///etc/passwd"));
  EXPECT_FALSE(engine::open_url(engine, "-e"));
  EXPECT_TRUE(engine::open_folder(engine, folder.path()));
  EXPECT_FALSE(engine::open_folder(engine, "relative/folder"));
  EXPECT_FALSE(engine::open_folder(engine, folder / "missing"));
  EXPECT_TRUE(engine::copy_text(engine, "hi, 来玩"));

  // Comparing whole lists also proves that the refused requests stopped before the platform: one
  // address out of three and one folder out of three arrive.
  EXPECT_EQ(platform.urls, std::vector<std::string>{"https://vortelo.example/privacy"});
  EXPECT_EQ(platform.folders, std::vector<std::filesystem::path>{folder.path()});
  EXPECT_EQ(platform.texts, std::vector<std::string>{"hi, 来玩"});
  EXPECT_TRUE(engine.log().contains("not opening 'file:///etc/passwd': not an http or https address"));

  // A refusal is a warning naming the reason, and the call says it failed.
  platform.fail = true;
  EXPECT_FALSE(engine::open_url(engine, "https://vortelo.example/rate"));
  EXPECT_FALSE(engine::copy_text(engine, "hi"));
  EXPECT_TRUE(engine.log().contains("cannot open https://vortelo.example/rate: no browser"));
  EXPECT_TRUE(engine.log().contains("cannot copy the text: no clipboard"));
  engine.remove_system(platform);
}

// Waits (a few seconds at most) until `pid` has been collected, and returns its exit status.
std::optional<int> reaped(int pid) {
  for (int i = 0; i < 500; ++i) {
    for (const engine::Launched& ended : engine::reap_launched()) {
      if (ended.pid == pid) return ended.exit_status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(Launch, HandsEveryArgumentOverAsItIsWithNoShellBetween) {
  test::TempDir dir("vortelo-launch");
  const std::filesystem::path program = dir / "opener";
  const std::filesystem::path out = dir / "args.txt";
  {
    // The inner block closes the script before it is launched. Until then its text may still sit
    // in the stream's buffer, and Linux refuses to execute a file that is open for writing.
    std::ofstream script(program);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  // What a shell would run or expand stays text.
  const std::string hostile = "https://vortelo.example/?a=1;touch " + (dir / "ran").string() + "&b=$(id)`id` *";
  std::string error;
  const int pid = engine::launch(program.string(), {hostile, "two words"}, error);
  ASSERT_GT(pid, 0) << error;
  // The script writes args.txt while it runs, so its end has to be awaited before the file is
  // read.
  ASSERT_EQ(reaped(pid), 0);

  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  // The script prints one line per argument. Two lines mean that "two words" stayed one argument;
  // splitting at the space would give three.
  EXPECT_EQ(got.str(), hostile + "\ntwo words\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

TEST(Launch, AMissingProgramIsAnErrorAndAFailingOneReportsItsStatus) {
  std::string error;
  EXPECT_EQ(engine::launch("vortelo-no-such-opener", {"https://vortelo.example"}, error), -1);
  EXPECT_NE(error.find("vortelo-no-such-opener"), std::string::npos) << error;

  // A bare name without a slash is enough here. The program starts, so the launch itself succeeds
  // with a pid, and the failure shows only later as exit status 1.
  const int pid = engine::launch("false", {}, error);
  ASSERT_GT(pid, 0) << error;
  EXPECT_EQ(reaped(pid), 1);
}

}  // namespace
