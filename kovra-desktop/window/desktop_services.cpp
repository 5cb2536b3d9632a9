// GTK, libnotify and D-Bus implementations of the platform services.
#include "desktop_services.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <cctype>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "app/app_config.h"
#include "app/log.h"
#include "app/panic_hook.h"
#include "gobject_ptr.h"
#include "kovra/json_record.h"
#include "main_thread.h"
#include "messages.h"

namespace kovra {

namespace fs = std::filesystem;

namespace {

// "*.docx" matched without regard to letter case: "*.[dD][oO][cC][xX]".
std::string case_free_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // non-ASCII bytes. Digits and other signs are copied unchanged: "mp3" gives "*.[mM][pP]3".
    unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(byte));
      pattern += static_cast<char>(std::toupper(byte));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// Without a filter, or with one that lists no extensions, the chooser shows all files. Otherwise a
// file is shown as soon as one of the patterns matches.
void add_filter(GtkFileChooser* chooser, const std::optional<FileFilter>& filter) {
  if (!filter || filter->extensions.empty()) return;
  GtkFileFilter* gtk_filter = gtk_file_filter_new();  // floating; the chooser sinks it
  gtk_file_filter_set_name(gtk_filter, filter->name.c_str());
  for (const std::string& extension : filter->extensions) {
    gtk_file_filter_add_pattern(gtk_filter, case_free_pattern(extension).c_str());
  }
  gtk_file_chooser_add_filter(chooser, gtk_filter);
}

// The caller owns both the list and its strings. Each name is copied into a path first, then
// everything is freed together; a null list gives an empty result.
std::vector<fs::path> chosen_files(GtkFileChooser* chooser) {
  std::vector<fs::path> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item != nullptr; item = item->next) {
    paths.emplace_back(static_cast<const char*>(item->data));
  }
  g_slist_free_full(names, g_free);
  return paths;
}

}  // namespace

// What one dialog needs, filled in by the public methods and consumed by `run`. The defaults
// describe a dialog that opens a single file.
struct GtkDialogs::Dialog {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title;
  std::optional<FileFilter> filter;
  std::string default_name;
  std::optional<fs::path> folder;
  bool multiple = false;
};

// Shared by all file dialogs. The function handed to `wait_on_main` only builds and shows the
// chooser; the result comes later, when the response handler calls `done`. An empty vector means
// that nothing was chosen.
std::vector<fs::path> GtkDialogs::run(Dialog dialog) {
  using Done = std::function<void(std::vector<fs::path>)>;
  return wait_on_main<std::vector<fs::path>>([this, dialog = std::move(dialog)](Done done) {
    std::string_view accept = dialog.action == GTK_FILE_CHOOSER_ACTION_SAVE ? messages::kDialogSave
                              : dialog.action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                  ? messages::kDialogChoose
                                  : messages::kDialogOpen;
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        dialog.title.c_str(), parent_.load(), dialog.action, std::string(accept).c_str(),
        std::string(messages::kDialogCancel).c_str());
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    // Limits the choice to files with a local path, since `chosen_files` reads file names and not
    // URIs.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, dialog.multiple);
    add_filter(chooser, dialog.filter);
    if (dialog.folder) gtk_file_chooser_set_current_folder(chooser, dialog.folder->c_str());
    // Overwrite confirmation and a suggested name apply to saving only. With an empty default name
    // the field is left as GTK sets it up.
    if (dialog.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (!dialog.default_name.empty()) {
        gtk_file_chooser_set_current_name(chooser, dialog.default_name.c_str());
      }
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);

    // The response handler owns `done` and the chooser's one reference.
    Done* pending = std::make_unique<Done>(std::move(done)).release();
    // The closure's destroy function deletes `pending` when the handler is disconnected, which
    // happens when the chooser is finalized. `finish` therefore stays valid throughout the
    // handler.
    g_signal_connect_data(
        native, "response", G_CALLBACK(+[](GtkNativeDialog* self, gint response, gpointer data) {
          Done& finish = *static_cast<Done*>(data);
          // Declared outside the guarded block so that `finish` is called with it for each kind of
          // response; anything but accept leaves it empty.
          std::vector<fs::path> paths;
          guard_callback([&] {
            if (response == GTK_RESPONSE_ACCEPT) paths = chosen_files(GTK_FILE_CHOOSER(self));
          });
          finish(std::move(paths));
          // Drops the last reference the code holds, so it must come after the file names have
          // been read and the result delivered.
          g_object_unref(self);
        }),
        pending, +[](gpointer data, GClosure*) { std::unique_ptr<Done>(static_cast<Done*>(data)); },
        GConnectFlags(0));
    // Returns at once while the dialog stays open.
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  });
}

