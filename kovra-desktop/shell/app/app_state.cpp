// The shared state and the per-thread check of its lock order.
#include "app/app_state.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "app/panic_hook.h"

namespace kovra {
namespace {

using Mask = std::uint8_t;

// Each lock gets one bit at its position in the enum: Engine gives 1, Session 2, ModelError 4, up
// to Update with 64. A Mask has eight bits, so an enumerator with the value 8 or more would be cut
// to zero and escape the checks.
constexpr Mask bit(StateLock which) { return Mask(1u << static_cast<unsigned>(which)); }

// Written out by hand: a lock added to the enum must be added here too, or the locks that are
// taken first or alone would not refuse it.
constexpr Mask kAll = bit(StateLock::Engine) | bit(StateLock::Session) |
                      bit(StateLock::ModelError) | bit(StateLock::DictText) |
                      bit(StateLock::PendingFile) | bit(StateLock::OpenDocument) |
                      bit(StateLock::Update);

// The locks a thread must not hold when it takes `which`. Besides these, no lock may be taken
// twice, and the pending file is never held together with anything.
constexpr Mask forbidden_while_taking(StateLock which) {
  switch (which) {
    case StateLock::Engine:
      return bit(StateLock::Session) | bit(StateLock::PendingFile) | bit(StateLock::OpenDocument) |
             bit(StateLock::Update);
    // Engine, model error and open document are absent from this mask, so the session may be taken
    // while any of them is held.
    case StateLock::Session:
      return bit(StateLock::DictText) | bit(StateLock::PendingFile) | bit(StateLock::Update);
    case StateLock::ModelError:
      return bit(StateLock::Session) | bit(StateLock::DictText) | bit(StateLock::PendingFile) |
             bit(StateLock::OpenDocument) | bit(StateLock::Update);
    // With engine, session and model error held (1 + 2 + 4 = 7), the refused bits are 16 + 64,
    // plus 8 for the lock itself; 7 shares none of them, so the word-list text may be taken.
    case StateLock::DictText:
      return bit(StateLock::PendingFile) | bit(StateLock::Update);
    case StateLock::PendingFile:
    case StateLock::Update:
      return kAll;
    case StateLock::OpenDocument:
      // Taken first: before the session, and never with the engine.
      return kAll;
  }
  // Reached only by a value outside the enum, which is then refused next to any held lock.
  return kAll;
}

const char* lock_name(StateLock which) {
  switch (which) {
    case StateLock::Engine:
      return "engine";
    case StateLock::Session:
      return "session";
    case StateLock::ModelError:
      return "model_error";
    case StateLock::DictText:
      return "dict_text";
    case StateLock::PendingFile:
      return "pending_file";
    case StateLock::OpenDocument:
      return "open_document";
    case StateLock::Update:
      return "update";
  }
  return "?";
}

// The AppState locks the calling thread holds.
thread_local Mask held_locks = 0;

// Lists the held locks from the thread's own mask, which does not yet contain the refused one
// unless it was being taken twice. The abort ends the process even if the hook returns.
[[noreturn]] void lock_order_violated(StateLock which) {
  std::string message =
      std::string("AppState lock order violated: taking ") + lock_name(which) + " while holding";
  for (StateLock held :
       {StateLock::Engine, StateLock::Session, StateLock::ModelError, StateLock::DictText,
        StateLock::PendingFile, StateLock::OpenDocument, StateLock::Update}) {
    if (held_locks & bit(held)) message += std::string(" ") + lock_name(held);
  }
  run_panic_hook(PanicInfo{__FILE__, __LINE__, std::move(message)});
  std::abort();
}

}  // namespace

namespace detail {

HeldLockMark::HeldLockMark(StateLock which) : which_(which) {
  // A thread holding the session (2) that asks for the engine meets the mask 2 + 16 + 32 + 64,
  // plus 1 for the engine itself: bit 2 matches and the process ends. Adding the lock's own bit
  // catches a second lock of the same std::mutex by one thread, which is undefined behaviour.
  if (held_locks & (forbidden_while_taking(which) | bit(which))) lock_order_violated(which);
  held_locks |= bit(which);
}

// Clears the bit in the mask of the thread that runs the destructor, so a guard must end on the
// thread that created it.
HeldLockMark::~HeldLockMark() { held_locks &= Mask(~bit(which_)); }

}  // namespace detail

// Looks at the calling thread's mask only; false does not mean that the lock is free.
bool holds_state_lock(StateLock which) { return (held_locks & bit(which)) != 0; }

AppState::AppState(Engine engine) : engine_(std::move(engine)) {}

// The guard can be neither copied nor moved. Returning it as a temporary builds it directly in the
// caller's variable, and the other accessors rely on the same rule.
Locked<Engine> AppState::lock_engine() {
  return Locked<Engine>(StateLock::Engine, engine_mutex_, engine_);
}

Locked<MaskSession> AppState::lock_session() {
  return Locked<MaskSession>(StateLock::Session, session_mutex_, session_);
}

EngineAndSession AppState::lock_engine_and_session() {
  // Braced initialisation runs in order: the engine is locked before the session.
  return EngineAndSession{lock_engine(), lock_session()};
}

Locked<std::optional<std::string>> AppState::lock_model_error() {
  return Locked<std::optional<std::string>>(StateLock::ModelError, model_error_mutex_,
                                            model_error_);
}

Locked<std::string> AppState::lock_dict_text() {
  return Locked<std::string>(StateLock::DictText, dict_text_mutex_, dict_text_);
}

Locked<std::optional<std::filesystem::path>> AppState::lock_pending_file() {
  return Locked<std::optional<std::filesystem::path>>(StateLock::PendingFile, pending_file_mutex_,
                                                      pending_file_);
}

Locked<std::optional<OpenDocument>> AppState::lock_open_document() {
  return Locked<std::optional<OpenDocument>>(StateLock::OpenDocument, open_document_mutex_,
                                             open_document_);
}

Locked<std::optional<UpdateRecord>> AppState::lock_update() {
  return Locked<std::optional<UpdateRecord>>(StateLock::Update, update_mutex_, update_);
}

}  // namespace kovra
