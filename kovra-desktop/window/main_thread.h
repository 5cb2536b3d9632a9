// Running work on the GTK main thread from any other thread. GTK and WebKit are touched only on
// the main thread; command threads and tasks that need them post a task here and, where they need
// an answer, wait for it while the main thread goes on with its event loop.
//
// Tasks run in the order they were posted (one queue, drained by one idle source), so events
// emitted by one thread reach the page in order. A task that throws is caught, logged and queued
// as a crash report; the queue goes on.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <utility>

namespace kovra {

// Queues `task` for the main loop. Safe from any thread, the main thread included (the task then
// runs on a later turn of the loop).
void post_to_main(std::function<void()> task);

// Runs `start` on the main thread and blocks the calling thread until the main thread calls the
// `done` function it was given (later, from a GTK callback, or at once). Never call it on the
// main thread: it would wait for itself.
template <class T>
T wait_on_main(std::function<void(std::function<void(T)> done)> start) {
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> answer = promise->get_future();
  post_to_main([start = std::move(start), promise] {
    start([promise](T value) { promise->set_value(std::move(value)); });
  });
  return answer.get();
}

// Runs `body` inside a C callback: an escaping exception is logged and queued as a crash report
// instead of crossing into GTK.
void guard_callback(const std::function<void()>& body);

}  // namespace kovra
