// kovra-test-host: the page and the real command layer served to a browser on 127.0.0.1, for the
// browser tests. Never shipped.
//
//   kovra-test-host [--data DIR] [--port N]
//
// Prints "listening http://127.0.0.1:PORT/TOKEN/" once it serves (TOKEN random per run). The
// data folder is DIR, or a fresh temporary folder removed at exit; logs go to its "logs". Start-up
// loads the settings and the word list as the application does, and the named-entity model from
// the resource folder (KOVRA_RESOURCE_DIR, else the program's folder) or the development folder.
// Runs until SIGTERM or SIGINT, or until its standard input closes (so it ends with the process
// that started it).
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "app/app_state.h"
#include "app/folders.h"
#include "app/log.h"
#include "app/model_loading.h"
#include "app/startup.h"
#include "app/version.h"
#include "bridge/command_bridge.h"
#include "event_log.h"
#include "scripted_services.h"
#include "test_host_server.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::optional<fs::path> data_dir;
  int port = 0;
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      options.data_dir = fs::path(argv[++i]);
    } else if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return std::nullopt;
      options.port = static_cast<int>(port);
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// A fresh folder under the system's temporary folder, or none.
std::optional<fs::path> make_temporary_folder() {
  std::string pattern = (fs::temp_directory_path() / "kovra-test-host-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return fs::path(pattern);
}

std::string random_token() {
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::array<char, bytes.size() * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return std::string(hex.data());
}

// Blocks until one of `signal_fd`'s signals arrives or standard input reaches its end.
void wait_for_stop(int signal_fd) {
  std::array<pollfd, 2> watched{{{signal_fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
  while (true) {
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) return;
    if (watched[1].revents != 0) {
      std::array<char, 4096> discard{};
      if (read(STDIN_FILENO, discard.data(), discard.size()) <= 0) return;
    }
  }
}

// Runs the host on `data_dir` until it is asked to stop; answers the exit code.
int serve(const Options& options, const fs::path& data_dir, int signal_fd) {
  const fs::path log_dir = data_dir / std::string(kovra::kLogFolderName);
  std::error_code error;
  fs::create_directories(log_dir, error);
  // The commands, the start-up steps and everything else resolve the folders from these.
  setenv(std::string(kovra::kDataDirVariable).c_str(), data_dir.c_str(), 1);
  setenv(std::string(kovra::kLogDirVariable).c_str(), log_dir.c_str(), 1);
  const kovra::Environment environment = kovra::process_environment;
  // The log file, as the application's start-up opens it (the log buttons show it).
  kovra::init_logging(log_dir);

  kovra::AppState state(kovra::startup_engine());
  kovra::load_user_settings(state, environment);
  kovra::load_word_list(state, environment);
  kovra::EventLog event_log;
  kovra::ScriptedPlatform platform{
      {}, {}, {}, {}, kovra::RecordingEvents([&event_log](const kovra::EmittedEvent& event) {
        event_log.append(event);
      })};
  kovra::CommandBridge bridge(kovra::CommandContext{state, platform.services(),
                                                    std::string(kovra::kAppVersion), environment});
  // The models load beside the server as they do beside the window; the page learns the outcome
  // from the status command and the model-status event.
  std::thread models([&] {
    const std::optional<std::filesystem::path> resources =
        kovra::app_resource_dir(environment, kovra::current_executable());
    kovra::load_models(state, platform.events, kovra::model_folder(resources),
                       kovra::ocr_model_dir(resources));
  });
  const std::string token = random_token();
  kovra::TestHostServer server(platform, bridge, event_log, token);
  const std::optional<int> port = server.bind(options.port);
  if (!port) {
    std::cerr << "kovra-test-host: cannot listen on 127.0.0.1:" << options.port << '\n';
    models.join();
    return 1;
  }
  std::cout << "listening http://127.0.0.1:" << *port << "/" << token << "/" << std::endl;

  std::thread watcher([&] {
    wait_for_stop(signal_fd);
    event_log.close();
    server.stop();
  });
  server.run();
  watcher.join();
  models.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    std::cerr << "usage: kovra-test-host [--data DIR] [--port N]\n";
    return 2;
  }
  if (sodium_init() < 0) {
    std::cerr << "kovra-test-host: libsodium does not start\n";
    return 1;
  }
  // Stop signals are taken through a descriptor, in every thread started from here on.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  const int signal_fd = signalfd(-1, &stop_signals, SFD_CLOEXEC);
  if (signal_fd < 0) {
    std::cerr << "kovra-test-host: signalfd failed\n";
    return 1;
  }

  const std::optional<fs::path> temporary =
      options->data_dir ? std::nullopt : make_temporary_folder();
  if (!options->data_dir && !temporary) {
    std::cerr << "kovra-test-host: cannot create a temporary data folder\n";
    return 1;
  }
  const fs::path data_dir = options->data_dir ? fs::absolute(*options->data_dir) : *temporary;
  const int code = serve(*options, data_dir, signal_fd);
  if (temporary) {
    std::error_code error;
    fs::remove_all(*temporary, error);
  }
  close(signal_fd);
  return code;
}
