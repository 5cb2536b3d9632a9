// The events the commands emitted, kept in order with a sequence number each, for the page's
// event streams: every stream follows the log from a position of its own and waits for what comes
// next.
//
// Safe from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "scripted_services.h"

namespace kovra {

class EventLog {
 public:
  // Appends one event and wakes every waiting stream.
  void append(const EmittedEvent& event);

  // The number of events so far: the position a new reader starts at to see only later ones.
  std::size_t size() const;

  // Every event so far, in order.
  std::vector<EmittedEvent> all() const;

  // The events from `position` on; waits up to `timeout` for one when there is none yet. Answers
  // none once `close` was called.
  std::optional<std::vector<EmittedEvent>> wait_from(std::size_t position,
                                                     std::chrono::milliseconds timeout);

  // Ends every wait (the host is stopping).
  void close();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<EmittedEvent> events_;
  bool closed_ = false;
};

}  // namespace kovra
