// The one state object that every command, hotkey action and worker thread of the application
// shares: the detection engine, the placeholder session, the open document, the pending file named
// on the command line, the error text of a failed model load, the raw word-list text, and four
// atomic flags.
//
// Each part sits behind its own mutex and is reached only through a `lock_…` accessor, which
// answers a guard that holds the lock for its lifetime. The lock order is fixed:
// - engine before session (use `lock_engine_and_session` when both are needed);
// - open document before session; the open document never together with the engine (a document
//   is loaded under the engine lock, which is released before the open document is taken);
// - model error, then session, then word-list text (the status command);
// - the pending file and the update are always taken alone.
// Every thread keeps track of the locks it holds; taking one out of order (or one it already
// holds, or anything next to the pending file) is a programming error and ends the process
// through the panic hook instead of risking a deadlock.
//
// Created once at start-up and kept for the life of the process. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "app/updater.h"
#include "kovra/documents.h"
#include "kovra/engine.h"
#include "kovra/masking.h"

namespace kovra {

// The guarded parts of `AppState`, named in the lock-order checks.
enum class StateLock : std::uint8_t {
  Engine,
  Session,
  ModelError,
  DictText,
  PendingFile,
  OpenDocument,
  Update
};

// The one file open for review: where it was read from and what was read.
struct OpenDocument {
  std::filesystem::path path;
  Document document;
};

namespace detail {

// Marks `which` as held by the calling thread for its lifetime, after checking that the thread
// may take it now (see `AppState`); a violation ends the process.
class HeldLockMark {
 public:
  explicit HeldLockMark(StateLock which);
  ~HeldLockMark();
  HeldLockMark(const HeldLockMark&) = delete;
  HeldLockMark& operator=(const HeldLockMark&) = delete;

 private:
  StateLock which_;
};

}  // namespace detail

// Whether the calling thread holds `which` (of any `AppState`) right now.
bool holds_state_lock(StateLock which);

// Access to one part of `AppState` while its lock is held. Not copyable or movable: keep it in a
// local variable and let the scope end to release the lock.
template <class T>
class Locked {
 public:
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

 private:
  friend class AppState;
  Locked(StateLock which, std::mutex& mutex, T& value)
      : mark_(which), lock_(mutex), value_(&value) {}

  detail::HeldLockMark mark_;  // checked before the mutex is taken, cleared after it is released
  std::lock_guard<std::mutex> lock_;
  T* value_;
};

// The engine and the session, locked in that order and released in the reverse order.
struct EngineAndSession {
  Locked<Engine> engine;
  Locked<MaskSession> session;
};

class AppState {
 public:
  // A state around `engine` (start-up passes the engine of `engine_new` with its model settings),
  // a fresh session, no pending file, no model error, an empty word-list text, all flags false.
  explicit AppState(Engine engine = engine_new());
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // The detection engine. Never while holding the session (take both with
  // `lock_engine_and_session`).
  Locked<Engine> lock_engine();
  // The placeholder session.
  Locked<MaskSession> lock_session();
  // Both, engine first: settings application and batch processing.
  EngineAndSession lock_engine_and_session();
  // The error text of a failed load of the named-entity model; none while there is none. Taken
  // before the session and the word-list text.
  Locked<std::optional<std::string>> lock_model_error();
  // The word-list file's text as read at start or last saved.
  Locked<std::string> lock_dict_text();
  // The file named on the command line until the page takes it. Always taken alone.
  Locked<std::optional<std::filesystem::path>> lock_pending_file();
  // The document open for review, none while no file is open. Taken before the session, never
  // while holding the engine or anything else.
  Locked<std::optional<OpenDocument>> lock_open_document();
  // The update found by the last successful check, none before it or after an installation
  // attempt took it. Always taken alone, never across network work.
  Locked<std::optional<UpdateRecord>> lock_update();

  // Set once the named-entity model is in the engine (with an atomic swap); never reset.
  std::atomic<bool> model_ready{false};
  // Set when the model-loading thread has made both of its attempts, whatever their outcome.
  std::atomic<bool> models_attempted{false};
  // Mirrors the `strict` setting; written outside every lock.
  std::atomic<bool> strict{false};
  // True while a batch worker runs; tested and set with an atomic swap.
  std::atomic<bool> batch_running{false};
  // Asks the running batch to stop before its next file.
  std::atomic<bool> cancel_requested{false};

 private:
  std::mutex engine_mutex_;
  Engine engine_;
  std::mutex session_mutex_;
  MaskSession session_;
  std::mutex model_error_mutex_;
  std::optional<std::string> model_error_;
  std::mutex dict_text_mutex_;
  std::string dict_text_;
  std::mutex pending_file_mutex_;
  std::optional<std::filesystem::path> pending_file_;
  std::mutex open_document_mutex_;
  std::optional<OpenDocument> open_document_;
  std::mutex update_mutex_;
  std::optional<UpdateRecord> update_;
};

}  // namespace kovra
