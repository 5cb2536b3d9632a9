// The automatic error-report queue: fingerprints, scrubbing, the queue file's exact form, merging,
// the 50-record cap, reading damaged files, removal after an upload and the crash hook.
#include "app/error_queue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/messages.h"
#include "kovra/files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {
namespace fs = std::filesystem;

using testing_support::TempFolder;

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied into a string before `apply` runs, because `setenv` may invalidate the
  // pointer that `getenv` returned.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    apply(value);
  }
  // A variable that was not set before is unset again, not left as an empty string.
  ~ScopedEnv() { apply(old_); }

 private:
  // Unset and empty are kept apart on purpose: the scrubber treats an empty HOME differently from
  // a missing one.
  void apply(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Borrowed, not copied, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Does not create the parent folder, so tests that write into the fixture's logs folder create it
// first. The stream closes on return, so the bytes can be read back at once.
void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// An unreadable file gives a marker text, so a comparison fails with a readable message instead of
// accessing an empty optional.
std::string read_bytes(const fs::path& file) { return read_file(file).value_or("<missing>"); }

// Texts that differ only in details share a hash: quoted parts, bracketed parts of up to 80
// characters and white space go, and a run of digits becomes a single 0, so 第12页 and 第 7 页 both
// become 第0页. What remains is cut to 120 characters. The kind is hashed too, not just put in
// front: the same text has different digits under auto and crash.
TEST(ErrorFingerprint, MatchesTheReferenceHashes) {
  struct Case {
    const char* kind;
    std::string text;
    const char* expected;
  } cases[] = {
      {"auto", "打开“报价单.xlsx”失败：第12页", "auto:8d9d10dfe9884305"},
      {"auto", "打开失败：第0页", "auto:8d9d10dfe9884305"},  // quote gone, digits as 0
      {"auto", "打开 「合同.docx」 失败：\t第 7 页", "auto:8d9d10dfe9884305"},
      {"crash", "打开“报价单.xlsx”失败：第12页", "crash:3daf2667913de72b"},
      {"auto", "", "auto:5dc77784260a7236"},
      {"auto", std::string(130, 'a'), "auto:0437b7afd724f77e"},  // cut to 120 characters
      {"auto", std::string(120, 'a') + std::string(10, 'b'), "auto:0437b7afd724f77e"},
      {"auto", "x (" + std::string(80, 'y') + ") z", "auto:536a17fa3fa425d0"},  // removed
      {"auto", "xz", "auto:536a17fa3fa425d0"},
      {"auto", "x (" + std::string(81, 'y') + ") z", "auto:f3a0591fcc643972"},  // too long: kept
      {"error", "模型加载失败 第 3 行\t出错", "error:4e775af2412b11de"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_fingerprint(c.kind, c.text), c.expected) << c.kind << " / " << c.text;
  }
}

// File names become [文件] but keep their extension, letter case included. Without a separator the
// whole run before the dot counts as the name, so 打开报价单.xlsx失败 loses its verb too. Digit runs are
// replaced from six digits on: 123456 becomes #, 12345 stays.
TEST(ScrubReportText, RemovesWhatIdentifiesTheUser) {
  // Pinned so that the home folder of the machine running the tests cannot change the results.
  ScopedEnv home("HOME", "/home/tester");
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {R"(C:\Users\user1\Documents\报价单.xlsx)", R"(~\Documents\[文件].xlsx)"},
      {R"(d:\users\bob\a.txt)", R"(~\[文件].txt)"},
      {"/home/tester/notes", "~/notes"},  // the home folder itself
      {"/HOME/alice:行 3", "~:行 3"},     // user folders in any case
      {"/Users/Alice/Desktop/年报.PDF 打不开", "~/Desktop/[文件].PDF 打不开"},
      {"打开“报价单.xlsx”失败：第12页", "打开“[文件].xlsx”失败：第12页"},
      {"打开报价单.xlsx失败", "[文件].xlsx失败"},  // an extension ends before a Han character
      {"a.docm b.jpeg c.TIF d.kvscheme", "[文件].docm [文件].jpeg [文件].TIF [文件].kvscheme"},
      {"report.pdf2 a.tar.gz x.txtx", "report.pdf2 a.tar.gz x.txtx"},  // no file extension
      {"写信给 zhang.san+kv@mail.example.com 或 13812345678，编号 12345",
       "写信给 [邮箱] 或 #，编号 12345"},
      {"order 123456 and 12345", "order # and 12345"},
      {"no trouble here", "no trouble here"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrub_report_text(c.input), c.expected) << c.input;
  }
}

