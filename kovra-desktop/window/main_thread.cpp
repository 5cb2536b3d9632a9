// The main-thread task queue.
#include "main_thread.h"

#include <glib.h>

#include <deque>
#include <exception>
#include <mutex>

#include "app/panic_hook.h"

namespace kovra {

namespace {

// `mutex` guards the other two fields. `scheduled` stays true from the post that adds the idle
// source until a drain finds the queue empty, so one source at most is pending.
struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool scheduled = false;
};

MainQueue& main_queue() {
  static MainQueue queue;
  return queue;
}

gboolean drain_main_queue(gpointer) {
  MainQueue& queue = main_queue();
  while (true) {
    std::function<void()> task;
    {
      // The lock covers only the taking of a task. The task itself runs unlocked, so it may call
      // `post_to_main`; what it posts is run by this same drain.
      std::lock_guard lock(queue.mutex);
      if (queue.tasks.empty()) {
        // Cleared under the lock that saw the queue empty. Otherwise a post in between would still
        // read true, add no source and leave its task stranded.
        queue.scheduled = false;
        return G_SOURCE_REMOVE;
      }
      task = std::move(queue.tasks.front());
      queue.tasks.pop_front();
    }
    guard_callback(task);
  }
}

}  // namespace

void post_to_main(std::function<void()> task) {
  MainQueue& queue = main_queue();
  std::lock_guard lock(queue.mutex);
  queue.tasks.push_back(std::move(task));
  if (!queue.scheduled) {
    queue.scheduled = true;
    // Default priority puts tasks level with ordinary events; the usual idle priority would let a
    // busy loop hold them back.
    g_idle_add_full(G_PRIORITY_DEFAULT, drain_main_queue, nullptr, nullptr);
  }
}

void guard_callback(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    run_panic_hook(panic_info(std::current_exception()));
  }
}

}  // namespace kovra
