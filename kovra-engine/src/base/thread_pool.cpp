/*
 * Runs each list of tasks as a shared `Batch` whose atomic counter hands out the indexes. The
 * caller queues the batch, wakes the workers, drains it beside them, then waits for the tasks that
 * other threads still hold. The pool's mutex guards the queue and the stop flag; a batch's own
 * mutex guards its finished count and errors, so tasks run with neither held.
 */
#include "base/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

namespace kovra {

// One call of `run_all`: its tasks, the next one to claim, how many have finished, and the
// exceptions by task.
struct ThreadPool::Batch {
  std::span<const std::function<void()>> tasks;
  std::atomic<std::size_t> next{0};
  std::size_t finished = 0;  // under `mutex`
  std::vector<std::exception_ptr> errors;
  std::mutex mutex;
  std::condition_variable done;
};

ThreadPool::ThreadPool(std::size_t threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  workers_.reserve(threads - 1);
  for (std::size_t i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThreadPool::drain(Batch& batch) {
  for (;;) {
    // Each index goes to one thread: with 3 tasks and two threads, 0, 1 and 2 are handed out once,
    // and the next two claims, 3 and 4, send both threads back.
    const std::size_t i = batch.next.fetch_add(1);
    if (i >= batch.tasks.size()) return;
    std::exception_ptr error;
    try {
      batch.tasks[i]();
    } catch (...) {
      error = std::current_exception();
    }
    // Taking this lock also makes the error slots visible to the caller, which reads them without
    // it once the count is full.
    std::lock_guard lock(batch.mutex);
    if (error) batch.errors[i] = error;
    if (++batch.finished == batch.tasks.size()) batch.done.notify_all();
  }
}

void ThreadPool::run_all(std::span<const std::function<void()>> tasks) {
  if (tasks.empty()) return;
  auto batch = std::make_shared<Batch>();
  batch->tasks = tasks;
  batch->errors.resize(tasks.size());
  if (!workers_.empty() && tasks.size() > 1) {
    {
      std::lock_guard lock(mutex_);
      batches_.push_back(batch);
    }
    ready_.notify_all();
  }
  drain(*batch);
  {
    std::unique_lock lock(batch->mutex);
    batch->done.wait(lock, [&] { return batch->finished == tasks.size(); });
  }
  {
    std::lock_guard lock(mutex_);
    // A worker that picked this batch earlier may still hold its pointer; it then claims an index
    // past the end and does not touch the caller's tasks.
    std::erase(batches_, batch);
  }
  for (const std::exception_ptr& error : batch->errors) {
    if (error) std::rethrow_exception(error);
  }
}

void ThreadPool::work() {
  for (;;) {
    std::shared_ptr<Batch> batch;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] {
        return stopping_ || std::any_of(batches_.begin(), batches_.end(), [](const auto& b) {
                 return b->next.load() < b->tasks.size();
               });
      });
      if (stopping_) return;
      for (const std::shared_ptr<Batch>& b : batches_) {
        if (b->next.load() < b->tasks.size()) {
          batch = b;
          break;
        }
      }
    }
    // Tasks are claimed without the pool's lock: the last one may have gone between the wait and
    // the search.
    if (batch) drain(*batch);
  }
}

}  // namespace kovra
