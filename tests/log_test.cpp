/*
 * Checks a log through its captured lines: their order, the cap on a repeated text, and first-time
 * answers remembered per log object.
 */
#include <gtest/gtest.h>

#include "engine/log.h"

TEST(Log, CaptureKeepsLinesInOrder) {
  engine::Log log;
  log.capture();
  log.info("score is: 0");
  log.warning("second");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"score is: 0", "second"}));
  EXPECT_TRUE(log.contains("score"));
  EXPECT_FALSE(log.contains("missing"));
}

TEST(Log, ALineRepeatedOverAndOverIsWrittenAFixedNumberOfTimes) {
  engine::Log log;
  log.capture();
  for (int i = 0; i < 1000; ++i) {
    // A different line follows each repeat, so the cap must count equal texts even when they are
    // not consecutive.
    log.warning("saved value \"S_level3\" holds the int 100");
    log.info("frame " + std::to_string(i));  // different lines are all written
  }
  const auto lines = log.lines();
  int copies = 0;
  int notices = 0;
  for (const auto& line : lines) {
    if (line == "saved value \"S_level3\" holds the int 100") ++copies;
    if (line.find("left out of the log") != std::string::npos) ++notices;
  }
  EXPECT_EQ(copies, engine::Log::kRepeatLimit);
  EXPECT_EQ(notices, 1);
  // The 1000 distinct frame lines, the copies up to the limit and the one notice make up the whole
  // log.
  EXPECT_EQ(lines.size(), 1000u + engine::Log::kRepeatLimit + 1);
}

TEST(Log, FirstTimeIsTrueOncePerThingAndLog) {
  engine::Log log;
  EXPECT_TRUE(log.first_time("S_level3"));
  EXPECT_FALSE(log.first_time("S_level3"));
  EXPECT_TRUE(log.first_time("S_level4"));
  // A second log starts with no memory of the first one's names.
  engine::Log other;
  EXPECT_TRUE(other.first_time("S_level3"));
}
