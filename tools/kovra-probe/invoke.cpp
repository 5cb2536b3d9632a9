// kovra-probe invoke: runs one command, or a chain of them, through the real command bridge, the
// way the page calls them. One application state and one set of scripted platform services serve
// the whole chain, so the session carries over from one command to the next; dialogs answer from
// the `--answer` list in order (a dialog with no answer left is cancelled).
//
// Before the first command the probe runs the application's start-up steps (`setup_app`) on the
// data folder (`--data DIR`, else a fresh temporary folder removed at exit; the log folder is
// DIR/logs): the log and the error queue with its crash hook, the scheduled upload of queued
// reports, the start line, settings.json and dict.txt. The engine is the one the application
// starts with, with the models start-up loads (the character-recognition models from the
// development folder when no resource folder holds them); the commands run once the model-loading
// thread has made its attempts. The named-entity model is also loaded with `--models DIR`.
//
// Each answer is printed as compact JSON on a line of its own; the first failing command prints
// "error: " and its text and ends the run with exit status 1.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/folders.h"
#include "app/startup.h"
#include "app/version.h"
#include "bridge/command_bridge.h"
#include "kovra/json_record.h"
#include "probe.h"
#include "scripted_services.h"

namespace kovra {
namespace {

struct Call {
  std::string name;
  std::string args_json;
};

struct InvokeOptions {
  std::vector<Call> calls;
  std::optional<std::filesystem::path> data;
  std::optional<std::filesystem::path> models;
  std::vector<DialogAnswer> answers;
};

// `kovra-probe invoke COMMAND JSON [options]`; none on a usage error.
std::optional<InvokeOptions> parse_invoke(int argc, char** argv) {
  if (argc < 4) return std::nullopt;
  InvokeOptions options;
  options.calls.push_back({argv[2], argv[3]});
  for (int i = 4; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--data" && has_value) {
      options.data = argv[++i];
    } else if (arg == "--models" && has_value) {
      options.models = argv[++i];
    } else if (arg == "--answer" && has_value) {
      const std::string_view answer = argv[++i];
      options.answers.push_back(answer == "cancel" ? DialogAnswer::cancel()
                                                   : DialogAnswer::choose(std::string(answer)));
    } else if (arg == "--then" && i + 2 < argc) {
      options.calls.push_back({argv[i + 1], argv[i + 2]});
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// A fresh folder under the system's temporary directory, removed with its content at the end.
class TemporaryDataFolder {
 public:
  TemporaryDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovra-probe-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryDataFolder() {
    std::error_code ignored;
    if (path_) std::filesystem::remove_all(*path_, ignored);
  }
  TemporaryDataFolder(const TemporaryDataFolder&) = delete;
  TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;

  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  std::optional<std::filesystem::path> path_;
};

// The process environment with the data folder set to `data` and the log folder to `data`/logs.
Environment probe_environment(const std::filesystem::path& data) {
  return [data](std::string_view name) -> std::optional<std::string> {
    if (name == kDataDirVariable) return data.string();
    if (name == kLogDirVariable) return (data / kLogFolderName).string();
    return process_environment(name);
  };
}

// Waits until the model-loading thread of start-up has made both its attempts (each model is in
// the engine or its failure logged), so that commands find the models the application would
// find and the process never ends under the thread's feet.
void wait_for_model_attempts(const AppState& state) {
  while (!state.models_attempted) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Runs the calls in order, each after the previous one answered.
int run_calls(const InvokeOptions& options, const Environment& env) {
  // Start-up leaves the model-loading thread running detached, so the state and the event sink
  // it uses live until the process ends.
  static AppState& state = *new AppState(startup_engine());
  static ScriptedPlatform& platform = *new ScriptedPlatform();
  const std::unique_ptr<ReportUploadScheduler> uploads =
      setup_app(state, std::span<const std::string>(), platform.events, env);
  wait_for_model_attempts(state);
  if (options.models) {
    Locked<Engine> engine = state.lock_engine();
    load_model(*engine, *options.models);
    if (engine->ner) state.model_ready = true;
  }

  for (const DialogAnswer& answer : options.answers) platform.dialogs.push(answer);
  CommandBridge bridge(CommandContext{state, platform.services(), std::string(kAppVersion), env});

  for (const Call& call : options.calls) {
    std::promise<CommandResult> promise;
    std::future<CommandResult> answered = promise.get_future();
    bridge.invoke(call.name, call.args_json,
                  [&promise](CommandResult result) { promise.set_value(std::move(result)); });
    const CommandResult result = answered.get();
    if (!result) {
      std::cout << "error: " << result.error() << std::endl;
      return 1;
    }
    std::cout << write_compact(*result) << std::endl;
  }
  return 0;
}

}  // namespace

int run_invoke(int argc, char** argv) {
  const std::optional<InvokeOptions> options = parse_invoke(argc, argv);
  if (!options) return usage();
  TemporaryDataFolder temporary;  // unused when --data names a folder
  const std::optional<std::filesystem::path> data =
      options->data ? options->data : temporary.path();
  if (!data) {
    std::cerr << "kovra-probe: cannot create a temporary data folder\n";
    return 2;
  }
  return run_calls(*options, probe_environment(*data));
}

}  // namespace kovra
