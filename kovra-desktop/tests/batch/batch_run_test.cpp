// The batch worker on real files: names of the copies (numbered, never over anything), outputs
// beside the source or under an output folder, the events of a run, cancellation, files that fail
// or throw, and sources that stay byte for byte as they were.
#include "app/batch_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/messages.h"
#include "kovra/document_loading.h"
#include "kovra/files.h"
#include "kovra/pdf_library.h"
#include "scripted_services.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// One name and one phone number, so a masked copy counts two spans. The tests search the copies
// for this very number; changing it here means changing those searches as well.
constexpr std::string_view kText = "联系人张三，手机13812345678";

// Each test writes its sources below temp_, calls run() and reads the result back through events()
// or outcomes(). The recorder sits behind a pointer so that a test with several cases can start
// each one with an empty list, or put in a recorder that reacts to events.
class BatchRunTest : public ::testing::Test {
 protected:
  fs::path make(const std::string& rel, std::string_view text = kText) {
    const fs::path path = temp_.path() / rel;
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(write_file_atomically(path, text)) << rel;
    return path;
  }

  // An unreadable file yields a marker text instead of stopping the test, so the comparison that
  // follows fails and shows it.
  std::string read(const fs::path& path) {
    Result<std::string> bytes = read_file(path);
    return bytes ? *bytes : "<unreadable>";
  }

  // Every regular file below the test folder with its content.
  std::map<std::string, std::string> snapshot() {
    // The keys are relative paths, the same form outcomes() uses, so an expected outcome can be
    // looked up here directly. Folders are not recorded.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
      if (entry.is_regular_file()) {
        files[entry.path().lexically_relative(temp_.path()).string()] = read(entry.path());
      }
    }
    return files;
  }

  BatchDoneEvent run(const std::vector<BatchJob>& jobs, std::optional<std::string> out_dir = {},
                     const BatchFileStep& step = batch_process_file) {
    // The flag is set by whoever starts a run, not by run_batch, which has cleared it by the time
    // it returns.
    state_.batch_running = true;
    return run_batch(state_, *events_, jobs, out_dir, step);
  }

  // The events of the run as parsed JSON, with their names.
  std::vector<std::pair<std::string, Json>> events() {
    std::vector<std::pair<std::string, Json>> out;
    for (const EmittedEvent& e : events_->events()) {
      out.emplace_back(e.name, Json::parse(e.payload_json));
    }
    return out;
  }

  // The "out" of each finished file, relative to the test folder ("error: TEXT" for a failure).
  std::vector<std::string> outcomes() {
    std::vector<std::string> out;
    for (const auto& [name, payload] : events()) {
      // The summary event and the "running" events drop out here, which leaves one entry per
      // finished file in the order of the run.
      if (name != kBatchItemEvent) continue;
      if (payload["status"] == "done") {
        out.push_back(
            fs::path(payload["out"].get<std::string>()).lexically_relative(temp_.path()).string());
      } else if (payload["status"] == "error") {
        out.push_back("error: " + payload["message"].get<std::string>());
      }
    }
    return out;
  }

  TempFolder temp_{"kovra-batch-run"};
  AppState state_;
  std::unique_ptr<RecordingEvents> events_ = std::make_unique<RecordingEvents>();
};

