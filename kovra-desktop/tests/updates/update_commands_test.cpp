// The update commands against a local update endpoint on 127.0.0.1 serving a manifest and a
// package signed at test time: a good package replaces the installation folder and restarts, a
// package with one byte flipped is refused and nothing is written, and the kept update follows
// the checks and installation attempts.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../commands/command_test_support.h"
#include "app/messages.h"
#include "package_fixtures.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::MinisignKey;
using testing_support::tar_gz;
using testing_support::TarEntry;

// An update endpoint: fixed answers by path; `chunked` serves without a length.
class FakeEndpoint {
 public:
  FakeEndpoint() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      // The handler runs on the server's threads while the test changes the answers from its own.
      std::lock_guard lock(mutex_);
      const auto found = files_.find(request.path);
      if (found == files_.end()) {
        response.status = status_;
        return;
      }
      response.status = status_;
      if (!chunked_) {
        response.set_content(found->second, "application/octet-stream");
        return;
      }
      // The provider runs after the handler has returned and released the mutex, so it carries its
      // own copy of the body.
      const std::string body = found->second;
      response.set_chunked_content_provider(
          "application/octet-stream", [body](std::size_t offset, httplib::DataSink& sink) {
            // Each call sends at most 4096 bytes from the given offset. A body of 10000 bytes goes
            // out as 4096, 4096 and 1808, and the call at offset 10000 ends the stream.
            if (offset < body.size()) {
              sink.write(body.data() + offset, std::min<std::size_t>(body.size() - offset, 4096));
            } else {
              sink.done();
            }
            return true;
          });
    });
    // Binding happens before the thread starts, so the free port picked by the system is known to
    // url() as soon as the constructor is done.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, hence the thread of its own.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeEndpoint() {
    // Stopping comes first, because the join waits for the listening call to return.
    server_.stop();
    thread_.join();
  }

  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  void serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    // A second body for the same path replaces the first, which lets a test swap the package or
    // the manifest midway.
    files_[path] = std::move(body);
  }
  void status(int code) {
    std::lock_guard lock(mutex_);
    // The code applies to every path, so a test that sets an error must set 200 again before the
    // package can be fetched.
    status_ = code;
  }
  void chunked(bool on) {
    std::lock_guard lock(mutex_);
    chunked_ = on;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards files_, status_ and chunked_. port_ is set before the thread starts and does not change
  // afterwards.
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  int status_ = 200;
  bool chunked_ = false;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Yields an empty string when the file cannot be opened, so a missing file shows up as different
  // content and not as an exception.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every path under `root` with the content of its files, for before/after comparisons.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> all;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Paths are taken relative to the root, and folders get a marker, so even an empty folder left
    // behind shows as a difference.
    all[entry.path().lexically_relative(root).string()] =
        entry.is_regular_file() ? read_file(entry.path()) : "<folder>";
  }
  return all;
}

const std::string kNewProgram = "#!/bin/sh\necho 9.9.0\n";

