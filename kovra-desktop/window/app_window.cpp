// The window, its web view, the page's scheme and native file drops.
#include "app_window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "assets/page_assets.h"
#include "gobject_ptr.h"
#include "kovra/json_record.h"
#include "main_thread.h"

namespace kovra {

namespace fs = std::filesystem;

namespace {

// The application's own origin: every page address starts with it.
std::string origin_prefix() { return std::string(kPageOrigin) + "/"; }

// The prefix ends in a slash, so a longer host that merely begins with the same text does not
// match. A null address counts as foreign. Both the scheme handler and the navigation rule rely on
// this one test.
bool is_own_address(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(origin_prefix());
}

// The data pointer of the scheme callback. It carries the configured policy from registration to
// each request and is freed by the destroy function given in `register_page_scheme`.
struct SchemeHandler {
  std::string policy;
};

// Ends the request with an error instead of a response. The 404 is a code in the error's own
// "kovra-page" domain, not an HTTP status line. The request does not take the error over, so it is
// freed here.
void fail_request(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error =
      g_error_new_literal(g_quark_from_static_string("kovra-page"), 404, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Answers one request for the page's scheme. Each return follows a call that finishes the request,
// either `fail_request` or the response at the end; a new early return must do the same, or the
// load would stay pending.
void answer_request(WebKitURISchemeRequest* request, const SchemeHandler& handler) {
  if (!is_own_address(webkit_uri_scheme_request_get_uri(request))) {
    fail_request(request, "not found");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  Result<AssetResponse> asset = resolve_asset(path != nullptr ? path : "/", handler.policy);
  if (!asset) {
    fail_request(request, asset.error().display());
    return;
  }
  const gint64 size = static_cast<gint64>(asset->bytes.size());
  // `g_bytes_new` copies the content, because WebKit reads the stream after this function has
  // returned and `asset` is gone. The stream holds its own reference to the copy, so the local one
  // can be dropped right after.
  GBytes* bytes = g_bytes_new(asset->bytes.data(), asset->bytes.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The header is sent just for those assets that `resolve_asset` returns with a policy.
  if (asset->policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", asset->policy->c_str());
  }
  // The scheme is registered as CORS-enabled, so cross-origin checks apply to it; this header
  // grants access to the page's own origin and no other.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              std::string(kPageOrigin).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Keeps the light theme whatever the desktop prefers.
void force_light_theme() {
  // GTK has no settings object without a default screen; then there is nothing to change.
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  // Two steps are needed: this flag stops GTK from picking a theme's dark variant, while the code
  // below handles a theme whose name already asks for the dark one.
  g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
  gchar* name = nullptr;
  g_object_get(settings, "gtk-theme-name", &name, nullptr);
  GCharPtr theme(name);
  if (!theme) return;
  std::string text(theme.get());
  // The lower-case copy serves the comparison alone, and the original keeps its spelling. Both
  // have the same length, so the suffix can be cut from the original: "Adwaita-Dark" has 12 bytes,
  // loses the 5 of "-dark" and becomes "Adwaita".
  std::string lower = text;
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view suffix : {"-dark", ":dark"}) {
    if (lower.ends_with(suffix)) {
      text.resize(text.size() - suffix.size());
      g_object_set(settings, "gtk-theme-name", text.c_str(), nullptr);
      return;
    }
  }
}

// The window icon from the page's logo.
void set_icon(GtkWindow* window) {
  // The icon is optional: a missing logo or one that cannot be decoded leaves the window without
  // it, and start-up goes on.
  std::optional<std::string> logo = page_asset("/logo.png");
  if (!logo) return;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  // Closing the loader tells it that the data is complete, and it can still fail on a truncated
  // image. After a failed write the loader is already closed, so the second call is rightly
  // skipped.
  bool loaded = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(logo->data()),
                                        logo->size(), nullptr) &&
                gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!loaded) return;
  // The pixbuf belongs to the loader. The window takes its own reference, so the icon outlives the
  // loader's release at the end of this function.
  if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get())) {
    gtk_window_set_icon(window, icon);
  }
}

bool offers_uri_list(GdkDragContext* context) {
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  // Atoms are interned, so equal names give equal pointers and no string comparison is needed. The
  // list belongs to the drag context and must not be freed.
  for (GList* item = gdk_drag_context_list_targets(context); item != nullptr; item = item->next) {
    if (GDK_POINTER_TO_ATOM(item->data) == uri_list) return true;
  }
  return false;
}

// A drag that comes from another program and carries files.
bool is_file_drag(GdkDragContext* context) {
  // GTK knows the source widget only for drags begun in this process. Drags that start inside the
  // page therefore fail this test, and the handlers leave them to the web view.
  return gtk_drag_get_source_widget(context) == nullptr && offers_uri_list(context);
}

std::vector<std::string> local_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (uris == nullptr) return paths;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  g_strfreev(uris);
  return paths;
}

}  // namespace

