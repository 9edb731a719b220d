/*
 * Charges the time between two points of a frame to the pass named at the second, and turns the
 * finished frames into a text table. begin_frame sets the clock, mark adds the time since the
 * clock was last set and sets it anew, and end_frame stores the row. A mark therefore belongs
 * straight after the work it names, and work after the last mark is counted nowhere, not even in
 * the whole-frame total.
 */
#include "render/pass_times.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "render/gl.h"

namespace render {

namespace {

// Takes its own copy, as sorting reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double median_of(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double mean_of(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

}  // namespace

void PassTimes::begin_frame() {
  if (!enabled_) return;
  glFinish();
  in_frame_ = true;
  current_.assign(passes_.size(), 0.0);
  // Read after glFinish, so work left from before the frame is not charged to its first pass.
  last_ = Clock::now();
}

size_t PassTimes::column(std::string_view pass) {
  const auto found = std::find(passes_.begin(), passes_.end(), pass);
  if (found != passes_.end()) return static_cast<size_t>(found - passes_.begin());
  passes_.emplace_back(pass);
  // Widens only the current row, keeping the returned index valid for mark; stored rows stay
  // short.
  current_.resize(passes_.size(), 0.0);
  return passes_.size() - 1;
}

void PassTimes::mark(std::string_view pass) {
  if (!enabled_ || !in_frame_) return;
  glFinish();
  const Clock::time_point now = Clock::now();
  current_[column(pass)] += std::chrono::duration<double, std::milli>(now - last_).count();
  last_ = now;
}

void PassTimes::end_frame() {
  if (!enabled_ || !in_frame_) return;
  in_frame_ = false;
  rows_.push_back(current_);
}

std::string PassTimes::summary() const { return summarise({passes_, rows_}); }

std::string PassTimes::summarise(const Table& table) {
  if (table.rows.empty()) return "";
  const size_t n = table.passes.size();
  // Rows of earlier frames are shorter when a pass first showed later.
  auto value = [&](const std::vector<double>& row, size_t pass) { return pass < row.size() ? row[pass] : 0.0; };
  std::vector<double> totals;
  for (const auto& row : table.rows) totals.push_back(std::accumulate(row.begin(), row.end(), 0.0));
  // The slowest 5 % of frames (at least one), by their total.
  std::vector<size_t> order(table.rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return totals[a] > totals[b]; });
  // Whole-number division: 100 frames give 5, 39 give 1, and 19 give 0, raised to 1 so that
  // slow_mean has something to divide by.
  order.resize(std::max<size_t>(1, table.rows.size() / 20));

  std::string out;
  char line[160];
  std::snprintf(line, sizeof line,
                "vortelo: where the time of %zu frames goes (ms; each part finished before the next):\n"
                "  %-22s %8s %8s %14s\n",
                table.rows.size(), "part", "median", "mean", "slowest 5 %");
  out += line;
  auto add = [&](const std::string& name, const std::vector<double>& all, double slow_mean) {
    std::snprintf(line, sizeof line, "  %-22s %8.2f %8.2f %14.2f\n", name.c_str(), median_of(all), mean_of(all),
                  slow_mean);
    out += line;
  };
  auto slow_mean = [&](const auto& of) {
    double sum = 0.0;
    for (size_t i : order) sum += of(i);
    return sum / static_cast<double>(order.size());
  };
  add("whole frame", totals, slow_mean([&](size_t i) { return totals[i]; }));
  for (size_t p = 0; p < n; ++p) {
    std::vector<double> all;
    // Frames without the pass count as 0: 8 ms in one frame of four gives a mean of 2 and a median
    // of 0.
    for (const auto& row : table.rows) all.push_back(value(row, p));
    add(table.passes[p], all, slow_mean([&](size_t i) { return value(table.rows[i], p); }));
  }
  return out;
}

}  // namespace render