// USERPROFILE is consulted only when HOME is not set at all, and a home path shorter than 4 bytes
// is ignored. Every occurrence in the text is replaced, not just the first.
TEST(ScrubReportText, HomeFolderFromHomeOrUserProfile) {
  struct Case {
    std::optional<std::string> home;
    std::optional<std::string> user_profile;
    const char* input;
    const char* expected;
  } cases[] = {
      {"/srv/me", std::nullopt, "/srv/me/x and /srv/me", "~/x and ~"},
      {"/srv", std::nullopt, "/srv/x", "~/x"},            // 4 bytes: replaced
      {"/sr", std::nullopt, "/sr/x", "/sr/x"},            // 3 bytes: too short
      {std::nullopt, "/opt/prof", "/opt/prof/x", "~/x"},  // HOME not set at all
      {"", "/opt/prof", "/opt/prof/x", "/opt/prof/x"},    // an empty HOME counts as set
      {std::nullopt, std::nullopt, "/opt/prof/x", "/opt/prof/x"},
  };
  for (const Case& c : cases) {
    // Both guards end with the iteration, so no case sees the variables of the one before.
    ScopedEnv home("HOME", c.home);
    ScopedEnv profile("USERPROFILE", c.user_profile);
    EXPECT_EQ(scrub_report_text(c.input), c.expected)
        << c.input << " HOME=" << c.home.value_or("<unset>");
  }
}

// Each test gets a new fixture, and so its own folder and an empty queue.
class ErrorQueueTest : public ::testing::Test {
 protected:
  // Only the path is set here; the logs folder does not exist yet, so the first recorded error has
  // to create it.
  ErrorQueueTest() : queue_(dir_.path() / "logs" / "pending-errors.json") {}
  const fs::path& file() const { return queue_.file(); }

  // Must stay declared before `queue_`: members are initialised in this order and the queue's path
  // is built from this folder.
  TempFolder dir_;
  ScopedEnv home_{"HOME", "/home/tester"};
  ErrorQueue queue_;
};

// Pins the file byte for byte: no spaces, Han characters written raw, quotes and newlines escaped.
// Records are ordered by fingerprint, so auto precedes crash although the crash came first. A
// merged record keeps its first message: the count is 2, but the text still says 第12页, not 第3页.
TEST_F(ErrorQueueTest, WritesTheExactFileForm) {
  record_error(queue_, "crash", "程序出错 src/a.cpp:7：\"x\"\n");
  record_error(queue_, "auto", "打开“甲.xlsx”失败：第12页");
  record_error(queue_, "auto", "打开“乙.xlsx”失败：第3页");  // same fingerprint: counted
  const std::string auto_fp = "auto:8d9d10dfe9884305";
  const std::string crash_fp = error_fingerprint("crash", "程序出错 src/a.cpp:7：\"x\"\n");
  EXPECT_EQ(read_bytes(file()),
            "{\"" + auto_fp + "\":{\"fingerprint\":\"" + auto_fp +
                "\",\"kind\":\"auto\",\"message\":\"打开“[文件].xlsx”失败：第12页\",\"count\":2},"
                "\"" +
                crash_fp + "\":{\"fingerprint\":\"" + crash_fp +
                "\",\"kind\":\"crash\",\"message\":\"程序出错 src/a.cpp:7：\\\"x\\\"\\n\","
                "\"count\":1}}");
  std::vector<QueuedError> pending = pending_errors(queue_);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0], (QueuedError{auto_fp, "auto", "打开“[文件].xlsx”失败：第12页", 2}));
  EXPECT_EQ(pending[1].fingerprint, crash_fp);
  EXPECT_EQ(write_error_queue({}), "{}");
}

// The kind is part of the fingerprint, which is the record's key, so equal texts of different
// kinds do not merge.
TEST_F(ErrorQueueTest, SameTextUnderTwoKindsGivesTwoRecords) {
  record_error(queue_, "auto", "模型加载失败");
  record_error(queue_, "crash", "模型加载失败");
  std::vector<QueuedError> pending = pending_errors(queue_);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].kind, "auto");
  EXPECT_EQ(pending[1].kind, "crash");
}

TEST_F(ErrorQueueTest, StoresScrubbedTextCutTo300Characters) {
  record_error(queue_, "auto", "联系 a@b.cn 或 13812345678，编号 12345");
  std::string long_text;
  // Alternates one-byte and three-byte characters, so the first 300 characters take 600 bytes and
  // a cut counted in bytes would give another result.
  for (int i = 0; i < 400; ++i) long_text += i % 2 ? "错" : "x";
  record_error(queue_, "auto", long_text);
  std::vector<QueuedError> pending = pending_errors(queue_);
  ASSERT_EQ(pending.size(), 2u);
  std::string first300;
  for (int i = 0; i < 300; ++i) first300 += i % 2 ? "错" : "x";
  // Two auto records are ordered by their hashes, so each is recognised by its text, not by its
  // position.
  for (const QueuedError& e : pending) {
    if (e.message.starts_with("联系")) {
      // The five-digit number escapes the long-number step, but the rule detector's last pass
      // takes it as a labelled identifier.
      EXPECT_EQ(e.message, "联系 [邮箱] 或 #，编号 [编号]");
    } else {
      EXPECT_EQ(e.message, first300);
      EXPECT_EQ(e.fingerprint, error_fingerprint("auto", first300));
    }
  }
}