// Must run on a context before its view loads the page, as the address uses this scheme. The
// context owns the released `SchemeHandler` and gives it back to the last lambda, which deletes
// it.
void register_page_scheme(WebKitWebContext* context, std::string policy) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  std::string scheme(kPageScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      +[](WebKitURISchemeRequest* request, gpointer data) {
        guard_callback([&] { answer_request(request, *static_cast<SchemeHandler*>(data)); });
      },
      std::make_unique<SchemeHandler>(SchemeHandler{std::move(policy)}).release(),
      +[](gpointer data) { std::unique_ptr<SchemeHandler>(static_cast<SchemeHandler*>(data)); });
}

AppWindow::AppWindow(const ApplicationConfig& config, const std::optional<fs::path>& web_data_dir,
                     EventSink& events)
    : events_(events), page_url_(origin_prefix() + std::string(config.window.page)) {
  // Done before any widget exists, so the window is never drawn in the dark theme first.
  if (config.window.light_theme) force_light_theme();

  GObjectPtr<WebKitWebsiteDataManager> data;
  if (web_data_dir) {
    std::string data_dir = (*web_data_dir / "data").string();
    std::string cache_dir = (*web_data_dir / "cache").string();
    data.reset(WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.c_str(),
                     "base-cache-directory", cache_dir.c_str(), nullptr)));
  } else {
    // An ephemeral manager writes nothing to disk; the page's local storage then ends with the
    // process.
    data.reset(webkit_website_data_manager_new_ephemeral());
  }
  GObjectPtr<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(data.get()));
  register_page_scheme(context.get(), std::string(config.content_security_policy));
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());

  // Context and content manager can be set only while the view is being constructed, hence
  // `g_object_new`. The view keeps its own references, so the local pointers may go out of scope.
  // The new view is floating until the window takes it in `gtk_container_add`.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                       "user-content-manager", content.get(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, std::string(config.window.title).c_str());
  gtk_window_set_default_size(window_, config.window.width, config.window.height);
  GdkGeometry minimum{};
  minimum.min_width = config.window.min_width;
  minimum.min_height = config.window.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window_, config.window.resizable);
  set_icon(window_);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // Ends `gtk_main`, after which `run` in application.cpp ends the process.
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }),
                   nullptr);

  // No zoom: whatever changes the zoom level is undone at once.
  if (!config.window.zoom_keys) {
    // Setting the level triggers this handler again, and the comparison stops the recursion: a
    // change to 1.2 is set back to 1.0, the second call sees 1.0 and does nothing.
    g_signal_connect(view_, "notify::zoom-level",
                     G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer) {
                       if (webkit_web_view_get_zoom_level(view) != 1.0) {
                         webkit_web_view_set_zoom_level(view, 1.0);
                       }
                     }),
                     nullptr);
  }

  // The page stays on the application's own origin; other addresses and new windows are refused.
  g_signal_connect(view_, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer) -> gboolean {
                     // Response decisions are left to WebKit's default. The two remaining types,
                     // navigation and new window, both carry a navigation decision, which makes
                     // the cast below valid.
                     if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
                     auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
                     WebKitNavigationAction* action =
                         webkit_navigation_policy_decision_get_navigation_action(navigation);
                     WebKitURIRequest* request = webkit_navigation_action_get_request(action);
                     const char* uri = webkit_uri_request_get_uri(request);
                     // The type is tested along with the address, so a request for a new window is
                     // refused even for the application's own pages. Returning FALSE lets WebKit
                     // carry on; TRUE below says the decision was made here.
                     if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                         (is_own_address(uri) || std::string_view(uri) == "about:blank")) {
                       return FALSE;
                     }
                     webkit_policy_decision_ignore(decision);
                     return TRUE;
                   }),
                   nullptr);

  // Without this option no drag handler is connected, and the web view treats dropped files in its
  // own way.
  if (config.window.file_drop_events) connect_drops();
}

WebKitUserContentManager* AppWindow::content_manager() const {
  return webkit_web_view_get_user_content_manager(view_);
}

void AppWindow::show_and_load() {
  gtk_widget_show_all(GTK_WIDGET(window_));
  webkit_web_view_load_uri(view_, page_url_.c_str());
}

// Sends the paths with the last position stored in `drag_`, in the view's coordinates, for example
// {"paths":["/tmp/a.pdf"],"position":{"x":120,"y":80}}. Callers must therefore emit before they
// reset `drag_`.
void AppWindow::emit_paths(std::string_view event, const std::vector<std::string>& paths) {
  OrderedJson payload = OrderedJson::object();
  payload["paths"] = paths;
  payload["position"] = OrderedJson{{"x", drag_.x}, {"y", drag_.y}};
  events_.emit(event, write_compact(payload));
}

