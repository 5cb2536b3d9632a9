// What the command tests share: a real application state, scripted platform services and an
// environment whose data and log folders lie in a fresh temporary folder, with a helper that runs
// one command through the real command table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "commands/command_context.h"
#include "commands/command_table.h"
#include "commands/dispatcher.h"
#include "kovra/json_record.h"
#include "scripted_services.h"
#include "support/temp_folder.h"

namespace kovra::testing_support {

// The version the test contexts report.
inline constexpr std::string_view kTestVersion = "9.8.7-test";

class CommandTest : public ::testing::Test {
 protected:
  // Runs command `name` with the argument object `args` (JSON text) on this thread.
  CommandResult call(std::string_view name, std::string_view args = "{}") {
    const Command* command = find_command(name);
    if (command == nullptr) {
      ADD_FAILURE() << "no command " << name;
      return std::unexpected("no command");
    }
    return run_command(*command, context_, Json::parse(args));
  }

  // As `call`, for a command expected to succeed: its answer as compact JSON text.
  std::string answer(std::string_view name, std::string_view args = "{}") {
    CommandResult result = call(name, args);
    if (!result) {
      ADD_FAILURE() << name << " " << args << " failed: " << result.error();
      return "<error>";
    }
    return write_compact(*result);
  }

  // As `call`, for a command expected to fail: its error text.
  std::string error(std::string_view name, std::string_view args = "{}") {
    CommandResult result = call(name, args);
    if (result) {
      ADD_FAILURE() << name << " " << args << " answered " << write_compact(*result);
      return "<ok>";
    }
    return result.error();
  }

  // Makes the data folder unresolvable (no variable answers).
  void forget_folders() { have_folders_ = false; }

  TempFolder temp_{"kovra-commands"};
  std::filesystem::path data_dir_ = temp_.path() / "data";
  std::filesystem::path log_dir_ = temp_.path() / "logs";
  bool have_folders_ = true;
  AppState state_;
  ScriptedPlatform platform_;
  CommandContext context_{state_, platform_.services(), std::string(kTestVersion),
                          [this](std::string_view name) -> std::optional<std::string> {
                            if (!have_folders_) return std::nullopt;
                            if (name == kDataDirVariable) return data_dir_.string();
                            if (name == kLogDirVariable) return log_dir_.string();
                            return std::nullopt;
                          }};
};

}  // namespace kovra::testing_support
