// The shared state: its starting values, the guards, and the lock order that the accessors
// enforce per thread.
#include "app/app_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kovra {
namespace {

TEST(AppState, StartsEmpty) {
  AppState state;
  EXPECT_FALSE(state.model_ready);
  EXPECT_FALSE(state.strict);
  EXPECT_FALSE(state.batch_running);
  EXPECT_FALSE(state.cancel_requested);
  // The default list is not empty: Region starts switched off. The guard here is a temporary that
  // lives until the end of the statement, so the lock is free again for the next line.
  EXPECT_EQ(state.lock_engine()->disabled_kinds, std::vector<Kind>{Kind::Region});
  {
    // A named guard keeps the session locked for both reads, and the block ends it before
    // lock_model_error below. Session followed by ModelError is one of the orders that end the
    // process.
    auto session = state.lock_session();
    EXPECT_EQ(session->style, Style::Placeholder);
    EXPECT_TRUE(session->entries.empty());
  }
  EXPECT_FALSE(state.lock_model_error()->has_value());
  EXPECT_TRUE(state.lock_dict_text()->empty());
  EXPECT_FALSE(state.lock_pending_file()->has_value());
  EXPECT_FALSE(state.lock_open_document()->has_value());
  EXPECT_FALSE(state.lock_update()->has_value());
}

TEST(AppState, GuardsHoldTheirLocksForTheirScope) {
  AppState state;
  {
    // One call takes both locks and hands back both guards. The values written through them are
    // read again further down, which shows that the guards reach the shared data and not a copy.
    EngineAndSession both = state.lock_engine_and_session();
    EXPECT_TRUE(holds_state_lock(StateLock::Engine));
    EXPECT_TRUE(holds_state_lock(StateLock::Session));
    both.engine->whitelist = {"甲"};
    both.session->style = Style::Stars;
  }
  // The guards have to be gone before the next reads, because taking Engine twice on one thread
  // ends the process.
  EXPECT_FALSE(holds_state_lock(StateLock::Engine));
  EXPECT_FALSE(holds_state_lock(StateLock::Session));
  EXPECT_EQ(state.lock_engine()->whitelist, std::vector<std::string>{"甲"});
  EXPECT_EQ(state.lock_session()->style, Style::Stars);

  // Another thread waits while this one holds the engine.
  std::atomic<bool> taken{false};
  // Declared outside the block so that it can be joined after the engine guard is gone. Joining
  // inside would never return, as the thread would be waiting for the lock held here.
  std::thread other;
  {
    auto engine = state.lock_engine();
    other = std::thread([&] {
      auto e = state.lock_engine();
      taken = true;
    });
    // The pause gives the thread time to reach the lock. A slow start cannot fail the check, since
    // `taken` turns true only once the lock has been obtained.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken);
  }
  other.join();
  EXPECT_TRUE(taken);
}

// Takes the locks of `order` nested, first to last, then releases them in reverse.
void take_nested(AppState& state, const std::vector<StateLock>& order, std::size_t i = 0) {
  // The end of the recursion is the one moment when all the locks of the order are held together.
  if (i == order.size()) return;
  switch (order[i]) {
    case StateLock::Engine: {
      // The guard is a local of this call, so it outlives the deeper call. For {Engine, Session},
      // index 0 holds the engine, index 1 the session, index 2 returns, and the session is
      // released first. A plain loop would drop each guard before the next was taken.
      auto held = state.lock_engine();
      take_nested(state, order, i + 1);
      break;
    }
    case StateLock::Session: {
      auto held = state.lock_session();
      take_nested(state, order, i + 1);
      break;
    }
    case StateLock::ModelError: {
      auto held = state.lock_model_error();
      take_nested(state, order, i + 1);
      break;
    }
    case StateLock::DictText: {
      auto held = state.lock_dict_text();
      take_nested(state, order, i + 1);
      break;
    }
    case StateLock::PendingFile: {
      auto held = state.lock_pending_file();
      take_nested(state, order, i + 1);
      break;
    }
    case StateLock::OpenDocument: {
      auto held = state.lock_open_document();
      take_nested(state, order, i + 1);
      break;
    }
    case StateLock::Update: {
      auto held = state.lock_update();
      take_nested(state, order, i + 1);
      break;
    }
  }
}

std::string describe(const std::vector<StateLock>& order) {
  std::string out;
  // Failure messages show the underlying numbers of the locks in the order they were asked for.
  for (StateLock lock : order) out += std::to_string(static_cast<int>(lock)) + " ";
  return out;
}

using E = StateLock;

TEST(AppState, AllowedLockOrders) {
  const std::vector<StateLock> cases[] = {
      {E::Engine, E::Session},
      {E::ModelError, E::Session, E::DictText},  // the status command
      {E::ModelError, E::DictText},
      {E::Engine, E::DictText},
      {E::PendingFile},
      {E::OpenDocument, E::Session},  // exporting a document
      {E::OpenDocument},
      {E::Update},
  };
  // One state serves all the cases, so a lock left behind by one of them would also disturb the
  // later ones.
  AppState state;
  for (const auto& order : cases) {
    take_nested(state, order);
    for (StateLock lock : order) EXPECT_FALSE(holds_state_lock(lock)) << describe(order);
  }
}

TEST(AppStateDeathTest, WrongLockOrderEndsTheProcess) {
  // In this style the child process starts the test binary afresh instead of continuing from a
  // fork, which matters because another test in this binary starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<StateLock> cases[] = {
      {E::Session, E::Engine},
      {E::DictText, E::Session},
      {E::Session, E::ModelError},
      {E::Engine, E::Engine},
      {E::Engine, E::PendingFile},
      {E::PendingFile, E::DictText},
      {E::Session, E::DictText, E::Session},
      // The open document comes before the session and never meets the engine.
      {E::Session, E::OpenDocument},
      {E::Engine, E::OpenDocument},
      {E::OpenDocument, E::Engine},
      {E::OpenDocument, E::Session, E::Engine},
      // The update is always taken alone.
      {E::Update, E::Session},
      {E::Engine, E::Update},
      {E::OpenDocument, E::Update},
      {E::OpenDocument, E::PendingFile},
  };
  for (const auto& order : cases) {
    AppState state;
    // The locks are taken in the child, so the parent's state stays unlocked. Some orders begin
    // with an allowed pair: {OpenDocument, Session, Engine} has to get through two locks and die
    // at the third.
    EXPECT_DEATH(take_nested(state, order), "AppState lock order violated") << describe(order);
  }
}

TEST(AppState, BatchFlagIsTakenByOneSwap) {
  AppState state;
  // exchange returns the value it replaced: the first caller sees false and owns the batch, later
  // ones see true. A separate read and write would let two callers both see false.
  EXPECT_FALSE(state.batch_running.exchange(true));
  EXPECT_TRUE(state.batch_running.exchange(true));
}

}  // namespace
}  // namespace kovra