std::optional<fs::path> GtkDialogs::save_file(const SaveFileRequest& request) {
  Dialog dialog;
  dialog.action = GTK_FILE_CHOOSER_ACTION_SAVE;
  dialog.title = request.title;
  dialog.filter = request.filter;
  dialog.default_name = request.default_name;
  dialog.folder = request.folder;
  std::vector<fs::path> paths = run(std::move(dialog));
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

namespace {

// The two fields every open dialog takes from its request.
template <class Dialog>
Dialog open_dialog(const OpenFileRequest& request, GtkFileChooserAction action, bool multiple) {
  // Fields not set here keep their defaults, so open dialogs have no suggested name and no
  // starting folder.
  Dialog dialog;
  dialog.action = action;
  dialog.title = request.title;
  dialog.filter = request.filter;
  dialog.multiple = multiple;
  return dialog;
}

}  // namespace

std::optional<fs::path> GtkDialogs::open_file(const OpenFileRequest& request) {
  std::vector<fs::path> paths =
      run(open_dialog<Dialog>(request, GTK_FILE_CHOOSER_ACTION_OPEN, /*multiple=*/false));
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::vector<fs::path> GtkDialogs::open_files(const OpenFileRequest& request) {
  return run(open_dialog<Dialog>(request, GTK_FILE_CHOOSER_ACTION_OPEN, /*multiple=*/true));
}

std::optional<fs::path> GtkDialogs::pick_folder(const OpenFileRequest& request) {
  Dialog dialog =
      open_dialog<Dialog>(request, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, /*multiple=*/false);
  // The patterns describe file names, such as "*.docx", and have no meaning when a folder is
  // picked.
  dialog.filter.reset();
  std::vector<fs::path> paths = run(std::move(dialog));
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::optional<std::string> GtkClipboardText::read_text() {
  using Done = std::function<void(std::optional<std::string>)>;
  return wait_on_main<std::optional<std::string>>([](Done done) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // The request is asynchronous: the owner of the clipboard may be another program. The callback
    // receives null when no text could be had, which becomes an empty optional.
    gtk_clipboard_request_text(
        clipboard,
        +[](GtkClipboard*, const gchar* text, gpointer data) {
          // Takes back the ownership released below, so the callback object is deleted once it has
          // been called.
          std::unique_ptr<Done> finish(static_cast<Done*>(data));
          (*finish)(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
        },
        std::make_unique<Done>(std::move(done)).release());
  });
}

void set_clipboard_text(std::string_view text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  // Null with a count of 0 marks all formats as storable. GTK can then pass the text to a
  // clipboard manager when the main loop ends, and it stays available after the process is gone.
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
}

bool GtkClipboardText::write_text(std::string_view text) {
  using Done = std::function<void(bool)>;
  // The lambda holds its own copy, so it does not depend on the memory behind the caller's view.
  return wait_on_main<bool>([text = std::string(text)](Done done) {
    set_clipboard_text(text);
    done(true);
  });
}

void DesktopNotifications::notify(std::string_view title, std::string_view body) {
  // The lock covers both the one-time initialization and the sending, so callers on different
  // threads cannot initialize libnotify twice. After a failed attempt `ready_` stays false, and
  // the next notification tries again.
  std::lock_guard lock(mutex_);
  if (!ready_) ready_ = notify_init(std::string(kProductName).c_str());
  if (!ready_) return;
  GObjectPtr<NotifyNotification> notification(notify_notification_new(
      std::string(title).c_str(), std::string(body).c_str(), "dialog-information"));
  GError* error = nullptr;
  // A notification that cannot be shown is dropped; only its error has to be freed.
  if (!notify_notification_show(notification.get(), &error)) g_clear_error(&error);
}

// An empty result means the program was started, not that it did its work; otherwise the text says
// why the start failed.
std::optional<std::string> spawn_detached(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  // The pointers refer to the strings in `argv`, which outlive the call. The list must end in
  // null, as for `execv`.
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD the child is started through an intermediate process and
  // leaves no zombie behind.
  if (g_spawn_async(nullptr, pointers.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                    nullptr, &error)) {
    return std::nullopt;
  }
  std::string text = error != nullptr ? error->message : "xdg-open";
  g_clear_error(&error);
  return text;
}

namespace {

std::optional<std::string> refuse_relative(const fs::path& path) {
  if (path.is_absolute()) return std::nullopt;
  return std::string(messages::kOpenPathNotAbsolute) + path.string();
}

// Asks the file manager over the session bus to show `item` selected; false when no file
// manager answered.
bool show_over_dbus(const fs::path& item) {
  GError* error = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GCharPtr uri(g_filename_to_uri(item.c_str(), nullptr, &error));
  if (!uri) {
    g_clear_error(&error);
    return false;
  }
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.get());
  // The call blocks for up to 3000 ms, so it belongs on a background thread. `g_variant_new`
  // consumes the builder, and the call takes over the floating arguments, so only the reply is
  // left to release. An error reply or a timeout gives null.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &error);
  if (reply == nullptr) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

}  // namespace

std::optional<std::string> DesktopFileManager::open_folder(const fs::path& folder) {
  if (auto refused = refuse_relative(folder)) return refused;
  return spawn_detached({"xdg-open", folder.string()});
}

// The thread is detached and can outlive the caller, so it holds its own copies of the path and
// the callback. `done` runs on that thread, not on the main one.
void show_item_in_background(const fs::path& item, std::function<void(RevealOutcome)> done) {
  std::thread([item, done = std::move(done)] {
    try {
      RevealOutcome outcome;
      if (show_over_dbus(item)) {
        outcome.route = RevealRoute::FileManager;
      } else {
        // The fallback opens the containing folder without selecting the item: for "/tmp/a/b.pdf"
        // it is "/tmp/a". An error text here means that both ways failed.
        outcome.error = spawn_detached({"xdg-open", item.parent_path().string()});
        outcome.route = outcome.error ? RevealRoute::Failed : RevealRoute::FolderOpened;
      }
      if (done) done(outcome);
    } catch (...) {
      // An exception that left the thread's function would end the whole process.
      run_panic_hook(panic_info(std::current_exception()));
    }
  }).detach();
}

// An empty result says only that the path was accepted and the work has begun.
std::optional<std::string> DesktopFileManager::show_item(const fs::path& item) {
  if (auto refused = refuse_relative(item)) return refused;
  // The file manager may take its time to answer over the bus: the caller is a command and is
  // not kept waiting. A failure afterwards can only be logged.
  show_item_in_background(item, [](const RevealOutcome& outcome) {
    if (outcome.error) log_line(std::string(messages::kShowInFolderFailedPrefix) + *outcome.error);
  });
  return std::nullopt;
}

// Builds a script call such as window.__kovraShellEvent("file-drag-leave",null). The name is
// encoded as a JSON string, but the payload is inserted as it stands and must already be JSON. The
// test before the call makes the event do nothing while the page has not defined the function.
void PageEvents::emit(std::string_view name, std::string payload_json) {
  if (payload_json.empty()) payload_json = "null";
  std::string script = "window.__kovraShellEvent && window.__kovraShellEvent(" +
                       write_compact(Json(std::string(name))) + "," + payload_json + ");";
  post_to_main([this, script = std::move(script)] {
    // `view_` is read in the posted task, not when `emit` is called. An event whose task runs
    // before a view is attached is dropped, not kept for later.
    if (view_ == nullptr) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

}  // namespace kovra
