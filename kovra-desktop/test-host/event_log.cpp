/*
 * Keeps events in one growing list that readers follow by index, with a mutex guarding the list
 * and the closed flag and a condition variable waking waiters.
 */
#include "event_log.h"

namespace kovra {

void EventLog::append(const EmittedEvent& event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  changed_.notify_all();
}

std::size_t EventLog::size() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

std::vector<EmittedEvent> EventLog::all() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::optional<std::vector<EmittedEvent>> EventLog::wait_from(std::size_t position,
                                                             std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Events already past `position` return at once: with 3 events, position 2 gets one and position
  // 3 waits.
  changed_.wait_for(lock, timeout, [&] { return closed_ || events_.size() > position; });
  // Closing wins over events not yet handed out.
  if (closed_) return std::nullopt;
  if (position >= events_.size()) return std::vector<EmittedEvent>{};
  return std::vector<EmittedEvent>(events_.begin() + static_cast<std::ptrdiff_t>(position),
                                   events_.end());
}

void EventLog::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

}  // namespace kovra
