// Taking a command's arguments out of the argument object the page sent. Every reader answers the
// value or the rejection text the page receives: it names the key and the command, and carries the
// JSON reader's message when the value had the wrong shape. Members the command does not read are
// ignored.
//
// Used inside each command body, before it takes any lock; the first failing argument ends the
// call (`return std::unexpected(...)` with the text). Plain values; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kovra/error.h"
#include "kovra/json_record.h"

namespace kovra {

// The rejection texts of the command layer.
std::string missing_argument_text(std::string_view command, std::string_view key);
std::string bad_argument_text(std::string_view command, std::string_view key,
                              std::string_view reader_message);
std::string unknown_command_text(std::string_view command);

class CommandArgs {
 public:
  // `object` is the argument object as sent (any JSON value: a non-object has no members).
  CommandArgs(std::string_view command, const Json& object) : command_(command), object_(object) {}

  // A required argument: missing or null is rejected, a value is read with `reader` (a function
  // of `const Json&` answering `Result<T>`).
  template <class Reader>
  auto required(std::string_view key, Reader reader) const
      -> std::expected<typename std::invoke_result_t<Reader, const Json&>::value_type,
                       std::string> {
    const Json* value = member(key);
    if (value == nullptr || value->is_null()) {
      return std::unexpected(missing_argument_text(command_, key));
    }
    auto read = reader(*value);
    if (!read) return std::unexpected(bad_argument_text(command_, key, read.error().display()));
    return std::move(*read);
  }

  // An argument that may be absent or null: no value then; otherwise read as `required`.
  template <class Reader>
  auto optional(std::string_view key, Reader reader) const -> std::expected<
      std::optional<typename std::invoke_result_t<Reader, const Json&>::value_type>, std::string> {
    using T = typename std::invoke_result_t<Reader, const Json&>::value_type;
    const Json* value = member(key);
    if (value == nullptr || value->is_null()) return std::optional<T>();
    auto read = reader(*value);
    if (!read) return std::unexpected(bad_argument_text(command_, key, read.error().display()));
    return std::optional<T>(std::move(*read));
  }

  // The whole member `key` as sent, or null when absent.
  const Json* member(std::string_view key) const;

 private:
  std::string_view command_;
  const Json& object_;
};

}  // namespace kovra
