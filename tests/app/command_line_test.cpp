// Runs the game binary as a player or a script would, and reads what it prints.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_game.h"

namespace {

using test::GameRun;
using test::run_game;

// Each test puts together a shell command line, has run_game carry it out, and checks the exit
// code and the output, in places also the files left on disk. A second argument, where one is
// given, is shell text that goes ahead of the binary: it sets a variable or pipes a script in.
// Runs share nothing but what is on disk, so a test that follows a choice or a log from one run to
// the next gives both the same folder, and their order matters. Working folders carry the process
// id and are emptied first, so parallel test processes and old leftovers do not mix.
TEST(CommandLine, HeadlessRunKeepsProgressInTheDataFolder) {
  const auto dir = std::filesystem::temp_directory_path() / ("vortelo-cli-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const GameRun run = run_game("--headless --frames 70 --seed 3 --data-dir " + dir.string());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("70 frames, 1.00 s of game time"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("cash 0, gems 0, levels 0"), std::string::npos) << run.output;
  // The store has to be there even though the run earned nothing, as the zeros in its summary
  // show.
  EXPECT_TRUE(std::filesystem::exists(dir / "progress.db"));
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, BadArgumentsAreClearErrors) {
  // The arguments are shell text, quotes and substitutions included. The message is only searched
  // for, so it may be just the start of a longer error.
  struct Case {
    const char* arguments;
    const char* message;
  };
  // In the last row the shell's printf turns \r and \033 into a real carriage return and escape
  // byte, so the game is handed 7 and raw control bytes, and must print them as the visible text
  // \r and \x1b. Of the speeds, 1e-46 is a valid double but lies under half of the smallest
  // positive float, about 1.4e-45, so it rounds to 0 as a float. A nan compares false with every
  // bound, so a check that only rejects values below or above the range would let it through.
  for (const Case c :
       {Case{"--frobnicate", "unknown option '--frobnicate'"}, Case{"--frames", "--frames needs a value"},
        Case{"--frames ten", "--frames takes a whole number, not 'ten'"},
        Case{"--seed -1", "--seed takes a whole number, not '-1'"},
        Case{"--after soon", "--after takes a number of seconds, not 'soon'"},
        Case{"--frames 5 --after 1", "--frames and --after both say how long to run; give one"},
        Case{"--size 1280", "--size takes a size such as 1280x720, not '1280'"},
        Case{"--size 10x10", "--size takes a size such as 1280x720, not '10x10'"},
        Case{"--headless --screenshot shot.png", "--screenshot needs the window; leave out --headless"},
        Case{"--press pauseBtn", "--press takes a button and a time such as pauseBtn@8, not 'pauseBtn'"},
        Case{"--press @8", "--press takes a button and a time such as pauseBtn@8, not '@8'"},
        Case{"--headless --hold NOS@8", "--press and --hold work buttons in the window; leave out --headless"},
        Case{"--headless --frame-stats", "--frame-stats times the window's frames; leave out --headless"},
        Case{"--headless --pass-stats", "--pass-stats times the window's frames; leave out --headless"},
        Case{"--headless --frame-log f.tsv", "--frame-log times the window's frames; leave out --headless"},
        Case{"--frame-log", "--frame-log needs a value"},
        Case{"--graphics 3", "--graphics takes 0 (Standard), 1 (Fast) or 2 (Fine), not '3'"},
        Case{"--graphics", "--graphics needs a value"}, Case{"--script", "--script needs a value"},
        Case{"--race 2 --script s.txt", "--race and --script both say what to play; give one"},
        Case{"--script s.txt --frames 5", "a --script says itself how long to run and who drives"},
        Case{"--race 2 --frames 5", "--race plays the whole race and stops at its end; leave out --frames"},
        Case{"--race 2 --after 3", "--race plays the whole race and stops at its end; leave out --frames"},
        Case{"--switch-server https://", "--switch-server takes an http:// or https:// address with a host"},
        Case{"--switch-server http:///path", "--switch-server takes an http:// or https:// address with a host"},
        Case{"--switch-server ftp://host", "--switch-server takes an http:// or https:// address with a host"},
        Case{"--race 2 --skip-intro", "--skip-intro starts a race in the window at its countdown"},
        Case{"--log-file", "--log-file needs a value"}, Case{"--asset-dir ''", "--asset-dir takes a path, not ''"},
        // Too small for the float the autopilot keeps: it would become 0, which means no cap.
        Case{"--race 2 --autopilot-speed 1e-300", "--autopilot-speed takes a fraction above 0 and at most 1"},
        Case{"--race 2 --autopilot-speed 1e-46", "--autopilot-speed takes a fraction above 0 and at most 1"},
        Case{"--race 2 --autopilot-speed nan", "--autopilot-speed takes a fraction above 0 and at most 1"},
        // What was given is quoted with its control bytes escaped, so it cannot rewrite the line.
        Case{"--frames \"$(printf '7\\r\\033[2J')\"", "--frames takes a whole number, not '7\\r\\x1b[2J'"}}) {
    const GameRun run = run_game(c.arguments);
    // Exit code 2 stands for a mistake in what was asked, and the usage text has to come with it.
    // The rows share these checks, so a failure prints the arguments to tell which row it was.
    EXPECT_EQ(run.exit_code, 2) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: vortelo"), std::string::npos) << run.output;
  }
}

// A graphics choice given on the command line is kept as the settings keep it, for this run and
// the ones after it.
TEST(CommandLine, TheGraphicsChoiceIsKeptAsTheSettingsKeepIt) {
  const auto dir = std::filesystem::temp_directory_path() / ("vortelo-graphics-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // No settings panel is opened in this run, so the option alone has to put the choice in the
  // folder.
  const GameRun chosen = run_game("--headless --frames 1 --graphics 1 --data-dir " + dir.string());
  // If this run fails there is no kept choice to look for, so the test stops here instead of
  // reporting misleading failures below.
  ASSERT_EQ(chosen.exit_code, 0) << chosen.output;
  // Here --graphics is left out, so the choice has to come from the folder. The doubled
  // backslashes leave \n for the shell's printf, which makes two script lines of the text, and
  // --script - takes them from standard input.
  const GameRun later =
      run_game("--script - --data-dir " + dir.string(), "printf 'print int myGraphics\\nprint int tab2\\n' |");
  EXPECT_EQ(later.exit_code, 0) << later.output;
  EXPECT_NE(later.output.find("myGraphics = 1"), std::string::npos) << later.output;
  EXPECT_NE(later.output.find("tab2 = 1"), std::string::npos) << later.output;
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, ARaceStartedStraightAwayShowsTheChosenLanguage) {
  const auto dir = std::filesystem::temp_directory_path() / ("vortelo-language-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // No boot scene first: the race's interface is built before anything else has used the table.
  const GameRun run = run_game("--language en --script - --data-dir " + dir.string(),
                               "printf 'level 2\\nscene after\\nframes 2\\nprint text lapCaption\\n' |");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // The newline in the searched text ends the value, so a longer caption such as LAPS would not
  // pass.
  EXPECT_NE(run.output.find("text lapCaption = LAP\n"), std::string::npos) << run.output;
  std::filesystem::remove_all(dir);
}

// Reads through stream buffer iterators, which keep blanks and line ends as they are. A file that
// cannot be opened gives an empty string and no exception, so a search for an expected text then
// fails at its own check.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A short scripted race over a damaged progress file: the race's fixed diagnostics ("HERE IS
// CONTROL" every frame) are info lines, the damaged file is a warning.
TEST(GameLog, EveryLineGoesToTheLogFileAndTheTerminalShowsWarningsOrWithVerboseEverything) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vortelo-log-" + std::to_string(::getpid()));
  constexpr const char* kInfo = "HERE IS CONTROL";
  // Only the fixed start of the warning, so the check does not depend on the details that follow
  // it.
  constexpr const char* kWarning = "warning: progress store";
  struct Case {
    const char* name;
    const char* arguments;
    bool terminal_shows_info;
  };
  for (const Case c : {Case{"quiet", "", false}, Case{"verbose", "--verbose", true}}) {
    SCOPED_TRACE(c.name);
    // The second case must not find the first one's log, nor a store that the first run may have
    // changed, so both start from nothing.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The unnamed stream closes at the end of this statement, so the bad bytes are in the file
    // before the game starts.
    std::ofstream(dir / "data" / "progress.db") << "not a store";
    // The variable stands after the pipe sign, so it is set for the game and not for printf. It
    // moves the log into this test's folder.
    const GameRun run = run_game("--script - --data-dir " + (dir / "data").string() + " " + c.arguments,
                                 "printf 'scene after\\nframes 5\\n' | XDG_STATE_HOME=" + (dir / "state").string());
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find(kWarning), std::string::npos) << run.output;
    // Compares two truths, so the quiet case fails if the info line shows up and the verbose case
    // fails if it is absent.
    EXPECT_EQ(run.output.find(kInfo) != std::string::npos, c.terminal_shows_info) << run.output;
    const std::string log = read_file(dir / "state" / "vortelo" / "vortelo.log");
    // From here the expectations are the same for both cases: --verbose changes what the terminal
    // shows, not what the file gets.
    EXPECT_NE(log.find(kInfo), std::string::npos) << log;
    EXPECT_NE(log.find(kWarning), std::string::npos) << log;
    EXPECT_NE(log.find("game data: "), std::string::npos) << log;
  }

  // The next run's log replaces it, and the one before is kept beside it.
  const fs::path file = dir / "state" / "vortelo" / "vortelo.log";
  // The folder still holds the log of the verbose case, which contains the info line. This run
  // plays no scripted race, so that line can tell the old log from the new one.
  const GameRun again = run_game("--headless --frames 1 --data-dir " + (dir / "data").string(),
                                 "XDG_STATE_HOME=" + (dir / "state").string());
  EXPECT_EQ(again.exit_code, 0) << again.output;
  EXPECT_EQ(read_file(file).find(kInfo), std::string::npos);
  // The += adds to a temporary copy of the path without a separator, giving vortelo.log.1 and
  // leaving file unchanged; a / would look for .1 inside a folder called vortelo.log.
  EXPECT_NE(read_file(fs::path(file) += ".1").find(kInfo), std::string::npos);

  // --log-file names the file; a folder that cannot hold it is one line, and the game runs on.
  const GameRun named = run_game("--headless --frames 1 --data-dir " + (dir / "data").string() + " --log-file " +
                                 (dir / "my.log").string());
  EXPECT_EQ(named.exit_code, 0) << named.output;
  EXPECT_NE(read_file(dir / "my.log").find("log file: " + (dir / "my.log").string()), std::string::npos);
  // With a plain file in the place of the folder, opening x.log below it fails for every user,
  // while a folder without write permission would not stop root.
  std::ofstream(dir / "plain") << "a file, not a folder";
  const GameRun unwritable = run_game("--headless --frames 1 --data-dir " + (dir / "data").string() + " --log-file " +
                                      (dir / "plain" / "x.log").string());
  EXPECT_EQ(unwritable.exit_code, 0) << unwritable.output;
  EXPECT_NE(unwritable.output.find("vortelo: cannot write the log file " + (dir / "plain" / "x.log").string()),
            std::string::npos)
      << unwritable.output;
  fs::remove_all(dir);
}

// The game's data comes from --asset-dir, else $VORTELO_ASSET_DIR; a folder named there that
// holds no game data is a clear mistake.
TEST(AssetDir, ANamedFolderIsUsedAndOneWithoutTheGamesDataIsAClearError) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vortelo-assets-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "empty");
  // Starts with a space because it is added straight after other arguments. It keeps the save and
  // the log of these runs inside the test's folder.
  const std::string data = " --data-dir " + (dir / "save").string() + " --log-file " + (dir / "log").string();

