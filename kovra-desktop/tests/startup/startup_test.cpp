// Start-up steps: the start line, the pending file from the command line, the settings and word
// list, the upload schedule and the model thread, on real files in a temporary folder.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/error_queue.h"
#include "app/log.h"
#include "app/model_loading.h"
#include "kovra/files.h"
#include "kovra/pdf_library.h"
#include "scripted_services.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

Environment table(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

void put(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Startup, StartLineNamesVersionSystemAndArchitecture) {
  EXPECT_EQ(start_line("0.9.2"), "启动 拓岚护卷 v0.9.2 linux x86_64");
}

TEST(Startup, PendingFileIsTheFirstArgumentNamingAnExistingFile) {
  TempFolder temp;
  const fs::path first = temp.path() / "第一.docx";
  const fs::path second = temp.path() / "second.txt";
  put(first, "x");
  put(second, "y");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"no argument", {}, std::nullopt},
      {"folder, missing file, two files",
       {temp.path().string(), (temp.path() / "missing.pdf").string(), first.string(),
        second.string()},
       first},
      {"empty argument and folder only", {"", temp.path().string()}, std::nullopt},
      {"option-like text before a file", {"--flag", second.string()}, second},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pending_file_argument(c.arguments), c.expected) << c.what;
  }
}

TEST(Startup, WordListIsLoadedOnlyFromValidUtf8) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::string dict_text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"two entries",
       "张三丰\n拓岚科技,公司名\n",
       "张三丰\n拓岚科技,公司名\n",
       {"张三丰", "拓岚科技"}},
      {"byte-order mark", "\xEF\xBB\xBF张三丰\n李四", "张三丰\n李四", {"张三丰", "李四"}},
      {"not UTF-8", std::string("\xff\xfe张三"), "", {}},
      {"GBK", std::string("\xd5\xc5\xc8\xfd\n"), "", {}},
      {"no file", std::nullopt, "", {}},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    if (c.file) put(temp.path() / "dict.txt", *c.file);
    AppState state;
    load_word_list(state, table({{"KOVRA_DATA_DIR", temp.path().string()}}));
    std::vector<std::string> words;
    for (const auto& [word, kind] : state.lock_engine()->dictionary.words) words.push_back(word);
    EXPECT_EQ(words, c.words) << c.what;
    EXPECT_EQ(*state.lock_dict_text(), c.dict_text) << c.what;
    // A refused file stays as it was; the next save keeps it as a backup.
    if (c.file) {
      EXPECT_EQ(read_file(temp.path() / "dict.txt").value_or("<gone>"), *c.file) << c.what;
    }
  }
}

TEST(Startup, AutomaticReportsFollowTheSettingsFile) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    bool allowed;
  };
  const Case cases[] = {
      {"no settings file", std::nullopt, true},
      {"switched off", R"({"auto_update":true,"auto_report":false})", false},
      {"switched on", R"({"auto_update":true,"auto_report":true})", true},
      {"unusable file", "{not json", false},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    if (c.file) put(temp.path() / "settings.json", *c.file);
    EXPECT_EQ(auto_report_allowed(table({{"KOVRA_DATA_DIR", temp.path().string()}})), c.allowed)
        << c.what;
  }
}