TEST_F(BatchRunTest, CopiesGetNumberedNamesAndNothingIsOverwritten) {
  struct Case {
    const char* label;
    std::vector<std::string> existing;  // files there before the run (relative)
    std::vector<BatchJob> jobs;         // paths relative to the test folder
    std::optional<std::string> out;     // output folder relative to the test folder
    std::vector<std::string> expected;  // outcomes in order
  };
  // Numbering starts at 2 behind the mark and takes the first free name. A source that already
  // carries the mark keeps a single one, so its copy wants the source's own name: free in another
  // folder, taken beside the source, where it becomes 合同（脱敏）2.txt.
  const Case cases[] = {
      {"beside the source", {}, {{"a/合同.txt", ""}}, {}, {"a/合同（脱敏）.txt"}},
      {"an earlier copy beside the source",
       {"a/合同（脱敏）.txt"},
       {{"a/合同.txt", ""}},
       {},
       {"a/合同（脱敏）2.txt"}},
      {"two earlier copies",
       {"a/合同（脱敏）.txt", "a/合同（脱敏）2.txt"},
       {{"a/合同.txt", ""}},
       {},
       {"a/合同（脱敏）3.txt"}},
      {"a folder in the way counts as taken",
       {"a/合同（脱敏）.txt/x"},
       {{"a/合同.txt", ""}},
       {},
       {"a/合同（脱敏）2.txt"}},
      {"one output folder, two sources of one name",
       {},
       {{"a/合同.txt", ""}, {"b/合同.txt", ""}},
       "out",
       {"out/合同（脱敏）.txt", "out/合同（脱敏）2.txt"}},
      {"the same source twice",
       {},
       {{"a/合同.txt", ""}, {"a/合同.txt", ""}},
       {},
       {"a/合同（脱敏）.txt", "a/合同（脱敏）2.txt"}},
      {"relative folders repeat the tree",
       {},
       {{"a/合同.txt", "资料/a"}, {"b/合同.txt", "资料/b"}},
       "out",
       {"out/资料/a/合同（脱敏）.txt", "out/资料/b/合同（脱敏）.txt"}},
      {"an earlier mark is not doubled",
       {},
       {{"a/合同（脱敏）.txt", ""}},
       "out",
       {"out/合同（脱敏）.txt"}},
      {"an output of the same name as the source beside it",
       {},
       {{"a/合同（脱敏）.txt", ""}},
       {},
       {"a/合同（脱敏）2.txt"}},
      {"a relative folder cannot climb out",
       {},
       {{"a/合同.txt", "../逃出"}, {"a/合同.txt", "/tmp"}, {"a/合同.txt", "x/../../逃出"}},
       "out",
       {"error: " + std::string(messages::kBatchFolderOutside),
        "error: " + std::string(messages::kBatchFolderOutside),
        "error: " + std::string(messages::kBatchFolderOutside)}},
      {"an output folder that cannot be made",
       {"out"},  // a file where the folder should be
       {{"a/合同.txt", "x"}},
       "out",
       {"error: " + std::string(messages::kBatchFolderFailedPrefix) + "Not a directory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // All cases share one test folder. A copy left from the case before would count as taken and
    // shift the numbers this case expects.
    fs::remove_all(temp_.path() / "a");
    fs::remove_all(temp_.path() / "b");
    fs::remove_all(temp_.path() / "out");
    make("a/合同.txt");
    make("b/合同.txt", "李四 13912345678");
    for (const std::string& rel : c.existing) make(rel, "早先的文件");
    std::vector<BatchJob> jobs;
    // The job is copied because its relative path is turned into an absolute one, while the table
    // stays constant.
    for (BatchJob job : c.jobs) {
      // Creates sources other than the two standard ones, such as a/合同（脱敏）.txt, with the usual
      // text.
      if (!fs::exists(temp_.path() / job.path)) make(job.path);
      job.path = (temp_.path() / job.path).string();
      jobs.push_back(job);
    }
    // Taken once all inputs exist and before the run, so every later difference comes from the run
    // itself.
    const std::map<std::string, std::string> before = snapshot();
    events_ = std::make_unique<RecordingEvents>();
    run(jobs, c.out ? std::optional<std::string>((temp_.path() / *c.out).string()) : std::nullopt);
    EXPECT_EQ(outcomes(), c.expected);
    // Every file that was there is unchanged; the only new files are the copies.
    const std::map<std::string, std::string> after = snapshot();
    // This covers the sources as well as the earlier files that stand in the way of a copy.
    for (const auto& [rel, bytes] : before) {
      ASSERT_TRUE(after.contains(rel)) << rel;
      EXPECT_EQ(after.at(rel), bytes) << rel;
    }
    std::size_t copies = 0;
    for (const std::string& outcome : c.expected) {
      if (outcome.starts_with("error: ")) continue;
      ++copies;
      // A missing copy becomes empty text, which then fails the placeholder search below instead
      // of throwing from at().
      const std::string copy = after.contains(outcome) ? after.at(outcome) : "";
      EXPECT_EQ(copy.find("13812345678"), std::string::npos) << outcome << ": " << copy;
      // The closing bracket is left out, so a placeholder with something after the kind matches
      // too. For b/合同.txt, whose number is 13912345678, this search is the one that shows the
      // masking.
      EXPECT_NE(copy.find("[手机号"), std::string::npos) << outcome << ": " << copy;
    }
    // An equal count rules out files nobody asked for, such as a leftover temporary file or a
    // partial copy after a failure.
    EXPECT_EQ(after.size(), before.size() + copies);
  }
}

TEST_F(BatchRunTest, ARunReportsEachFileAndASummary) {
  const fs::path good = make("好.txt");
  const fs::path broken = make("坏.docx", "PK not a package");
  const fs::path empty = make("空.txt", "");
  const std::vector<BatchJob> jobs = {{good.string(), ""},
                                      {broken.string(), ""},
                                      {(temp_.path() / "没有.txt").string(), ""},
                                      {empty.string(), ""}};
  // An empty output folder means the same as none: the copy lands beside its source and the
  // summary reports out_dir as null.
  const BatchDoneEvent done = run(jobs, "");
  EXPECT_EQ(done.done, 2u);
  EXPECT_EQ(done.failed, 2u);
  EXPECT_FALSE(done.cancelled);
  EXPECT_EQ(done.total_spans, 2u);

  const std::vector<std::pair<std::string, Json>> seen = events();
  // Four files give two events each, "running" and then the result, and the summary makes nine.
  // File i therefore has its result at index 2i + 1: the broken document at 3, the missing file at
  // 5, the empty one at 7.
  ASSERT_EQ(seen.size(), 9u);
  const std::string out = (temp_.path() / "好（脱敏）.txt").string();
  // Whole payloads are compared, so adding, renaming or dropping a field fails here. The count of
  // 2 is the sum of the two kinds.
  const Json expected[] = {
      Json::parse(R"({"index":0,"status":"running","count":0,"out":null,"message":null,)"
                  R"("page":null,"kinds":[]})"),
      Json{{"index", 0},
           {"status", "done"},
           {"count", 2},
           {"out", out},
           {"message", nullptr},
           {"page", nullptr},
           {"kinds", Json::parse(R"([["人名",1],["手机号",1]])")}},
  };
  EXPECT_EQ(seen[0].second, expected[0]);
  EXPECT_EQ(seen[1].second, expected[1]);
  EXPECT_EQ(seen[3].second["status"], "error");
  EXPECT_EQ(seen[3].second["index"], 1);
  // The wording comes from the reader of the document, so only its presence is required.
  EXPECT_FALSE(seen[3].second["message"].get<std::string>().empty());
  EXPECT_EQ(seen[5].second["status"], "error");
  // An empty file is a success with nothing to mask, not a failure.
  EXPECT_EQ(seen[7].second["status"], "done");
  EXPECT_EQ(seen[7].second["count"], 0);
  EXPECT_EQ(seen[8].first, kBatchDoneEvent);
  EXPECT_EQ(seen[8].second, Json::parse(R"({"done":2,"failed":2,"cancelled":false,)"
                                        R"("total_spans":2,"out_dir":null})"));
  EXPECT_FALSE(state_.batch_running.load());
  // The placeholders joined the session: the copy restores.
  Locked<MaskSession> session = state_.lock_session();
  // The session is shared by the whole run, and restoring needs its entries. The text must come
  // back exactly, not just contain the name and number.
  EXPECT_EQ(restore_text(read(out), *session), kText);
}

TEST_F(BatchRunTest, AFileThatThrowsFailsAloneAndLeavesTheStateUsable) {
  const std::vector<BatchJob> jobs = {
      {make("一.txt").string(), ""}, {make("二.txt").string(), ""}, {make("三.txt").string(), ""}};
  const BatchFileStep throwing_second =
      [](AppState& state, EventSink& events, std::uint64_t index, const BatchJob& job,
         const std::optional<fs::path>& out_dir,
         BatchUsedNames& used) -> std::expected<BatchItemEvent, std::string> {
    if (index == 1) {
      // The lock is still held when the exception leaves the step, so unwinding has to release it
      // before the third file can be processed.
      Locked<Engine> engine = state.lock_engine();
      throw std::runtime_error("reader fault");
    }
    return batch_process_file(state, events, index, job, out_dir, used);
  };
  const BatchDoneEvent done = run(jobs, {}, throwing_second);
  EXPECT_EQ(done.done, 2u);
  EXPECT_EQ(done.failed, 1u);
  // The text of the exception does not reach the page: the event carries the fixed message for an
  // unreadable file instead of "reader fault".
  const std::vector<std::string> expected = {
      "一（脱敏）.txt", "error: " + std::string(messages::kBatchFileUnreadable), "三（脱敏）.txt"};
  EXPECT_EQ(outcomes(), expected);
  EXPECT_FALSE(fs::exists(temp_.path() / "二（脱敏）.txt"));
  // Both locks can be taken again, in order.
  EngineAndSession both = state_.lock_engine_and_session();
  // The entries come from the first and third file, so the failure in between did not cost the
  // session its contents.
  EXPECT_GT(both.session->entries.size(), 0u);
}

TEST_F(BatchRunTest, CancelStopsBeforeTheNextFile) {
  struct Case {
    const char* label;
    std::optional<std::uint64_t> cancel_at;  // cancel when this index starts; none: before all
    std::vector<std::string> expected;
    bool cancelled;
  };
  // The request is looked at only between files. Cancelling at index 1 still finishes that file,
  // giving two copies, and cancelling at index 3 finds no next file, so the run counts as complete
  // and not cancelled.
  const Case cases[] = {
      {"before the first file", std::nullopt, {}, true},
      {"during the second of four", 1, {"1（脱敏）.txt", "2（脱敏）.txt"}, true},
      {"during the last file",
       3,
       {"1（脱敏）.txt", "2（脱敏）.txt", "3（脱敏）.txt", "4（脱敏）.txt"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Copies from the case before would otherwise push this case's names on to a number.
    for (const auto& entry : fs::directory_iterator(temp_.path())) fs::remove_all(entry.path());
    std::vector<BatchJob> jobs;
    for (int i = 1; i <= 4; ++i) jobs.push_back({make(std::to_string(i) + ".txt").string(), ""});
    // state_ outlives the case, so the flag is written both ways: true for cancelling up front,
    // false to clear what the previous case set. A request made before the run has to be honoured,
    // so run_batch must not reset it at its start.
    state_.cancel_requested = !c.cancel_at;
    // The recorder calls this while the event is being emitted. Since "running" goes out before
    // the file is processed, the request arrives while that file is in work.
    events_ = std::make_unique<RecordingEvents>([&](const EmittedEvent& e) {
      if (!c.cancel_at || e.name != kBatchItemEvent) return;
      const Json payload = Json::parse(e.payload_json);
      if (payload["status"] == "running" && payload["index"] == *c.cancel_at) {
        state_.cancel_requested = true;
      }
    });
    const BatchDoneEvent done = run(jobs);
    EXPECT_EQ(outcomes(), c.expected);
    EXPECT_EQ(done.cancelled, c.cancelled);
    EXPECT_EQ(done.done, c.expected.size());
    // No "running" for a file that was not started.
    std::size_t running = 0;
    for (const auto& [name, payload] : events())
      running += payload.value("status", "") == "running";
    // The summary has no status, hence the default in value(). Equal numbers mean that each
    // started file also finished.
    EXPECT_EQ(running, c.expected.size());
  }
}

TEST_F(BatchRunTest, AScanBeforeRecognitionIsReadyFailsWithItsOwnTextAndTheRunGoesOn) {
  set_pdfium_folder(pdfium_development_folder());
  // Without the library the scan would fail for another reason than the one tested here.
  if (!pdfium_available()) GTEST_SKIP() << "no PDF library in " << pdfium_library_folder();
  // One page without any text: a scan.
  const fs::path scan = make("扫描.pdf",
                             "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                             "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
                             "trailer<</Root 1 0 R>>\n%%EOF\n");
  // The scan comes first, so the text file behind it shows that the run carries on after the
  // failure.
  const BatchDoneEvent done = run({{scan.string(), ""}, {make("后.txt").string(), ""}});
  const std::vector<std::string> expected = {"error: " + std::string(messages::kBatchOcrNotReady),
                                             "后（脱敏）.txt"};
  EXPECT_EQ(outcomes(), expected);
  EXPECT_EQ(done.failed, 1u);
}

TEST_F(BatchRunTest, AWordDocumentIsWrittenAsWord) {
  TempFolder generated("kovra-batch-docs");
  // KOVRA_ENGINE_FIXTURES has to be a string literal, as it is joined with its neighbours at
  // compile time. The single quotes keep paths with blanks in one piece for the shell.
  const std::string command = "/usr/bin/python3 '" KOVRA_ENGINE_FIXTURES
                              "/document/fixtures/make_documents.py' '" +
                              generated.path().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0)
      << command << " failed: it needs python3-docx and python3-openpyxl (scripts/setup)";
  const fs::path source = temp_.path() / "合同.docx";
  fs::copy_file(generated.path() / "contract.docx", source);
  const std::string before = read(source);
  const BatchDoneEvent done = run({{source.string(), ""}});
  // On failure the last event is printed, which is the summary. Stopping here also avoids loading
  // a copy that was never written.
  ASSERT_EQ(done.done, 1u) << events_->events().back().payload_json;
  EXPECT_EQ(read(source), before);
  // A .docx is a compressed package, so searching its raw bytes for the number would prove
  // nothing. Loading it shows that the copy is a readable Word file and gives the text to search.
  Result<Document> copy = load_document_plain(temp_.path() / "合同（脱敏）.docx");
  ASSERT_TRUE(copy) << copy.error().display();
  EXPECT_EQ(copy->kind, FileKind::Word);
  EXPECT_EQ(copy->text.find("13812345678"), std::string::npos);
}

}  // namespace
}  // namespace kovra
