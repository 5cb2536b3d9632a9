// A fork-join pool of worker threads: `run_all` hands a list of independent tasks to the workers
// and to the calling thread and returns when every task has finished. The engine owns one, sized
// to the machine, for the passes of a long detection; tasks never wait on each other, so a task
// may itself call `run_all` (the caller always works on its own list, so nothing can starve).
//
// Which thread runs a task is not fixed; whatever a task writes must be its own (its own slot of
// a result list). `run_all` may be called from any thread, also from several at once. The
// destructor waits for running tasks, then joins the workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace kovra {

class ThreadPool {
 public:
  // A pool with `threads` workers in all, the calling thread of `run_all` counted as one of
  // them (so `threads` - 1 threads are started); 0 means one per logical processor.
  explicit ThreadPool(std::size_t threads = 0);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Workers including the caller: the most tasks that run at once.
  std::size_t size() const { return workers_.size() + 1; }

  // Runs every task once and returns when all have finished. When tasks throw, the exception of
  // the first of them in list order is rethrown after all have finished.
  void run_all(std::span<const std::function<void()>> tasks);

 private:
  struct Batch;

  void work();
  // Runs tasks of `batch` until none is left to claim.
  static void drain(Batch& batch);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<Batch>> batches_;  // batches with tasks still to claim
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace kovra
