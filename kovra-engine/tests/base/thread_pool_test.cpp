/*
 * Checks that run_all returns after every task has run once, whatever the pool size, and that it
 * can be called from inside a task or from several threads at a time. The tasks count their runs
 * in atomics, which are read after run_all or the joins.
 */
#include "base/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kovra {
namespace {

std::string describe(std::size_t threads, std::size_t tasks) {
  return std::to_string(threads) + " threads, " + std::to_string(tasks) + " tasks";
}

TEST(ThreadPoolTest, RunsEveryTaskExactlyOnce) {
  struct Case {
    std::size_t threads;
    std::size_t tasks;
  };
  const Case cases[] = {{1, 0}, {1, 5}, {2, 1}, {2, 7}, {8, 3}, {8, 200}, {0, 50}};
  for (const Case& c : cases) {
    ThreadPool pool(c.threads);
    // Sized once here because atomics can be neither copied nor moved; every counter starts at
    // zero.
    std::vector<std::atomic<int>> runs(c.tasks);
    std::vector<std::function<void()>> tasks;
    for (std::size_t i = 0; i < c.tasks; ++i) tasks.emplace_back([&runs, i] { ++runs[i]; });
    pool.run_all(tasks);
    for (std::size_t i = 0; i < c.tasks; ++i) {
      EXPECT_EQ(runs[i].load(), 1) << describe(c.threads, c.tasks) << ", task " << i;
    }
  }
}

TEST(ThreadPoolTest, SizeCountsTheCaller) {
  EXPECT_EQ(ThreadPool(1).size(), 1u);
  EXPECT_EQ(ThreadPool(4).size(), 4u);
  EXPECT_GE(ThreadPool(0).size(), 1u);
}

// Six outer tasks can occupy all three threads while each waits for its ten inner ones. If waiting
// threads merely blocked, nothing would be left to run the inner tasks and the test would hang.
TEST(ThreadPoolTest, TasksMayRunTasksOfTheirOwn) {
  ThreadPool pool(3);
  std::atomic<int> leaves{0};
  std::vector<std::function<void()>> inner(10, [&leaves] { ++leaves; });
  std::vector<std::function<void()>> outer(6, [&] { pool.run_all(inner); });
  pool.run_all(outer);
  EXPECT_EQ(leaves.load(), 60);
}

TEST(ThreadPoolTest, SeveralCallersAtOnce) {
  ThreadPool pool(4);
  std::atomic<int> done{0};
  std::vector<std::function<void()>> tasks(25, [&done] { ++done; });
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; ++i) callers.emplace_back([&] { pool.run_all(tasks); });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(done.load(), 100);
}

TEST(ThreadPoolTest, RethrowsTheFirstFailureInListOrderAfterAllRan) {
  for (const std::size_t threads : {1u, 4u}) {
    ThreadPool pool(threads);
    std::atomic<int> ran{0};
    std::vector<std::function<void()>> tasks;
    for (int i = 0; i < 12; ++i) {
      tasks.emplace_back([&ran, i] {
        ++ran;
        // The throw comes after the count, so failing tasks are included in the 12. Task 3 must be
        // the one reported even if task 9 happens to fail earlier in time.
        if (i == 3 || i == 9) throw std::runtime_error("task " + std::to_string(i));
      });
    }
    try {
      pool.run_all(tasks);
      ADD_FAILURE() << threads << " threads: nothing thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "task 3") << threads << " threads";
    }
    EXPECT_EQ(ran.load(), 12) << threads << " threads";
  }
}

}  // namespace
}  // namespace kovra
