#include "engine/pref_store.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "engine/pref_file.h"

namespace engine {

static_assert(sizeof(int) == sizeof(std::int32_t), "the store keeps 32-bit ints");

std::unique_ptr<PrefStore> PrefStore::in_memory() {
  Backing backing;
  backing.not_saving = "progress is kept in memory only";
  return std::make_unique<PrefStore>(Private{}, std::move(backing), PrefValues{}, nullptr);
}

std::unique_ptr<PrefStore> PrefStore::open(const std::filesystem::path& file, Log& log) {
  PrefFile::Opened opened = PrefFile::open(file, log);
  Backing backing{.file = std::move(opened.file),
                  .lock = opened.lock.held() ? std::make_unique<StoreLock>(std::move(opened.lock)) : nullptr,
                  .path = std::move(opened.path),
                  .not_saving = std::move(opened.not_saving),
                  .can_retry = opened.can_retry};
  return std::make_unique<PrefStore>(Private{}, std::move(backing), std::move(opened.values), &log);
}

PrefStore::PrefStore(Private, Backing backing, PrefValues values, Log* log)
    : values_(std::move(values)),
      file_(std::move(backing.file)),
      lock_(std::move(backing.lock)),
      path_(std::move(backing.path)),
      tracking_(file_ != nullptr || backing.can_retry),
      can_retry_(backing.can_retry),
      log_(log) {
  set_status(file_ != nullptr, file_ ? std::string() : std::move(backing.not_saving));
  // A store waiting to save says so when it starts to.
  failing_ = !file_ && can_retry_;
  // A store that cannot save yet waits a moment before its first retry.
  if (!file_) retry_at_ = Clock::now() + kRetryDelay;
  if (tracking_) writer_ = std::thread([this] { writer_loop(); });
}

PrefStore::~PrefStore() {
  if (!tracking_) return;
  {
    std::lock_guard lock(dirty_mutex_);
    stopping_ = true;
  }
  dirty_cv_.notify_all();
  writer_.join();
  // The game is closing: what it wrote last must still be there after a power cut.
  {
    std::lock_guard lock(dirty_mutex_);
    retry_at_ = {};  // one last try, now
  }
  flush();
  std::lock_guard lock(dirty_mutex_);
  const std::size_t unsaved = dirty_.entries.size() + frame_changes_.entries.size();
  if ((unsaved > 0 || dirty_.clear_all || frame_changes_.clear_all) && log_) {
    log_->error(about() + ": " + std::to_string(unsaved) + " changed values could not be saved before closing");
  }
}

std::string PrefStore::about() const {
  std::string text = "progress store \"";
  text += path_.native();
  text += '"';
  return text;
}

void PrefStore::set_status(bool saving, std::string reason) {
  std::lock_guard lock(status_mutex_);
  reason_ = std::move(reason);
  saving_.store(saving);
}

PrefStore::SaveStatus PrefStore::save_status() const {
  std::lock_guard lock(status_mutex_);
  return SaveStatus{saving_.load(), reason_};
}

int PrefStore::get_int(std::string_view key, int def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : def;
}

float PrefStore::get_float(std::string_view key, float def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : def;
}

std::string PrefStore::get_string(std::string_view key, std::string_view def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(def);
}

void PrefStore::set_int(std::string_view key, int value) { put(key, PrefValue(std::int32_t{value})); }
void PrefStore::set_float(std::string_view key, float value) { put(key, PrefValue(value)); }
void PrefStore::set_string(std::string_view key, std::string_view value) { put(key, PrefValue(std::string(value))); }

bool PrefStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::put(std::string_view key, PrefValue value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    // Some keys are written every frame with the same value; that is no change to save.
    if (same_pref_value(it->second, value)) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  mark_dirty(key, std::move(value));
}

void PrefStore::delete_key(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  mark_dirty(key, std::nullopt);
}

void PrefStore::delete_all() {
  values_.clear();
  if (!tracking_) return;
  std::lock_guard lock(dirty_mutex_);
  PrefChanges& changes = framed_ ? frame_changes_ : dirty_;
  const bool was_clean = changes.empty();
  changes.entries.clear();  // whatever was pending is gone with everything else
  changes.clear_all = true;
  if (was_clean) {
    (framed_ ? frame_first_ : first_dirty_) = Clock::now();
    dirty_cv_.notify_one();
  }
}

void PrefStore::mark_dirty(std::string_view key, std::optional<PrefValue> value) {
  if (!tracking_) return;
  std::lock_guard lock(dirty_mutex_);
  PrefChanges& changes = framed_ ? frame_changes_ : dirty_;
  const bool was_clean = changes.empty();
  if (const auto it = changes.entries.find(key); it != changes.entries.end()) {
    it->second = std::move(value);
  } else {
    changes.entries.emplace(std::string(key), std::move(value));
  }
  if (was_clean) {
    // The bound counts from the first unsaved write; later writes join its commit.
    (framed_ ? frame_first_ : first_dirty_) = Clock::now();
    dirty_cv_.notify_one();
  }
}

void PrefStore::end_frame() {
  if (!tracking_) return;
  std::lock_guard lock(dirty_mutex_);
  framed_ = true;
  if (frame_changes_.empty()) return;
  if (dirty_.empty()) first_dirty_ = frame_first_;
  frame_changes_.merge_older(std::move(dirty_));
  dirty_ = std::exchange(frame_changes_, PrefChanges{});
  dirty_cv_.notify_one();
}

bool PrefStore::commit(bool everything) {
  if (!tracking_) return true;
  // Taking the changes and writing them under one lock keeps commits in order: an older batch
  // can never land after a newer one and overwrite it.
  std::lock_guard file_lock(file_mutex_);
  PrefChanges batch;
  {
    std::lock_guard lock(dirty_mutex_);
    batch = std::exchange(dirty_, PrefChanges{});
    if (!frame_changes_.empty() && (everything || Clock::now() - frame_first_ >= kStalledFrame)) {
      PrefChanges newer = std::exchange(frame_changes_, PrefChanges{});
      newer.merge_older(std::move(batch));
      batch = std::move(newer);
    }
  }
  if (batch.empty()) return true;

  auto put_back = [&] {
    std::lock_guard lock(dirty_mutex_);
    if (dirty_.empty()) first_dirty_ = Clock::now();
    dirty_.merge_older(std::move(batch));
    retry_at_ = Clock::now() + kRetryDelay;
  };
  if (!file_) {
    // Opening again is only tried where the values in memory are the file's own: then the
    // changes made meanwhile can be saved on top of them and nothing is lost.
    std::string why;
    bool due = false;
    {
      std::lock_guard lock(dirty_mutex_);
      due = everything || Clock::now() >= retry_at_;  // an explicit commit tries at once
    }
    if (can_retry_ && due) file_ = PrefFile::reopen(path_, why);
    if (!file_) {
      put_back();
      return false;
    }
  }

  const std::optional<std::string> error = file_->write(batch);
  if (!error) {
    // A warning, like the error it answers, so both reach the terminal.
    if (failing_ && log_) log_->warning(about() + ": saving works again");
    failing_ = false;
    set_status(true, {});
    return true;
  }
  put_back();
  // The connection is closed and opened afresh for the next try: after a full disk or an I/O
  // error SQLite may keep refusing on the old one. The lock is held, so the values in memory
  // stay the file's own and nothing is lost by opening again.
  if (lock_) {
    file_.reset();
    can_retry_ = true;
  }
  if (!failing_ && log_) {
    log_->error(about() + ": could not save progress (" + *error + "); will keep trying");
  }
  failing_ = true;
  set_status(false, "saving failed (" + *error + ")");
  return false;
}

void PrefStore::commit_pending() { commit(true); }

void PrefStore::flush() {
  if (!tracking_) return;
  // A failed commit is logged and retried by the writer thread; what earlier commits saved is
  // still made durable.
  commit(true);
  std::lock_guard file_lock(file_mutex_);
  if (!file_) return;
  if (const auto error = file_->sync(); error && log_) {
    log_->error(about() + ": could not flush to disk (" + *error + ")");
  }
}

void PrefStore::writer_loop() {
  std::unique_lock lock(dirty_mutex_);
  for (;;) {
    dirty_cv_.wait(lock, [this] { return stopping_ || pending(); });
    if (stopping_) return;  // the destructor commits what is left
    // Let a burst of writes gather into one transaction, but never past the bound; a running
    // frame's writes wait for its end unless it stalls.
    Clock::time_point due = Clock::time_point::max();
    if (!dirty_.empty()) due = first_dirty_ + kCommitDelay;
    if (!frame_changes_.empty()) due = std::min(due, frame_first_ + kStalledFrame);
    due = std::max(due, retry_at_);
    if (dirty_cv_.wait_until(lock, due, [this] { return stopping_; })) return;
    lock.unlock();
    commit(false);
    lock.lock();
  }
}

}  // namespace engine
