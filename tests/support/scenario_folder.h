#pragma once
// For tests that run the game binary on a scenario script: each test gets a folder of its own
// for its script and its saved progress, gone when the test ends, and helpers that read back
// what the script printed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_game.h"

namespace test {

class ScenarioFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("vortelo-" + std::string(info->test_suite_name()) + "-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `script` to a file and runs it on this test's own saved progress.
  GameRun play(const std::string& script, const std::string& extra = "") {
    const auto path = dir_ / "script.txt";
    std::ofstream(path) << script;
    return run_game("--script " + path.string() + " --data-dir " + (dir_ / "data").string() + " " + extra);
  }

  std::filesystem::path dir_;  // this test's folder: its script and its saved progress
};

// Every "WHAT = VALUE" line the run printed, in order, the log's lines left out.
inline std::vector<std::pair<std::string, std::string>> printed_values(const GameRun& run) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos || line.rfind("log = ", 0) == 0) continue;
    out.emplace_back(line.substr(0, eq), line.substr(eq + 3));
  }
  return out;
}

// The same by "WHAT"; a repeated print keeps each in order under "WHAT#n" (from 1).
inline std::map<std::string, std::string> numbered_values(const GameRun& run) {
  std::map<std::string, std::string> out;
  std::map<std::string, int> seen;
  for (auto& [what, value] : printed_values(run)) out[what + "#" + std::to_string(++seen[what])] = std::move(value);
  return out;
}

}  // namespace test
