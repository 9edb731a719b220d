#include "engine/pref_store.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "engine/pref_file.h"

namespace engine {

static_assert(sizeof(int) == sizeof(std::int32_t), "the store keeps 32-bit ints");

namespace {
// Starts a log line about the store: progress store "<path>".
std::string about(const PrefFile& file) {
  std::string text = "progress store \"";
  text += file.path().native();
  text += '"';
  return text;
}
}  // namespace

std::unique_ptr<PrefStore> PrefStore::in_memory() {
  return std::make_unique<PrefStore>(Private{}, nullptr, PrefValues{}, nullptr);
}

std::unique_ptr<PrefStore> PrefStore::open(const std::filesystem::path& file, Log& log) {
  PrefFile::Opened opened = PrefFile::open(file, log);
  return std::make_unique<PrefStore>(Private{}, std::move(opened.file), std::move(opened.values), &log);
}

PrefStore::PrefStore(Private, std::unique_ptr<PrefFile> file, PrefValues values, Log* log)
    : values_(std::move(values)), file_(std::move(file)), log_(log) {
  if (file_) writer_ = std::thread([this] { writer_loop(); });
}

PrefStore::~PrefStore() {
  if (!file_) return;
  {
    std::lock_guard lock(dirty_mutex_);
    stopping_ = true;
  }
  dirty_cv_.notify_all();
  writer_.join();
  // The game is closing: what it wrote last must still be there after a power cut.
  flush();
  std::lock_guard lock(dirty_mutex_);
  if (!dirty_.empty() && log_) {
    log_->error(about(*file_) + ": " + std::to_string(dirty_.entries.size()) +
                " changed values could not be saved before closing");
  }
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
  if (!file_) return;
  std::lock_guard lock(dirty_mutex_);
  const bool was_clean = dirty_.empty();
  dirty_.entries.clear();  // whatever was pending is gone with everything else
  dirty_.clear_all = true;
  if (was_clean) {
    first_dirty_ = Clock::now();
    dirty_cv_.notify_one();
  }
}

void PrefStore::mark_dirty(std::string_view key, std::optional<PrefValue> value) {
  if (!file_) return;
  std::lock_guard lock(dirty_mutex_);
  const bool was_clean = dirty_.empty();
  if (const auto it = dirty_.entries.find(key); it != dirty_.entries.end()) {
    it->second = std::move(value);
  } else {
    dirty_.entries.emplace(std::string(key), std::move(value));
  }
  if (was_clean) {
    // The bound counts from the first unsaved write; later writes join its commit.
    first_dirty_ = Clock::now();
    dirty_cv_.notify_one();
  }
}

bool PrefStore::commit() {
  if (!file_) return true;
  // Taking the changes and writing them under one lock keeps commits in order: an older batch
  // can never land after a newer one and overwrite it.
  std::lock_guard file_lock(file_mutex_);
  PrefChanges batch;
  {
    std::lock_guard lock(dirty_mutex_);
    batch = std::exchange(dirty_, PrefChanges{});
  }
  if (batch.empty()) return true;

  const std::optional<std::string> error = file_->write(batch);
  if (!error) {
    if (failing_ && log_) log_->info(about(*file_) + ": saving works again");
    failing_ = false;
    return true;
  }
  {
    std::lock_guard lock(dirty_mutex_);
    dirty_.merge_older(std::move(batch));
    retry_at_ = Clock::now() + kRetryDelay;
  }
  if (!failing_ && log_) {
    log_->error(about(*file_) + ": could not save progress (" + *error + "); will keep trying");
  }
  failing_ = true;
  return false;
}

void PrefStore::commit_pending() { commit(); }

void PrefStore::flush() {
  if (!file_) return;
  // A failed commit is logged and retried by the writer thread; what earlier commits saved is
  // still made durable.
  commit();
  std::lock_guard file_lock(file_mutex_);
  if (const auto error = file_->sync(); error && log_) {
    log_->error(about(*file_) + ": could not flush to disk (" + *error + ")");
  }
}

void PrefStore::writer_loop() {
  std::unique_lock lock(dirty_mutex_);
  for (;;) {
    dirty_cv_.wait(lock, [this] { return stopping_ || !dirty_.empty(); });
    if (stopping_) return;  // the destructor commits what is left
    // Let a burst of writes gather into one transaction, but never past the bound.
    const Clock::time_point due = std::max(first_dirty_ + kCommitDelay, retry_at_);
    if (dirty_cv_.wait_until(lock, due, [this] { return stopping_; })) return;
    lock.unlock();
    commit();
    lock.lock();
  }
}

}  // namespace engine
