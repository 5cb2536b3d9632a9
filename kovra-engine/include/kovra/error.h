// kovra/error.h: the one error value of the system.
//
// An `Error` carries a kind that callers test, a message for the user and the chain of causes
// that led to it. Errors travel as values: every fallible function of the engine answers a
// `Result<T>`, which holds either the value or the error, and no exception leaves the engine
// through its public functions.
//
//   Result<std::string> text = read_utf8_file(path);
//   if (!text) {
//     if (text.error().kind == ErrorKind::Io) log(text.error().display());
//     return fail(text.error().wrap("读取失败"));
//   }
//   use(*text);
//
// Plain values, freely copied; safe to pass between threads.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovra {

// What went wrong, as far as a caller needs to tell failures apart. Callers branch on the kind,
// never on the message text.
enum class ErrorKind {
  Plain,        // any failure without a special meaning for the caller
  NeedsOcr,     // the document has no usable text layer and must be recognised
  OcrNotReady,  // character recognition was asked for before its models were loaded
  Model,        // the named-entity model failed to run
  Io,           // a file could not be read or written
  Format,       // input that does not have the expected form
};

// An error: kind, message and causes, outermost first. Displayed as "message: cause: cause".
struct Error {
  ErrorKind kind = ErrorKind::Plain;
  std::string message;
  std::vector<std::string> causes;

  // The text shown to the user: the message followed by each cause, joined by ": ".
  std::string display() const;

  // A copy of this error with `outer` as its new message and the old message as first cause.
  Error wrap(std::string outer) const;
};

// Builds an error of the given kind with a message and no causes.
inline Error make_error(ErrorKind kind, std::string message) {
  return Error{kind, std::move(message), {}};
}

// The value of a fallible operation, or its error (`std::expected`): test it like a pointer,
// read the value with `*` or `->` and the failure with `.error()`.
template <class T>
using Result = std::expected<T, Error>;

// Shorthand for returning a failure: `return fail(ErrorKind::Io, "...");`
inline std::unexpected<Error> fail(ErrorKind kind, std::string message) {
  return std::unexpected(make_error(kind, std::move(message)));
}
inline std::unexpected<Error> fail(Error error) { return std::unexpected(std::move(error)); }

}  // namespace kovra
