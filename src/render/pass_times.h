#pragma once
// Where a window frame's time goes, for finding what makes the slow frames slow: with timing
// on, every part of the frame (the game's update, each drawing pass, the swap) is finished on
// the graphics driver before the next one starts (glFinish), so that a pass's time holds the
// software rasteriser's work for it and not only the handing over of its commands. Off unless
// asked for (--pass-stats): finishing each pass stops the driver from overlapping them, so a
// timed frame is a little dearer than an untimed one, and only the shares compare.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// The time each part took in every frame, and the summary printed at the end of a run.
class PassTimes {
 public:
  // Timing is done only while enabled; every call below does nothing otherwise.
  void set_enabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  // A frame starts: what the driver still has queued is finished first.
  void begin_frame();
  // The part `pass` of this frame has been handed to the driver: finished, its time kept.
  // A pass named twice in one frame adds up (the world and the mini-map share passes).
  void mark(std::string_view pass);
  // The frame is over: its row joins the table.
  void end_frame();

  // Frames timed so far.
  size_t frames() const { return rows_.size(); }

  // Per pass, in the order first met: its median and its mean over all frames, and its mean
  // over the slowest 5 % of frames by their total, so that what those frames spend more on
  // stands out; a line for the total first.
  std::string summary() const;

  // The table itself, for summary() and its tests: pass names and per frame the milliseconds
  // of each (0 where a frame had no such pass).
  struct Table {
    std::vector<std::string> passes;        // by first appearance
    std::vector<std::vector<double>> rows;  // per frame, one value per pass
  };
  static std::string summarise(const Table& table);

 private:
  using Clock = std::chrono::steady_clock;
  // The column of `pass`, added when new.
  size_t column(std::string_view pass);

  bool enabled_ = false;                   // timing asked for
  bool in_frame_ = false;                  // between begin_frame and end_frame
  Clock::time_point last_{};               // when the last pass (or the frame) was finished
  std::vector<std::string> passes_;        // column names
  std::vector<double> current_;            // this frame's milliseconds by column
  std::vector<std::vector<double>> rows_;  // finished frames
};

}  // namespace render
