#pragma once
// Game time: the frame's durations, the global time scale, the frame counter and the fixed step.

#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds of scaled time between two fixed (physics) steps.
  static constexpr float kFixedDelta = 0.02f;
  // Longest real frame time taken into account; a longer stall (a debugger, a slow load)
  // is played as this much, so physics never has to catch up on seconds at once.
  static constexpr float kMaximumDelta = 1.0f / 3.0f;

  // Scaled seconds of the current frame; inside a fixed step, the fixed step itself.
  float delta() const { return in_fixed_step_ ? kFixedDelta : delta_; }
  // Real seconds of the current frame (after the stall limit).
  float unscaled_delta() const { return unscaled_delta_; }
  // Scaled seconds since the game started; double, so that tiny scaled frames still add up.
  double time() const { return time_; }
  // Real seconds since the game started.
  double unscaled_time() const { return unscaled_time_; }
  // Frames begun since the game started; the first frame is 1.
  int64_t frame_count() const { return frame_count_; }

  // The global time scale. Any component may write it at any point of a frame; the last write
  // of a frame holds and scales the next frame. Negative values count as 0.
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }

  // How many of the game's frames a window plays in a frame of real time: 1, or a replay's
  // speed (0.5, 2; 0 while it is paused, when the window runs still frames). Runs without a
  // window play their frames as fast as they can whatever it says.
  float pace() const { return pace_; }
  void set_pace(float pace) { pace_ = pace < 0.0f ? 0.0f : pace; }

  // Frames per second the game asks for (-1: as fast as the platform allows).
  int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
  // Vertical sync: 0 off, 1 every screen refresh, 2 every second refresh.
  int vsync_count() const { return vsync_count_; }
  void set_vsync_count(int count) { vsync_count_ = count < 0 ? 0 : count; }

  // Everything the clock carries from one frame to the next. A race's replay starts from the
  // clock its race started from: the frame counter (checks every few frames count from it), the
  // time and the physics steps still owed, so the same frames take the same steps.
  struct State {
    int64_t frame_count = 0;
    double time = 0.0;
    double unscaled_time = 0.0;
    double fixed_accumulator = 0.0;
    float time_scale = 1.0f;
  };
  State state() const { return {frame_count_, time_, unscaled_time_, fixed_accumulator_, time_scale_}; }
  void restore(const State& state) {
    frame_count_ = state.frame_count;
    time_ = state.time;
    unscaled_time_ = state.unscaled_time;
    fixed_accumulator_ = state.fixed_accumulator;
    set_time_scale(state.time_scale);
  }

  // --- driven by the engine's frame loop ---

  // Starts a frame that lasted `real_seconds` of real time.
  void advance(double real_seconds);
  // True while another fixed step is due in this frame; consumes it.
  bool take_fixed_step();
  // Brackets the fixed steps, during which delta() is the fixed step.
  void set_in_fixed_step(bool in_step) { in_fixed_step_ = in_step; }
  // Scaled time of fixed steps not yet taken.
  double fixed_accumulator() const { return fixed_accumulator_; }

 private:
  float delta_ = 0.0f;            // scaled seconds of this frame
  float unscaled_delta_ = 0.0f;   // real seconds of this frame
  double time_ = 0.0;             // scaled seconds since start
  double unscaled_time_ = 0.0;    // real seconds since start
  int64_t frame_count_ = 0;       // frames begun
  float time_scale_ = 1.0f;       // scale of the next frame
  double fixed_accumulator_ = 0;  // scaled time owed to fixed steps
  bool in_fixed_step_ = false;    // delta() answers the fixed step
  int target_frame_rate_ = -1;    // requested frame rate
  int vsync_count_ = 1;           // requested vertical sync
  float pace_ = 1.0f;             // the game's frames per frame of real time in a window
};

}  // namespace engine
