// The smoke test's hook into the running window.
#include "smoke_hook.h"

#include <cairo.h>

#include <utility>

#include "app/clipboard_action.h"
#include "app/folders.h"
#include "gobject_ptr.h"
#include "kovra/files.h"
#include "main_thread.h"

namespace kovra {

namespace fs = std::filesystem;

namespace {

// Answers the file chooser on screen: accepts the file `name` in the data folder, or cancels
// without a name. Fails when no file chooser is shown; answers the dialog's title.
CommandResult answer_dialog(const Json& args) {
  GtkWidget* dialog = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWidget* widget = GTK_WIDGET(item->data);
    // With several choosers visible, the last one in the list is answered.
    if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_visible(widget)) dialog = widget;
  }
  // Frees the list only; the windows in it still belong to GTK.
  g_list_free(windows);
  if (dialog == nullptr) return std::unexpected("smoke.dialog: no dialog");
  const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
  OrderedJson answer(title != nullptr ? title : "");
  std::optional<fs::path> folder = app_data_dir();
  // A missing or non-string name cancels, and so does having no data folder; the caller still gets
  // the title.
  if (!args.is_object() || !args.contains("name") || !args["name"].is_string() || !folder) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return answer;
  }
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  fs::path path = *folder / args["name"].get<std::string>();
  // A file to be saved need not exist yet, so folder and name are set apart instead of selecting a
  // file. Only the last part of the name counts here: "sub/a.txt" is saved as "a.txt" in the data
  // folder itself.
  if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_current_folder(chooser, folder->c_str());
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else {
    gtk_file_chooser_select_filename(chooser, path.c_str());
  }
  // The chooser takes the folder in on its own time: answer once it has.
  g_timeout_add(
      300,
      +[](gpointer widget) -> gboolean {
        // Runs from the main loop after the title has been returned, so the page's answer does not
        // mean that the dialog is closed. Removing the source makes it fire once.
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
        return G_SOURCE_REMOVE;
      },
      dialog);
  return answer;
}

}  // namespace

std::unique_ptr<SmokeHook> SmokeHook::from_environment() {
  std::optional<std::string> script = process_environment("KOVRA_SMOKE_SCRIPT");
  if (!script || script->empty()) return nullptr;
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<SmokeHook> hook(new SmokeHook);
  hook->script_ = *script;
  std::optional<std::string> result = process_environment("KOVRA_SMOKE_RESULT");
  // The suffix is appended, not swapped for the extension: "a.js" gives "a.js.result".
  hook->result_ = result && !result->empty() ? fs::path(*result) : fs::path(*script + ".result");
  std::optional<std::string> screenshot = process_environment("KOVRA_SMOKE_SCREENSHOT");
  if (screenshot && !screenshot->empty()) hook->screenshot_ = *screenshot;
  return hook;
}

void SmokeHook::attach(WebKitWebView* view, GtkWindow* window, PageBridge& page,
                       CommandBridge& bridge) {
  // Plain pointers without a reference of their own: the hook relies on view and window living
  // until close().
  view_ = view;
  window_ = window;
  webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view),
                                                              TRUE);
  page.add_test_service("smoke.hotkey", [&bridge](const Json& args) -> CommandResult {
    std::string action = args.is_object() && args.contains("action") && args["action"].is_string()
                             ? args["action"].get<std::string>()
                             : "";
    // A missing, non-string or unknown action is refused before anything is queued.
    if (action != "mask" && action != "restore") return std::unexpected("smoke.hotkey: action");
    ClipboardAction which = action == "mask" ? ClipboardAction::Mask : ClipboardAction::Restore;
    // The caller's answer says only that the action was handed over, not how it ended. The context
    // is fetched when the action runs; the bridge is captured by reference and must still exist
    // then.
    bridge.post_action([&bridge, which] {
      CommandContext& context = bridge.context();
      clipboard_action(context.state, context.platform, which);
    });
    return null_answer();
  });
  page.add_test_service("smoke.dialog", answer_dialog);
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     // The signal also reports earlier stages of a load; the script needs the
                     // finished page.
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     guard_callback([&] { static_cast<SmokeHook*>(self)->run_script(); });
                   }),
                   this);
}

void SmokeHook::run_script() {
  // A reload or navigation finishes loading again; the flag keeps the script to one run.
  if (started_) return;
  started_ = true;
  Result<std::string> body = read_file(script_);
  if (!body) {
    // An unreadable script ends through finish() too, so the result file gets the reason and the
    // window still closes.
    finish("ERROR: " + body.error().display());
    return;
  }
  // Returns at once; the callback goes on to finish() when the script's promise settles. The hook
  // is passed as a bare pointer and has to outlive the call.
  webkit_web_view_call_async_javascript_function(
      view_, body->c_str(), static_cast<gssize>(body->size()), nullptr, nullptr,
      "kovra-smoke-script", nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer self) {
        guard_callback([&] {
          GError* error = nullptr;
          GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(source), result, &error));
          std::string text;
          if (!value) {
            text = std::string("ERROR: ") + (error != nullptr ? error->message : "");
            g_clear_error(&error);
          } else {
            GCharPtr json(jsc_value_to_json(value.get(), 0));
            // A script that returns nothing has no JSON form, so the plain word "undefined" is
            // written.
            text = json ? json.get() : "undefined";
          }
          static_cast<SmokeHook*>(self)->finish(std::move(text));
        });
      },
      this);
}

// Last step of every run. The result is written before the snapshot is asked for, so a failed
// snapshot cannot cost it.
void SmokeHook::finish(std::string result) {
  (void)write_file_atomically(result_, result);
  if (!screenshot_) {
    close();
    return;
  }
  // The snapshot arrives later, so closing is left to the callback; closing here would destroy the
  // view while it is being drawn.
  webkit_web_view_get_snapshot(
      view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<SmokeHook*>(data);
        guard_callback([&] {
          cairo_surface_t* surface =
              webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          // Without a surface only the PNG is skipped.
          if (surface != nullptr) {
            cairo_surface_write_to_png(surface, self->screenshot_->c_str());
            cairo_surface_destroy(surface);
          }
        });
        // Outside the guarded part, so the window closes whether or not a picture was taken.
        self->close();
      },
      this);
}

void SmokeHook::close() { gtk_widget_destroy(GTK_WIDGET(window_)); }

}  // namespace kovra