  const GameRun option = run_game("--headless --frames 1 --asset-dir " + (dir / "empty").string() + data);
  EXPECT_EQ(option.exit_code, 2);
  // Compares the whole output, so this error has to be a single line without the usage text that
  // bad arguments bring.
  EXPECT_EQ(option.output, "vortelo: the game's data folder " + (dir / "empty").string() +
                               " (from --asset-dir) has no levels/level01.json\n");
  const GameRun env = run_game("--headless --frames 1" + data, "VORTELO_ASSET_DIR=" + (dir / "empty").string());
  EXPECT_EQ(env.exit_code, 2);
  EXPECT_NE(env.output.find("(from $VORTELO_ASSET_DIR) has no levels/level01.json"), std::string::npos) << env.output;

  // A copy of the data elsewhere is where the game reads from, whether named by the option or the
  // variable.
  fs::copy(VORTELO_ASSET_DIR, dir / "copy", fs::copy_options::recursive);
  // The loop variable is a std::string, so the comparison with "option" below compares the text
  // and not two pointers.
  for (const std::string how : {"option", "variable"}) {
    SCOPED_TRACE(how);
    const GameRun run = how == "option"
                            ? run_game("--headless --frames 1 --asset-dir " + (dir / "copy").string() + data)
                            : run_game("--headless --frames 1" + data, "VORTELO_ASSET_DIR=" + (dir / "copy").string());
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // The newline right after the path makes sure the log names the copy itself and not some
    // folder below it.
    EXPECT_NE(read_file(dir / "log").find("game data: " + (dir / "copy").string() + "\n"), std::string::npos);
  }
  fs::remove_all(dir);
}

}  // namespace