TEST(Startup, UploadSchedulerRunsPassesUntilDestroyed) {
  std::atomic<int> passes{0};
  auto started = std::chrono::steady_clock::now();
  {
    ReportUploadScheduler scheduler([&] { ++passes; }, std::chrono::milliseconds(1),
                                    std::chrono::milliseconds(1));
    while (passes < 3 && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  EXPECT_GE(passes.load(), 3);
  int after = passes.load();
  {
    // A long first delay does not hold up the destructor.
    ReportUploadScheduler idle([&] { ++passes; }, std::chrono::hours(1), std::chrono::hours(1));
  }
  EXPECT_EQ(passes.load(), after);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// Waits (at most 5 s) until `events` has seen `name`; answers the events seen then.
std::vector<EmittedEvent> wait_for_event(const RecordingEvents& events, std::string_view name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<EmittedEvent> seen = events.events();
    for (const EmittedEvent& event : seen) {
      if (event.name == name) return seen;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return events.events();
}

// Waits (at most a minute) until the model-loading thread has made both its attempts.
bool wait_for_model_attempts(const AppState& state) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!state.models_attempted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return state.models_attempted;
}

// The whole sequence once per process (the log and the error queue are set once). The resource
// folder's model file is no model: the model thread reports the failure everywhere it should.
TEST(Startup, PdfLibraryIsTakenFromTheFirstResourceFolderHoldingIt) {
  struct Case {
    const char* what;
    std::vector<std::string> holding;     // folders under the resource folder with the library
    std::optional<std::string> expected;  // none: the development folder
  };
  const Case cases[] = {
      {"Frameworks and lib", {"../Frameworks", "lib", "."}, "../Frameworks"},
      {"lib and the folder itself", {"lib", "."}, "lib"},
      {"the folder itself", {"."}, "."},
      {"nowhere", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    const fs::path resources = temp.path() / "app" / "resources";
    fs::create_directories(resources);
    for (const std::string& folder : c.holding) put(resources / folder / kPdfiumFileName, "x");
    const fs::path chosen = choose_pdfium_folder(resources);
    const fs::path expected = c.expected ? resources / *c.expected : pdfium_development_folder();
    EXPECT_EQ(fs::weakly_canonical(chosen), fs::weakly_canonical(expected)) << c.what;
  }
  EXPECT_EQ(choose_pdfium_folder(std::nullopt), pdfium_development_folder());
}

TEST(Startup, SetupLogsTheStartLineAndLoadsTheUserFiles) {
  TempFolder temp;
  const fs::path data = temp.path() / "data";
  const fs::path logs = temp.path() / "logs";
  const fs::path resources = temp.path() / "resources";
  put(data / "settings.json", R"({"auto_update":true,"strict":true,"style":"Stars"})");
  put(data / "dict.txt", "拓岚护卷\n");
  put(resources / "models" / "model.int8.onnx", "no model");
  const fs::path opened = temp.path() / "合同.docx";
  put(opened, "x");
  const std::vector<std::string> arguments{(temp.path() / "nothing").string(), opened.string()};

  AppState state;
  RecordingEvents events;
  auto uploads = setup_app(state, arguments, events,
                           table({{"KOVRA_DATA_DIR", data.string()},
                                  {"KOVRA_LOG_DIR", logs.string()},
                                  {"KOVRA_RESOURCE_DIR", resources.string()}}));
  ASSERT_NE(uploads, nullptr);

  EXPECT_EQ(log_file_path(), logs / "kovra.log");
  std::string log = read_file(logs / "kovra.log").value_or("");
  EXPECT_NE(log.find(" 启动 拓岚护卷 v0.9.2 linux x86_64\n"), std::string::npos) << log;
  // No library among the resources: the development copy that set-up fetched is loaded.
  EXPECT_NE(log.find(" PDF 组件已加载\n"), std::string::npos) << log;
  EXPECT_EQ(pdfium_library_folder(), pdfium_development_folder());
  EXPECT_TRUE(state.strict.load());
  EXPECT_EQ(state.lock_session()->style, Style::Stars);
  EXPECT_EQ(*state.lock_dict_text(), "拓岚护卷\n");
  EXPECT_EQ(*state.lock_pending_file(), opened);

  // The model thread: one model-status event once the attempt has ended, the error kept without
  // a prefix, logged with the folder and queued without it; no model in the engine. Then the
  // recognition models of the development folder (the resources hold none) are loaded.
  const std::vector<EmittedEvent> seen = wait_for_event(events, kModelStatusEvent);
  ASSERT_TRUE(wait_for_model_attempts(state));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "model-status");
  EXPECT_EQ(seen[0].payload_json, "null");
  const std::optional<std::string> error = *state.lock_model_error();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("model.int8.onnx"), std::string::npos) << *error;
  EXPECT_EQ(error->rfind("识别模型加载失败", 0), std::string::npos) << *error;
  EXPECT_FALSE(state.model_ready.load());
  EXPECT_EQ(state.lock_engine()->ner, nullptr);
  log = read_file(logs / "kovra.log").value_or("");
  const std::string logged =
      "识别模型加载失败：" + *error + "（目录 " + (resources / "models").string() + "）\n";
  EXPECT_NE(log.find(logged), std::string::npos) << log;
  EXPECT_NE(log.find(" 文字识别模型已加载\n"), std::string::npos) << log;
  EXPECT_NE(state.lock_engine()->ocr, nullptr);
  ASSERT_NE(error_queue(), nullptr);
  const std::vector<QueuedError> queued = pending_errors(*error_queue());
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, "auto");
  EXPECT_EQ(queued[0].message.rfind("识别模型加载失败：", 0), 0u) << queued[0].message;
}

}  // namespace
}  // namespace kovra
