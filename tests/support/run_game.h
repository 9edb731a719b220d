#pragma once
// Runs the game binary as a player or a script would, and collects what it prints.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace test {

struct GameRun {
  int exit_code = -1;  // the process's exit status (-1 when it did not exit normally)
  std::string output;  // standard output and standard error together
};

// The state folder (where the log file goes) of the runs that name none, so that tests keep
// their logs out of the tester's own state folder.
inline std::filesystem::path test_state_home() { return std::filesystem::temp_directory_path() / "vortelo-test-state"; }

// What the game binary runs under: nothing, or for a cross-built game its emulator
// (qemu-aarch64), which the build names in VORTELO_EMULATOR.
inline std::string emulator() {
  const std::string words = VORTELO_EMULATOR;
  return words.empty() ? std::string() : words + " ";
}

// Runs `vortelo ARGUMENTS`, with `environment` (e.g. "env -u DISPLAY") put before it.
inline GameRun run_game(const std::string& arguments, const std::string& environment = "") {
  const std::string state = environment.find("XDG_STATE_HOME=") == std::string::npos
                                ? " XDG_STATE_HOME=" + test_state_home().string()
                                : std::string();
  // The runs that choose no advertising setting get their answers at once, as headless runs
  // do, so the window's advertising cards never cover what a test looks at.
  const std::string ads =
      environment.find("VORTELO_ADS=") == std::string::npos && arguments.find("--ads") == std::string::npos
          ? " VORTELO_ADS=answer"
          : std::string();
  const std::string command =
      environment + state + ads + " " + emulator() + std::string(VORTELO_BINARY_PATH) + " " + arguments + " 2>&1";
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.output += buffer.data();
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace test
