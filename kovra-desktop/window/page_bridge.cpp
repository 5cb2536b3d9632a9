// The bridge between the page's script and the command layer.
#include "page_bridge.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/app_config.h"
#include "bridge/page_services.h"
#include "bridge_script.h"
#include "commands/messages.h"
#include "desktop_services.h"
#include "gobject_ptr.h"
#include "main_thread.h"

namespace kovra {

namespace {

// The answer text the bridge script reads.
std::string reply_text(const CommandResult& result) {
  // `value` is present only on success and `error` only on failure; `ok` tells the script which
  // one to read.
  OrderedJson answer = OrderedJson::object();
  if (result) {
    answer["ok"] = true;
    answer["value"] = *result;
  } else {
    answer["ok"] = false;
    answer["error"] = result.error();
  }
  return write_compact(answer);
}

bool is_application_page(WebKitWebView* view) {
  if (view == nullptr) return false;
  const char* uri = webkit_web_view_get_uri(view);
  std::string origin = std::string(kPageOrigin) + "/";
  return uri != nullptr && std::string_view(uri).starts_with(origin);
}

CommandResult reject(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace

// Takes a reference of its own to both objects, because a command's answer comes long after
// WebKit's signal handler has returned.
PageBridge::PendingReply::PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(static_cast<JSCContext*>(g_object_ref(context))) {}

PageBridge::PendingReply::~PendingReply() {
  // A moved-from value holds a null reply, so the reference is dropped once, by the last holder.
  if (reply_ != nullptr) webkit_script_message_reply_unref(reply_);
}

void PageBridge::PendingReply::answer(const CommandResult& result) {
  std::string text = reply_text(result);
  // The string is made in the script context the call came from. `value` owns our reference and
  // releases it after WebKit has taken the answer.
  GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), text.c_str()));
  webkit_script_message_reply_return_value(reply_, value.get());
}

void PageBridge::install(WebKitUserContentManager* manager) {
  // Injection at document start defines the bridge before the page's own scripts run, and only in
  // the top frame, so embedded frames don't get it.
  WebKitUserScript* script = webkit_user_script_new(
      std::string(kBridgeScript).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);  // a boxed type: the manager keeps its own reference

  // The detail after "::" limits the signal to this handler's messages. It is connected before the
  // handler is registered, so no message can arrive unheard.
  std::string signal = "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  g_signal_connect(manager, signal.c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer self) -> gboolean {
                     guard_callback([&] { static_cast<PageBridge*>(self)->receive(value, reply); });
                     // TRUE tells WebKit that the reply is taken care of, even if the answer is
                     // sent later. `self` is a borrowed pointer, so the bridge must live as long
                     // as the manager can emit.
                     return TRUE;
                   }),
                   this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, std::string(kBridgeHandlerName).c_str(), nullptr);
}

void PageBridge::add_test_service(std::string name, ServiceHandler handler) {
  // Adding a name a second time replaces its handler.
  test_services_.insert_or_assign(std::move(name), std::move(handler));
}

void PageBridge::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  // Built before any check, so that each refusal below can still answer the page and its promise
  // doesn't stay open.
  PendingReply pending(reply, jsc_value_get_context(value));
  if (!is_application_page(view_) || !jsc_value_is_string(value)) {
    pending.answer(reject(std::string(messages::kUnknownCommand)));
    return;
  }
  GCharPtr text(jsc_value_to_string(value));
  // Without exceptions, malformed text gives a discarded value. That is not an object, so the next
  // test refuses it together with arrays, numbers and other valid JSON.
  Json message = Json::parse(text.get(), nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) {
    pending.answer(reject(std::string(messages::kArgumentsNotJson)));
    return;
  }
  Json args = message.contains("args") ? message["args"] : Json::object();
  // Services are answered here, before this call returns. A message carrying both `service` and
  // `cmd` is treated as a service call.
  if (message.contains("service") && message["service"].is_string()) {
    pending.answer(run_service(message["service"].get<std::string>(), args));
    return;
  }
  if (!message.contains("cmd") || !message["cmd"].is_string()) {
    pending.answer(reject(std::string(messages::kUnknownCommand)));
    return;
  }
  // The reply and its script context stay here, on the main thread; the command thread carries
  // only the call's number back.
  std::uint64_t id = next_call_++;
  // Stored before `invoke`, so the entry is already there however soon the answer comes.
  pending_.emplace(id, std::move(pending));
  std::string name = message["cmd"].get<std::string>();
  commands_.invoke(std::move(name), write_compact(args), [this, id](CommandResult result) {
    // Runs on a command thread, so it touches neither `pending_` nor WebKit; it only moves the
    // result into a task for the main thread, which needs no lock on the map.
    post_to_main([this, id, result = std::move(result)] {
      auto call = pending_.find(id);
      if (call == pending_.end()) return;
      call->second.answer(result);
      // Erasing ends the call and drops its references; a second answer with the same number would
      // find no entry and be ignored.
      pending_.erase(call);
    });
  });
}

CommandResult PageBridge::run_service(std::string_view name, const Json& args) {
  // Looked up first, so an added service hides a built-in one of the same name and never reaches
  // `run_page_service`.
  if (auto test = test_services_.find(name); test != test_services_.end()) {
    return test->second(args);
  }
  // `GtkClipboardText` would not do here: it posts to the main thread and blocks until that
  // answers, which on this thread would mean waiting for itself.
  return run_page_service(name, args, [](std::string_view text) {
    set_clipboard_text(text);  // the bridge runs on the main thread, where GTK is reached directly
    return true;
  });
}

}  // namespace kovra