// Gives each test an old installation in a temporary folder, an endpoint, a new key pair and a
// signed-for-nothing-yet package. The constructor points the command context at them; a test then
// calls offer, runs check_update and after that install_update.
class UpdateCommandsTest : public testing_support::CommandTest {
 protected:
  UpdateCommandsTest() {
    // The installation gets a parent folder of its own, so anything left beside it can be counted.
    install_root_ = temp_.path() / "opt";
    install_dir_ = install_root_ / "kovra";
    fs::create_directories(install_dir_ / "models");
    std::ofstream(install_dir_ / "kovra-desktop") << "old program";
    std::ofstream(install_dir_ / "models" / "model.onnx") << "old model";
    package_ = tar_gz({{"kovra-desktop", '0', kNewProgram, 0755},
                       {"models/", '5', "", 0755},
                       {"models/model.onnx", '0', std::string(300'000, 'w')}});
    endpoint_.serve("/pkg.tar.gz", package_);
    context_.updater = UpdaterSettings{endpoint_.url("/update/latest.json"), key_.public_key()};
    context_.install_dir = install_dir_;
    // Stands in for the real restart: it counts the calls and reports no error, so the test
    // process goes on running.
    context_.restart = [this]() -> std::optional<Error> {
      ++restarts_;
      return std::nullopt;
    };
  }

  // A manifest offering `version` with the package signed over `signed_bytes`.
  void offer(std::string_view version, const std::string& signed_bytes, bool with_notes = true) {
    // The signed bytes are passed separately from the served ones, so a test can make the two
    // disagree.
    OrderedJson manifest = {{"version", version}};
    if (with_notes) manifest["notes"] = "修复了一些问题";
    // The entry for the other platform has an unusable address and signature; picking it by
    // mistake would make the installation fail.
    manifest["platforms"] = {
        {"linux-x86_64",
         {{"url", endpoint_.url("/pkg.tar.gz")}, {"signature", key_.sign(signed_bytes)}}},
        {"windows-x86_64", {{"url", "https://example.invalid/x.msi"}, {"signature", "x"}}}};
    endpoint_.serve("/update/latest.json", write_compact(manifest));
  }

  std::vector<std::string> progress_events() {
    std::vector<std::string> payloads;
    for (const auto& event : platform_.events.events()) {
      if (event.name == "update-progress") payloads.push_back(event.payload_json);
    }
    return payloads;
  }

  MinisignKey key_;
  FakeEndpoint endpoint_;
  fs::path install_root_;
  fs::path install_dir_;
  std::string package_;
  int restarts_ = 0;
};

TEST_F(UpdateCommandsTest, AGoodPackageReplacesTheInstallationAndRestarts) {
  offer("9.9.0", package_);
  EXPECT_EQ(answer("check_update"),
            R"({"version":"9.9.0","current":"9.8.7-test","notes":"修复了一些问题"})");
  // Relies on the check before it, which keeps the update that this command installs.
  EXPECT_EQ(answer("install_update"), "null");
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(read_file(install_dir_ / "kovra-desktop"), kNewProgram);
  EXPECT_EQ(read_file(install_dir_ / "models" / "model.onnx"), std::string(300'000, 'w'));
  // The old version is gone with the fresh folder: only the installation is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(install_root_), fs::directory_iterator{}), 1);

  const std::vector<std::string> events = progress_events();
  ASSERT_FALSE(events.empty());
  // Progress counts the bytes of the compressed package, not those of the unpacked files. The last
  // event must report received and total as equal.
  const std::string size = std::to_string(package_.size());
  EXPECT_EQ(events.back(), "[" + size + "," + size + "]");
  // The installation took the kept update.
  EXPECT_EQ(error("install_update"), messages::kNoUpdateToInstall);
}

TEST_F(UpdateCommandsTest, APackageThatDoesNotVerifyIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::size_t flipped_at;
  };
  const Case cases[] = {
      {"first byte", 0}, {"middle byte", package_.size() / 2}, {"last byte", package_.size() - 1}};
  for (const Case& c : cases) {
    const std::size_t at = c.flipped_at;
    std::string tampered = package_;
    // Flipping the lowest bit always changes the byte and leaves the length as it was, so only the
    // signature can reveal the difference.
    tampered[at] = static_cast<char>(tampered[at] ^ 1);
    endpoint_.serve("/pkg.tar.gz", tampered);
    offer("9.9.0", package_);  // signed over the untampered bytes

    // Taken after the offer and over the whole temporary folder, so a download or a half-unpacked
    // folder beside the installation would be noticed as well.
    const auto before = snapshot(temp_.path());
    // The check still announces the version, since the package's signature is judged during
    // installation.
    ASSERT_NE(answer("check_update"), "null") << c.what;
    EXPECT_EQ(error("install_update"), messages::kUpdateSignatureRefused) << c.what;
    EXPECT_EQ(snapshot(temp_.path()), before) << c.what;
    EXPECT_EQ(restarts_, 0) << c.what;
    // A refused attempt uses up the kept update too, so each round has to check again before
    // installing.
    EXPECT_EQ(error("install_update"), messages::kNoUpdateToInstall) << c.what;
  }
}

TEST_F(UpdateCommandsTest, AHostileSignedPackageIsRefusedAndTheInstallationStays) {
  const std::string hostile = tar_gz({{"kovra-desktop", '0', "new"}, {"../escaped", '0', "x"}});
  endpoint_.serve("/pkg.tar.gz", hostile);
  // The signature covers the hostile archive itself, so verification succeeds and the refusal has
  // to come from unpacking.
  offer("9.9.0", hostile);
  // The archive starts with a harmless entry, so the comparison also catches an installation that
  // was partly replaced before "../escaped" was reached.
  const auto before = snapshot(temp_.path());
  ASSERT_NE(answer("check_update"), "null");
  const std::string failure = error("install_update");
  EXPECT_TRUE(failure.starts_with(messages::kUpdateFailedPrefix)) << failure;
  EXPECT_TRUE(failure.ends_with(messages::kUpdateFailedSuffix)) << failure;
  EXPECT_EQ(snapshot(temp_.path()), before);
  EXPECT_EQ(restarts_, 0);
}

TEST_F(UpdateCommandsTest, TheKeptUpdateFollowsTheChecks) {
  // Found, then nothing newer: the kept update is cleared.
  offer("9.9.0", package_, /*with_notes=*/false);
  // Notes missing from the manifest are answered as an empty string, not as null.
  EXPECT_EQ(answer("check_update"), R"({"version":"9.9.0","current":"9.8.7-test","notes":""})");
  // Offers the running version itself, which is not newer. The null answer also drops the update
  // found just before.
  offer("9.8.7-test", package_);
  EXPECT_EQ(answer("check_update"), "null");
  EXPECT_EQ(error("install_update"), messages::kNoUpdateToInstall);

  // Found, then a failed check: the error text, and the update found before still installs.
  offer("10.0", package_);
  EXPECT_NE(answer("check_update"), "null");
  endpoint_.status(500);
  const std::string failed = error("check_update");
  EXPECT_EQ(failed,
            std::string(messages::kUpdateCheckFailedPrefix) + "update endpoint answered HTTP 500");
  // The package comes from the same endpoint, so the error code has to be lifted before the
  // installation downloads it.
  endpoint_.status(200);
  EXPECT_EQ(answer("install_update"), "null");
  EXPECT_EQ(read_file(install_dir_ / "kovra-desktop"), kNewProgram);
}

TEST_F(UpdateCommandsTest, AnUnreadableManifestOrUnreachableEndpointFailsTheCheck) {
  struct Case {
    const char* what;
    std::string manifest;
    std::string endpoint;
  };
  // An empty endpoint means that the fixture's own address is used.
  const Case cases[] = {
      {"not JSON", "<html>", ""},
      {"no version", R"({"platforms":{}})", ""},
      {"no package for this platform", R"({"version":"10.0","platforms":{"windows-x86_64":{}}})",
       ""},
      {"plain http to another host", "", "http://example.invalid/update/latest.json"},
  };
  for (const Case& c : cases) {
    endpoint_.serve("/update/latest.json", c.manifest);
    // The change stays in the context for any later round, so a case with its own endpoint has to
    // come last.
    if (!c.endpoint.empty()) context_.updater.endpoint = c.endpoint;
    const std::string failure = error("check_update");
    EXPECT_TRUE(failure.starts_with(messages::kUpdateCheckFailedPrefix))
        << c.what << ": " << failure;
  }
}

TEST_F(UpdateCommandsTest, AServerWithoutALengthSendsNullTotals) {
  // The switch covers the manifest as well, so the check also has to cope with an answer of
  // unknown length.
  endpoint_.chunked(true);
  offer("9.9.0", package_);
  ASSERT_NE(answer("check_update"), "null");
  EXPECT_EQ(answer("install_update"), "null");
  const std::vector<std::string> events = progress_events();
  ASSERT_FALSE(events.empty());
  for (const std::string& payload : events) EXPECT_TRUE(payload.ends_with(",null]")) << payload;
  // The received count is still exact at the end; only the total is unknown.
  EXPECT_EQ(events.back(), "[" + std::to_string(package_.size()) + ",null]");
}

TEST_F(UpdateCommandsTest, ASystemWideInstallationIsRefusedBeforeTheDownload) {
  offer("9.9.0", package_);
  // Set after the offer because only the installation depends on it: the check still finds the
  // update.
  context_.install_dir = "/usr/lib/kovra";
  ASSERT_NE(answer("check_update"), "null");
  EXPECT_EQ(error("install_update"), std::string(messages::kUpdateFailedPrefix) +
                                         std::string(messages::kSystemWideInstall) +
                                         std::string(messages::kUpdateFailedSuffix));
  // No progress event means that the refusal came before any package data was reported.
  EXPECT_TRUE(progress_events().empty());
}

TEST(UpdateVersions, DottedNumbersCompareNumberByNumber) {
  struct Case {
    const char* a;
    const char* b;
    std::optional<int> order;
  };
  // Numbers compare by value, so 0.9.10 is above 0.9.9 although it sorts lower as text. A leading
  // v is skipped, missing numbers count as 0, a pre-release comes before its release and build
  // details are ignored. A part that is empty or not a number gives no order at all, which callers
  // must handle apart from "equal".
  const Case cases[] = {
      {"0.9.10", "0.9.9", 1},
      {"v1.0", "1.0.0", 0},
      {"0.9.2", "0.10", -1},
      {"1.0.0-beta", "1.0.0", -1},
      {"1.0.0+build5", "1.0.0", 0},
      {"1.0.0-rc.2", "1.0.0-rc.1", 1},
      {"1.0.x", "1.0.0", std::nullopt},
      {"", "1.0", std::nullopt},
      {"1..0", "1.0", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace kovra