// The ideographic space U+3000 counts as blank too. Nothing is written at all, not even an empty
// queue.
TEST_F(ErrorQueueTest, BlankMessagesRecordNothing) {
  for (const char* message : {"", "   ", "\n\t\u3000"}) {
    record_error(queue_, "auto", message);
    EXPECT_FALSE(fs::exists(file())) << '"' << message << '"';
  }
}

TEST_F(ErrorQueueTest, FullQueueDropsNewErrorsButCountsKnownOnes) {
  for (std::size_t i = 0; i < kMaxQueuedErrors; ++i) {
    // Letters, not numbers, tell the messages apart, from "error Aa" (i = 0) to "error Bx" (i =
    // 49): the fingerprint turns digits into 0, so numbered messages would merge into one record.
    record_error(
        queue_, "auto",
        "error " + std::string(1, char('A' + i / 26)) + std::string(1, char('a' + i % 26)));
  }
  ASSERT_EQ(pending_errors(queue_).size(), 50u);
  record_error(queue_, "auto", "a brand new error");
  // Already queued, so it is counted although the queue is full.
  record_error(queue_, "auto", "error Aa");
  std::vector<QueuedError> pending = pending_errors(queue_);
  ASSERT_EQ(pending.size(), 50u);
  for (const QueuedError& e : pending) {
    EXPECT_NE(e.message, "a brand new error");
    EXPECT_EQ(e.count, e.message == "error Aa" ? 2 : 1) << e.message;
  }
}

TEST_F(ErrorQueueTest, CountsSaturate) {
  const std::string fp = error_fingerprint("auto", "again");
  fs::create_directories(file().parent_path());
  // The stored count is the largest int64, so one more must leave it there instead of overflowing.
  // The record uses the array form (fingerprint, kind, message, count), which the reader accepts
  // beside the object form that the queue writes.
  write_bytes(file(), "{\"" + fp + "\":[\"" + fp + "\",\"auto\",\"again\",9223372036854775807]}");
  record_error(queue_, "auto", "again");
  std::vector<QueuedError> pending = pending_errors(queue_);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].count, std::numeric_limits<std::int64_t>::max());
}

// Unparsable content reads as an empty queue, so recording still works and overwrites the damaged
// text.
TEST_F(ErrorQueueTest, DamagedFileIsReplacedByTheNewRecord) {
  fs::create_directories(file().parent_path());
  write_bytes(file(), "this is not JSON");
  EXPECT_TRUE(pending_errors(queue_).empty());
  record_error(queue_, "auto", "boom");
  const std::string fp = error_fingerprint("auto", "boom");
  EXPECT_EQ(read_bytes(file()), "{\"" + fp + "\":{\"fingerprint\":\"" + fp +
                                    "\",\"kind\":\"auto\",\"message\":\"boom\",\"count\":1}}");
}

