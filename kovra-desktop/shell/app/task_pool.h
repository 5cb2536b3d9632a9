// A fixed set of worker threads taking tasks from one queue in the order they were posted. With
// one thread it is a serial queue: the command thread, which runs synchronous commands and hotkey
// actions one at a time in arrival order; with several it is the pool of asynchronous commands.
//
// Tasks are not kept or awaited by the poster. A task that throws is caught at the thread entry:
// the failure is logged and queued as a crash report, and the worker goes on. The destructor lets
// the queued tasks finish, then joins the threads. `post` is safe from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kovra {

class TaskPool {
 public:
  explicit TaskPool(std::size_t threads);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kovra
