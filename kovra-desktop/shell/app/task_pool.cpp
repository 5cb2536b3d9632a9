// Worker threads over one task queue.
#include "app/task_pool.h"

#include <exception>
#include <utility>

#include "app/panic_hook.h"

namespace kovra {

// Workers share one queue, one mutex and one stop flag. `post` queues a task and wakes one worker,
// which takes it under the lock but runs it unlocked, so a task may itself post.
TaskPool::TaskPool(std::size_t threads) {
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TaskPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void TaskPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping alone does not end a worker: it leaves once the queue is empty too.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (...) {
      run_panic_hook(panic_info(std::current_exception()));
    }
  }
}

}  // namespace kovra
