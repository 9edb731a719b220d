/*
 * Checks that captured lines, whatever their level, keep their order and that contains matches
 * part of a line.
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
