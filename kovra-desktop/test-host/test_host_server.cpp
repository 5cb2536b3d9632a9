#include "test_host_server.h"

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "assets/app_policy.h"
#include "assets/page_assets.h"
#include "bridge/page_services.h"
#include "bridge_script.h"
#include "kovra/json_record.h"
#include "transport_shim.h"

namespace kovra {
namespace {

// Worker threads of the server: each open event stream keeps one.
constexpr std::size_t kServerThreads = 64;
// How long an event stream waits before it sends a keep-alive comment; a stream whose page is
// gone is noticed at that write, which frees its thread.
constexpr std::chrono::milliseconds kStreamPing{2000};

constexpr std::string_view kJsonType = "application/json";
// The content type of JSON answers. With its charset they are not compressed: the HTTP library
// would otherwise brotli-encode every plain "application/json" answer at its highest quality,
// which takes seconds for the answer of a long text and gains nothing on the loopback.
constexpr std::string_view kJsonAnswerType = "application/json; charset=utf-8";
constexpr std::string_view kBridgeTag = "<script src=\"__kovra/bridge.js\"></script>";

std::string json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The body's JSON object, or an empty object when the body is empty or not an object.
Json body_object(const httplib::Request& request) {
  Json value = Json::parse(request.body, nullptr, false);
  return value.is_object() ? value : Json::object();
}

void answer_json(httplib::Response& response, const std::string& text) {
  response.set_header("Cache-Control", "no-store");
  response.set_content(text, std::string(kJsonAnswerType));
}

// The configured policy with `connect-src` naming `origin` instead of the window's bridge
// origins: in the test host the bridge is plain HTTP on the host's own origin.
std::string host_policy(std::string_view configured, const std::string& origin) {
  std::string policy(configured);
  const std::size_t start = policy.find("connect-src");
  const std::string directive = "connect-src " + origin;
  if (start == std::string::npos) return policy + "; " + directive;
  const std::size_t end = policy.find(';', start);
  policy.replace(start, end == std::string::npos ? std::string::npos : end - start, directive);
  return policy;
}

// The page with the bridge script inserted before its first script (or, without one, before the
// end of its head or body).
std::string with_bridge(std::string page) {
  for (std::string_view marker : {"<script", "</head>", "</body>"}) {
    const std::size_t at = page.find(marker);
    if (at != std::string::npos) {
      page.insert(at, kBridgeTag);
      return page;
    }
  }
  return std::string(kBridgeTag) + page;
}

std::string event_message(std::size_t id, const EmittedEvent& event) {
  const std::string payload = event.payload_json.empty() ? "null" : event.payload_json;
  return "id: " + std::to_string(id) + "\ndata: {\"name\":" + json_text(Json(event.name)) +
         ",\"payload\":" + payload + "}\n\n";
}

std::size_t parse_position(const std::string& text) {
  try {
    return static_cast<std::size_t>(std::stoull(text));
  } catch (...) {
    return 0;
  }
}

Json filter_json(const std::optional<FileFilter>& filter) {
  if (!filter) return nullptr;
  return Json{{"name", filter->name}, {"extensions", filter->extensions}};
}

}  // namespace

TestHostServer::TestHostServer(ScriptedPlatform& platform, CommandBridge& bridge, EventLog& events,
                               std::string token)
    : platform_(platform),
      bridge_(bridge),
      events_(events),
      token_(std::move(token)),
      prefix_("/" + token_ + "/") {
  server_.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  // Idle connections end soon, so that stopping does not wait for them.
  server_.set_keep_alive_timeout(1);
}

std::optional<int> TestHostServer::bind(int port) {
  const bool bound = port == 0 ? (port = server_.bind_to_any_port("127.0.0.1")) > 0
                               : server_.bind_to_port("127.0.0.1", port);
  if (!bound) return std::nullopt;
  origin_ = "http://127.0.0.1:" + std::to_string(port);
  hosts_ = {"127.0.0.1:" + std::to_string(port), "localhost:" + std::to_string(port)};
  policy_ = host_policy(kAppContentPolicy, origin_);
  add_routes();
  return port;
}

int TestHostServer::refusal_status(const httplib::Request& request) const {
  if (!request.path.starts_with(prefix_)) return 403;
  // A name that only resolves here by a rebinding trick is no name of this host.
  const std::string host = request.get_header_value("Host");
  if (host != hosts_[0] && host != hosts_[1]) return 403;
  // Pages of other origins may send requests here but must not have them served.
  if (request.has_header("Origin")) {
    const std::string origin = request.get_header_value("Origin");
    if (origin != "http://" + hosts_[0] && origin != "http://" + hosts_[1]) return 403;
  }
  if (request.has_header("Sec-Fetch-Site")) {
    const std::string site = request.get_header_value("Sec-Fetch-Site");
    if (site != "same-origin" && site != "none") return 403;
  }
  // A form can post text, URL-encoded or multipart bodies across sites, never JSON.
  if (request.method == "POST") {
    const std::string type = request.get_header_value("Content-Type");
    const std::string_view media = std::string_view(type).substr(0, type.find(';'));
    if (media != kJsonType) return 415;
  }
  return 0;
}

void TestHostServer::run() { server_.listen_after_bind(); }

void TestHostServer::stop() {
  // A stop that comes before the server runs would be lost: give `run` a moment to start.
  for (int i = 0; i < 200 && !server_.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  server_.stop();
}

void TestHostServer::add_routes() {
  using httplib::Request;
  using httplib::Response;

  server_.set_pre_routing_handler([this](const Request& request, Response& response) {
    const int refusal = refusal_status(request);
    if (refusal == 0) return httplib::Server::HandlerResponse::Unhandled;
    response.status = refusal;
    response.set_content(refusal == 415 ? "JSON only" : "forbidden", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });

  server_.Post(prefix_ + "__invoke/([^/]+)", [this](const Request& request, Response& response) {
    auto promise = std::make_shared<std::promise<CommandResult>>();
    std::future<CommandResult> answer = promise->get_future();
    bridge_.invoke(request.matches[1].str(), request.body,
                   [promise](CommandResult result) { promise->set_value(std::move(result)); });
    CommandResult result = answer.get();
    answer_json(response, result ? "{\"ok\":" + write_compact(*result) + "}"
                                 : "{\"error\":" + json_text(Json(result.error())) + "}");
  });

  server_.Post(
      prefix_ + "__kovra/service/([^/]+)", [this](const Request& request, Response& response) {
        const CommandResult result = run_page_service(
            request.matches[1].str(), body_object(request),
            [this](std::string_view text) { return platform_.clipboard.write_text(text); });
        answer_json(response, result ? "{\"ok\":" + write_compact(*result) + "}"
                                     : "{\"error\":" + json_text(Json(result.error())) + "}");
      });

  server_.Get(prefix_ + "__kovra/bridge.js", [this](const Request&, Response& response) {
    std::string script(kTransportShim);
    const std::size_t at = script.find(kBridgeSincePlaceholder);
    script.replace(at, kBridgeSincePlaceholder.size(), std::to_string(events_.size()));
    script.append(kBridgeScript);
    response.set_header("Cache-Control", "no-store");
    response.set_content(script, "text/javascript; charset=utf-8");
  });

  server_.Get(prefix_ + "__events", [this](const Request& request, Response& response) {
    std::size_t position = 0;
    if (request.has_header("Last-Event-ID")) {
      position = parse_position(request.get_header_value("Last-Event-ID"));
    } else if (request.has_param("since")) {
      position = parse_position(request.get_param_value("since"));
    }
    response.set_header("Cache-Control", "no-store");
    response.set_chunked_content_provider(
        "text/event-stream", [this, position](std::size_t, httplib::DataSink& sink) mutable {
          std::optional<std::vector<EmittedEvent>> batch = events_.wait_from(position, kStreamPing);
          if (!batch) {
            sink.done();
            return true;
          }
          std::string text = batch->empty() ? ": keep-alive\n\n" : "";
          for (const EmittedEvent& event : *batch) text += event_message(++position, event);
          return sink.write(text.data(), text.size());
        });
  });

  // Control endpoints for the tests: those that only read also answer GET.
  auto control = [this](const std::string& name, httplib::Server::Handler handler) {
    server_.Post(prefix_ + "__test/" + name, handler);
    server_.Get(prefix_ + "__test/" + name, handler);
  };
  auto control_change = [this](const std::string& name, httplib::Server::Handler handler) {
    server_.Post(prefix_ + "__test/" + name, handler);
  };
  control_change("dialog", [this](const Request& request, Response& response) {
    const Json body = body_object(request);
    DialogAnswer answer = DialogAnswer::cancel();
    if (body.contains("path") && body["path"].is_string()) {
      answer = DialogAnswer::choose(body["path"].get<std::string>());
    } else if (body.contains("paths") && body["paths"].is_array()) {
      for (const Json& path : body["paths"]) {
        if (path.is_string()) answer.paths.emplace_back(path.get<std::string>());
      }
    }
    platform_.dialogs.push(std::move(answer));
    answer_json(response, "{\"ok\":true}");
  });
  control("dialogs", [this](const Request&, Response& response) {
    Json list = Json::array();
    for (const DialogRecord& record : platform_.dialogs.records()) {
      list.push_back({{"dialog", record.dialog},
                      {"title", record.title},
                      {"filter", filter_json(record.filter)},
                      {"default_name", record.default_name},
                      {"folder", record.folder ? Json(record.folder->string()) : Json(nullptr)}});
    }
    answer_json(response, json_text(list));
  });
  control("clipboard", [this](const Request&, Response& response) {
    const std::optional<std::string> text = platform_.clipboard.read_text();
    answer_json(response, json_text(Json{{"text", text ? Json(*text) : Json(nullptr)}}));
  });
  control("file_manager", [this](const Request&, Response& response) {
    answer_json(response, json_text(Json(platform_.file_manager.requests())));
  });
  control("notifications", [this](const Request&, Response& response) {
    answer_json(response, json_text(Json(platform_.notifications.shown())));
  });
  control("events", [this](const Request&, Response& response) {
    Json list = Json::array();
    for (const EmittedEvent& event : events_.all()) {
      Json payload = Json::parse(event.payload_json, nullptr, false);
      list.push_back(
          {{"name", event.name}, {"payload", payload.is_discarded() ? nullptr : payload}});
    }
    answer_json(response, json_text(list));
  });
  control_change("emit", [this](const Request& request, Response& response) {
    const Json body = body_object(request);
    const std::string name = body.value("name", "");
    platform_.events.emit(name, json_text(body.contains("payload") ? body["payload"] : Json()));
    answer_json(response, "{\"ok\":true}");
  });

  // Everything else: the page assets.
  server_.Get(prefix_ + ".*", [this](const Request& request, Response& response) {
    const std::string target = request.target.substr(0, request.target.find('?'));
    const std::string path = target.starts_with(prefix_) ? target.substr(prefix_.size() - 1) : "/";
    Result<AssetResponse> asset = resolve_asset(path, policy_);
    if (!asset) {
      response.status = 404;
      response.set_content(asset.error().display(), "text/plain; charset=utf-8");
      return;
    }
    std::string content_type = asset->content_type;
    if (content_type.starts_with("text/")) content_type += "; charset=utf-8";
    if (asset->policy) response.set_header("Content-Security-Policy", *asset->policy);
    response.set_header("Access-Control-Allow-Origin", origin_);
    response.set_header("Cache-Control", "no-store");
    response.set_content(asset->policy && asset->content_type == "text/html"
                             ? with_bridge(std::move(asset->bytes))
                             : std::move(asset->bytes),
                         content_type);
  });
}

}  // namespace kovra