// Connects four handlers that share `drag_`. They run ahead of the web view's own: returning TRUE
// from motion and drop keeps those from running, while leave and data have no return value and
// must stop the emission by name. `this` is passed as a plain pointer, so the object must live as
// long as the view can emit.
void AppWindow::connect_drops() {
  g_signal_connect(view_, "drag-motion",
                   G_CALLBACK(+[](GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                  guint time, gpointer data) -> gboolean {
                     if (!is_file_drag(context)) return FALSE;
                     auto* self = static_cast<AppWindow*>(data);
                     // Each motion needs an answer, or the source program would not show the spot
                     // as one that accepts the drop.
                     gdk_drag_status(context, GDK_ACTION_COPY, time);
                     self->drag_.x = x;
                     self->drag_.y = y;
                     if (!self->drag_.inside) {
                       // A new entry: its paths are asked for again, even when the previous
                       // drag's leave was cut short by this entry (or its data never came).
                       ++self->drag_serial_;
                       if (!self->drag_.dropping) self->drag_.requested = false;
                     }
                     self->drag_.inside = true;
                     // Motion events come in a stream; the flag limits them to one data request
                     // per entry. The paths arrive later in "drag-data-received", which tells the
                     // page of the drag.
                     if (!self->drag_.requested) {
                       self->drag_.requested = true;
                       gtk_drag_get_data(widget, context,
                                         gdk_atom_intern_static_string("text/uri-list"), time);
                     }
                     return TRUE;
                   }),
                   this);
  g_signal_connect(
      view_, "drag-leave",
      G_CALLBACK(+[](GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
        if (!is_file_drag(context)) return;
        g_signal_stop_emission_by_name(widget, "drag-leave");
        // GTK also sends drag-leave right before a drop: decide a moment later, once the drop
        // (or a new entry) had its chance.
        auto* self = static_cast<AppWindow*>(data);
        // Clearing `inside` makes the next motion count as a new entry, which raises
        // `drag_serial_`.
        self->drag_.inside = false;
        self->pending_leave_ = self->drag_serial_;
        g_timeout_add(
            kLeaveDelayMs,
            +[](gpointer data) -> gboolean {
              auto* self = static_cast<AppWindow*>(data);
              // The leave counts only if nothing happened during the wait. Say entry 3 was left
              // and the drag came back within 100 ms: the serial is now 4, the pending leave still
              // 3, and no event is sent. A finished drop has cleared `requested`, and an
              // unfinished one has `dropping` set.
              if (self->pending_leave_ == self->drag_serial_ && self->drag_.requested &&
                  !self->drag_.inside && !self->drag_.dropping) {
                // The reset also clears `requested`, so another timer still waiting cannot report
                // the same leave twice.
                self->drag_ = DragState{};
                self->events_.emit("file-drag-leave", "null");
              }
              return G_SOURCE_REMOVE;
            },
            data);
      }),
      this);
  g_signal_connect(view_, "drag-drop",
                   G_CALLBACK(+[](GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                  guint time, gpointer data) -> gboolean {
                     if (!is_file_drag(context)) return FALSE;
                     auto* self = static_cast<AppWindow*>(data);
                     // Set before the data is asked for, since the flag is how the data handler
                     // tells a drop from an entry.
                     self->drag_.dropping = true;
                     self->drag_.x = x;
                     self->drag_.y = y;
                     gtk_drag_get_data(widget, context,
                                       gdk_atom_intern_static_string("text/uri-list"), time);
                     return TRUE;
                   }),
                   this);
  g_signal_connect(view_, "drag-data-received",
                   G_CALLBACK(+[](GtkWidget* widget, GdkDragContext* context, gint, gint,
                                  GtkSelectionData* selection, guint, guint time, gpointer data) {
                     if (!is_file_drag(context)) return;
                     g_signal_stop_emission_by_name(widget, "drag-data-received");
                     auto* self = static_cast<AppWindow*>(data);
                     guard_callback([&] {
                       std::vector<std::string> paths = local_paths(selection);
                       if (self->drag_.dropping) {
                         self->emit_paths("file-drop", paths);
                         // TRUE reports success to the source; FALSE tells it not to delete its
                         // files, as the drop is a copy.
                         gtk_drag_finish(context, TRUE, FALSE, time);
                         self->drag_ = DragState{};
                       } else if (self->drag_.requested) {
                         // Data that arrives when neither flag is set, for instance after the
                         // leave was reported, is ignored.
                         self->emit_paths("file-drag-enter", paths);
                       }
                     });
                   }),
                   this);
}

}  // namespace kovra