// A record may be an object, with its fields in any order and unknown ones skipped, or an array of
// exactly these values in order. The count must be a JSON integer within int64: -4 passes, while
// 1.0 and "1" do not. A malformed record or trailing text gives an empty map, not an exception.
TEST_F(ErrorQueueTest, ReadsOnlyWellFormedFiles) {
  struct Case {
    const char* content;
    std::size_t records;  // 0: the file reads as an empty queue
    std::int64_t first_count;
  } cases[] = {
      {R"({"k":{"fingerprint":"f","kind":"auto","message":"m","count":3}})", 1, 3},
      {R"( { "k" : { "count" : 3 , "message":"m","extra":[1],"kind":"auto","fingerprint":"f" } } )",
       1, 3},
      {R"({"k":["f","auto","m",-4]})", 1, -4},
      {R"({"k":["f","auto","m",1],"k":["f","auto","m",7]})", 1, 7},  // the last one counts
      {R"({"a":["f","auto","m",1],"b":["g","auto","n",2]})", 2, 1},
      {R"({})", 0, 0},
      {R"({"k":["f","auto","m",9223372036854775808]})", 0, 0},  // beyond int64
      {R"({"k":["f","auto","m",1.0]})", 0, 0},
      {R"({"k":["f","auto","m","1"]})", 0, 0},
      {R"({"k":["f","auto","m"]})", 0, 0},
      {R"({"k":{"fingerprint":"f","kind":"auto","count":1}})", 0, 0},
      {R"({"k":{"fingerprint":"f","kind":"auto","message":null,"count":1}})", 0, 0},
      {R"({"k":["f","auto","m",1]} x)", 0, 0},
      {R"([["f","auto","m",1]])", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    fs::path path = dir.path() / "pending-errors.json";
    write_bytes(path, c.content);
    std::map<std::string, QueuedError> records = load_error_queue(path);
    ASSERT_EQ(records.size(), c.records) << c.content;
    // An empty map has no first record to look at.
    if (c.records) {
      EXPECT_EQ(records.begin()->second.count, c.first_count) << c.content;
    }
  }
  EXPECT_TRUE(load_error_queue(dir_.path() / "missing.json").empty());
}

TEST_F(ErrorQueueTest, UploadRemovesOnlyWhatWasSent) {
  record_error(queue_, "auto", "alpha");
  record_error(queue_, "auto", "alpha");
  record_error(queue_, "auto", "beta");
  // The snapshot holds alpha with count 2 and beta with count 1; removal later works from these
  // counts, not from the current ones.
  std::vector<QueuedError> sent = pending_errors(queue_);
  ASSERT_EQ(sent.size(), 2u);

  // While the upload is in flight, alpha happens again and gamma is new.
  record_error(queue_, "auto", "alpha");
  record_error(queue_, "auto", "gamma");
  // Sent counts are subtracted: alpha goes from 3 to 1 and stays, beta reaches 0 and is dropped,
  // and gamma, which was not sent, is untouched.
  remove_sent_errors(queue_, sent);
  std::vector<QueuedError> left = pending_errors(queue_);
  ASSERT_EQ(left.size(), 2u);
  for (const QueuedError& e : left) {
    EXPECT_TRUE(e.message == "alpha" || e.message == "gamma") << e.message;
    EXPECT_EQ(e.count, 1) << e.message;
  }

  // Sending everything that is left removes the file.
  remove_sent_errors(queue_, left);
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(ErrorQueueTest, ClearDeletesTheFile) {
  clear_error_queue(queue_);  // nothing there yet: fine
  record_error(queue_, "auto", "boom");
  ASSERT_TRUE(fs::exists(file()));
  clear_error_queue(queue_);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_TRUE(pending_errors(queue_).empty());
}

// Recording reads, changes and rewrites the whole file, so without mutual exclusion two threads
// could start from the same count and lose one. Two threads report each text 25 times, which makes
// 50 per record.
TEST_F(ErrorQueueTest, ConcurrentReportsAreNeverLost) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 25; ++i) record_error(queue_, "auto", t % 2 ? "odd" : "even");
    });
  }
  // All writers must have finished before the totals are read.
  for (std::thread& t : threads) t.join();
  std::vector<QueuedError> pending = pending_errors(queue_);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].count + pending[1].count, 100);
  // With the sum of 100 above, this fixes the other record at 50 as well, whichever text sorts
  // first.
  EXPECT_EQ(pending[0].count, 50);
}

// The process-wide queue is set once per process, possibly by another test of this binary, so
// the test works with whatever queue `error_queue` answers.
TEST(CrashPanicHook, QueuesTheCrashThenCallsThePreviousHook) {
  TempFolder dir;
  set_error_queue(dir.path() / "pending-errors.json");
  ErrorQueue* queue = error_queue();
  ASSERT_NE(queue, nullptr);
  set_error_queue(dir.path() / "other.json");
  EXPECT_EQ(error_queue(), queue);  // never replaced
  // The queue may hold records of earlier tests, which would upset the counts below.
  clear_error_queue(*queue);

  int previous_calls = 0;
  PanicHook previous = [&](const PanicInfo&) { ++previous_calls; };
  // The first two crashes differ only in a digit of the message, so they share a fingerprint: one
  // record with count 2 and the first text, "index 7". The third has no message, so its text ends
  // after the colon.
  crash_panic_hook({"src/worker.cpp", 42, "index 7 out of range"}, previous);
  crash_panic_hook({"src/worker.cpp", 42, "index 9 out of range"}, previous);
  crash_panic_hook({"src/other.cpp", 5, std::nullopt}, previous);
  // The previous hook runs for each crash, including the merged one and the one without a message.
  EXPECT_EQ(previous_calls, 3);

  std::vector<QueuedError> pending = pending_errors(*queue);
  ASSERT_EQ(pending.size(), 2u);
  for (const QueuedError& e : pending) {
    EXPECT_EQ(e.kind, "crash");
    if (e.message.starts_with(std::string(messages::kCrashPrefix) + "src/worker.cpp")) {
      EXPECT_EQ(e.message, "程序出错 src/worker.cpp:42：index 7 out of range");
      EXPECT_EQ(e.count, 2);
    } else {
      EXPECT_EQ(e.message, "程序出错 src/other.cpp:5：");
    }
  }
  // The queue outlives this test, so it is left empty for others in the same process.
  clear_error_queue(*queue);
}

}  // namespace
}  // namespace kovra
