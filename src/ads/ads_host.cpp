/*
 * Passes texts between threads through one locked queue.
 */
#include "ads/ads_host.h"

#include <utility>

namespace vortelo {

void ExActivityListener::sendToGame(std::string text) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(text));
}

std::vector<std::string> ExActivityListener::take() {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> texts(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  // Still under the lock, so a text sent meanwhile waits for the next take.
  queue_.clear();
  return texts;
}

}  // namespace vortelo
