// The command layer's own rejection texts and member lookup.
#include "commands/command_args.h"

#include "commands/messages.h"

namespace kovra {

// Rejection texts are joined from the fixed fragments in messages.h, which carry the spaces around
// command and key. Member lookup hands out pointers into the caller's JSON, so they last only as
// long as that value.
std::string missing_argument_text(std::string_view command, std::string_view key) {
  std::string text(messages::kCommandPrefix);
  text.append(command).append(messages::kMissingArgument).append(key);
  return text;
}

std::string bad_argument_text(std::string_view command, std::string_view key,
                              std::string_view reader_message) {
  std::string text(messages::kCommandPrefix);
  text.append(command)
      .append(messages::kBadArgument)
      .append(key)
      .append(messages::kBadArgumentReason)
      .append(reader_message);
  return text;
}

std::string unknown_command_text(std::string_view command) {
  std::string text(messages::kUnknownCommand);
  text.append(command);
  return text;
}

const Json* CommandArgs::member(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  auto found = object_.find(key);
  // A member holding JSON null still gives a non-null pointer; `required` and `optional` test for
  // it themselves.
  return found == object_.end() ? nullptr : &*found;
}

}  // namespace kovra
