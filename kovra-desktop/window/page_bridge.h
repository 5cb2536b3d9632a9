// The page's way into the native shell: the bridge script (web/bridge/kovra_shell.js, embedded at
// build time) injected at document start to define window.kovraShell, and the WebKit message
// handler "kovra" with replies that receives its calls.
//
// A call arrives as JSON text {"cmd": NAME, "args": {...}} (an application command, handed to
// CommandBridge::invoke) or {"service": NAME, "args": {...}} (a service command of the shell,
// checked against the page's grants, app/app_config.h). The answer goes back to the page on the
// main thread as JSON text {"ok": true, "value": V} or {"ok": false, "error": TEXT}, which the
// script turns into a resolved or rejected promise. Messages from any page that is not the
// application's own are answered with an error and never reach a command.
//
// Created and used on the main thread; command answers arrive on command threads and are posted
// back. Borrows the command bridge, which outlives it.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/command_bridge.h"
#include "gobject_ptr.h"
#include "kovra/json_record.h"

namespace kovra {

// The name of the WebKit message handler the bridge script posts to.
inline constexpr std::string_view kBridgeHandlerName = "kovra";

// A service command of the shell: runs on the main thread with the call's arguments and answers
// the value or an error text.
using ServiceHandler = std::function<CommandResult(const Json& args)>;

class PageBridge {
 public:
  explicit PageBridge(CommandBridge& commands) : commands_(commands) {}
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // Adds the bridge script and the message handler to `manager`, before any page loads.
  void install(WebKitUserContentManager* manager);

  // The view whose page may call (the application page only); main thread.
  void attach(WebKitWebView* view) { view_ = view; }

  // Makes an extra service command available to the page regardless of the grants. Only the
  // smoke-test hook of the test executable uses it (window-smoke/smoke_hook.h).
  void add_test_service(std::string name, ServiceHandler handler);

 private:
  // One call waiting for its answer: the page's promise and the script context to make the answer
  // in. Main thread only.
  class PendingReply {
   public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context);
    ~PendingReply();
    PendingReply(PendingReply&& other) noexcept
        : reply_(std::exchange(other.reply_, nullptr)), context_(std::move(other.context_)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    PendingReply& operator=(PendingReply&&) = delete;

    // Resolves the page's promise with the answer text of `result`.
    void answer(const CommandResult& result);

   private:
    WebKitScriptMessageReply* reply_;
    GObjectPtr<JSCContext> context_;
  };

  void receive(JSCValue* value, WebKitScriptMessageReply* reply);
  CommandResult run_service(std::string_view name, const Json& args);

  CommandBridge& commands_;
  WebKitWebView* view_ = nullptr;
  std::map<std::string, ServiceHandler, std::less<>> test_services_;
  std::map<std::uint64_t, PendingReply> pending_;  // calls handed to the command bridge
  std::uint64_t next_call_ = 0;
};

}  // namespace kovra
