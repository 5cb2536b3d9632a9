// "Show in folder" on a private session bus with a file manager of the test's own, which holds
// its answer until the test lets it go: the command that asks does not wait for it, the item
// reaches the file manager, and without a file manager the folder is opened with xdg-open.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_services.h"
#include "gobject_ptr.h"
#include "kovra/files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerXml =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/>"
    "</method></interface></node>";
// Long enough for any loaded machine to deliver a call; the waits end as soon as it arrives.
constexpr auto kDeliveryWait = 20s;

// The org.freedesktop.FileManager1 of the test: runs its own main loop on a thread, records the
// items asked for and keeps each call unanswered until `answer_all`.
class HoldingFileManager {
 public:
  explicit HoldingFileManager(const std::string& address) {
    std::promise<bool> ready;
    std::future<bool> started = ready.get_future();
    thread_ = std::thread([this, address, &ready] { run(address, ready); });
    owns_name_ = started.get();
  }
  ~HoldingFileManager() {
    answer_all();
    if (loop_ != nullptr) g_main_loop_quit(loop_);
    thread_.join();
  }

  bool owns_name() const { return owns_name_; }

  // Waits until `n` calls arrived; answers the items asked for so far.
  std::vector<std::string> wait_for_calls(std::size_t n) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, kDeliveryWait, [&] { return uris_.size() >= n; });
    return uris_;
  }

  std::size_t unanswered() {
    std::lock_guard lock(mutex_);
    return held_.size();
  }

  void answer_all() {
    std::lock_guard lock(mutex_);
    for (GDBusMethodInvocation* call : held_) g_dbus_method_invocation_return_value(call, nullptr);
    held_.clear();
  }

 private:
  void run(const std::string& address, std::promise<bool>& ready) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kFileManagerXml, &error);
    bool owned = false;
    if (bus != nullptr && node != nullptr) {
      static const GDBusInterfaceVTable vtable = {
          +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
              GVariant* parameters, GDBusMethodInvocation* call,
              gpointer self) { static_cast<HoldingFileManager*>(self)->hold(parameters, call); },
          nullptr,
          nullptr,
          {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                        &vtable, this, nullptr, &error);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", kFileManagerName, 4u), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
      if (reply != nullptr) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        owned = result == 1;  // primary owner
        g_variant_unref(reply);
      }
    }
    g_clear_error(&error);
    ready.set_value(owned);
    g_main_loop_run(loop_);
    if (node != nullptr) g_dbus_node_info_unref(node);
    if (bus != nullptr) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  void hold(GVariant* parameters, GDBusMethodInvocation* call) {
    GVariant* uris = g_variant_get_child_value(parameters, 0);
    std::lock_guard lock(mutex_);
    for (gsize i = 0; i < g_variant_n_children(uris); ++i) {
      const gchar* uri = nullptr;
      g_variant_get_child(uris, i, "&s", &uri);
      uris_.emplace_back(uri);
    }
    g_variant_unref(uris);
    held_.push_back(call);
    arrived_.notify_all();
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  bool owns_name_ = false;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> uris_;
  std::vector<GDBusMethodInvocation*> held_;
};

// A private session bus for the whole test program, and an "xdg-open" on PATH that writes its
// argument to a file.
class FileManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GCharPtr daemon(g_find_program_in_path("dbus-daemon"));
    if (!daemon) return;
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);  // sets DBUS_SESSION_BUS_ADDRESS for this process
  }
  static void TearDownTestSuite() {
    if (bus_ == nullptr) return;
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
    bus_ = nullptr;
  }

  void SetUp() override {
    if (bus_ == nullptr) GTEST_SKIP() << "dbus-daemon is not installed";
    const fs::path script = tools_.path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened_file().string()
                          << ".tmp' && mv '" << opened_file().string() << ".tmp' '"
                          << opened_file().string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = getenv("PATH");
    setenv("PATH", (tools_.path().string() + ":" + (path ? path : "")).c_str(), 1);
  }

  fs::path opened_file() const { return tools_.path() / "opened"; }

  // The folder xdg-open was started with, once it was.
  std::optional<std::string> opened_folder() {
    for (auto waited = 0ms; waited < kDeliveryWait; waited += 20ms) {
      if (fs::exists(opened_file())) return read_file(opened_file()).value_or("");
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  static std::string address() { return g_test_dbus_get_bus_address(bus_); }

  static inline GTestDBus* bus_ = nullptr;
  testing_support::TempFolder tools_;
};

TEST_F(FileManagerTest, ShowingAnItemDoesNotWaitForTheFileManager) {
  HoldingFileManager file_manager(address());
  ASSERT_TRUE(file_manager.owns_name());
  const fs::path item = tools_.path() / "报告（脱敏）.docx";

  // The command's thread comes back while the file manager still holds its answer (the bus call
  // alone would keep it for up to 3 s).
  DesktopFileManager desktop;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(desktop.show_item(item), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);

  const std::vector<std::string> asked = file_manager.wait_for_calls(1);
  ASSERT_EQ(asked.size(), 1u);
  GCharPtr uri(g_filename_to_uri(item.c_str(), nullptr, nullptr));
  EXPECT_EQ(asked[0], uri.get());
  EXPECT_EQ(file_manager.unanswered(), 1u);

  // Answered, the file manager's showing is the whole of it: no folder is opened besides.
  std::promise<RevealOutcome> ended;
  show_item_in_background(item, [&ended](RevealOutcome outcome) { ended.set_value(outcome); });
  file_manager.wait_for_calls(2);
  file_manager.answer_all();
  EXPECT_EQ(ended.get_future().get().route, RevealRoute::FileManager);
  EXPECT_FALSE(fs::exists(opened_file()));
}

TEST_F(FileManagerTest, WithoutAFileManagerTheFolderIsOpened) {
  const fs::path item = tools_.path() / "sub" / "报告.docx";
  std::promise<RevealOutcome> ended;
  show_item_in_background(item, [&ended](RevealOutcome outcome) { ended.set_value(outcome); });
  const RevealOutcome outcome = ended.get_future().get();
  EXPECT_EQ(outcome.route, RevealRoute::FolderOpened);
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(opened_folder(), (tools_.path() / "sub").string());

  DesktopFileManager desktop;
  EXPECT_EQ(desktop.show_item("相对/报告.docx"), "只能打开绝对路径：相对/报告.docx");
}

}  // namespace
}  // namespace kovra
