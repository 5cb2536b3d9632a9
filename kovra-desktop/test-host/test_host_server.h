// The test host's HTTP server on 127.0.0.1: everything under /TOKEN/. Refused with 403: any other
// path, a Host header other than 127.0.0.1:PORT or localhost:PORT, an Origin header of another
// origin and a Sec-Fetch-Site other than "same-origin" or "none"; refused with 415: a POST whose
// content type is not application/json (so no form of another site can run a command).
// - GET: the page assets as the window serves them (`resolve_asset`) with their policy header;
//   index.html gets the bridge script inserted as its first script. GET __kovra/bridge.js is
//   that script, GET __events the event stream (server-sent events, one JSON {name, payload} a
//   message, resumed from ?since=N or the Last-Event-ID header).
// - POST __invoke/COMMAND (body: the argument object) runs the command through the real command
//   bridge and answers {"ok": value} or {"error": text}; POST __kovra/service/NAME answers a call
//   of the shell's own services as the window does (the clipboard writes the host's clipboard).
// - Control endpoints for the tests (POST, JSON; GET works too for those that only read):
//   __test/dialog {"path"}, {"paths": [...]} or {"cancel": true} queues one dialog answer;
//   __test/dialogs answers the dialogs asked so far; __test/clipboard answers {"text"};
//   __test/notifications the shown notifications ("title: body"); __test/events the emitted
//   events [{name, payload}]; __test/emit {"name", "payload"} emits an event as the shell would
//   (file drops).
//
// Borrows the platform, the bridge and the event log, which outlive it.
#pragma once

#include <httplib.h>

#include <array>
#include <optional>
#include <string>

#include "bridge/command_bridge.h"
#include "event_log.h"
#include "scripted_services.h"

namespace kovra {

class TestHostServer {
 public:
  TestHostServer(ScriptedPlatform& platform, CommandBridge& bridge, EventLog& events,
                 std::string token);

  // Binds 127.0.0.1 on `port` (0: any free port); answers the bound port, or none on failure.
  std::optional<int> bind(int port);

  // Serves until `stop`; call after a successful `bind`.
  void run();

  // Ends `run`; safe from any thread.
  void stop();

 private:
  void add_routes();
  // 0 when `request` may be served, else the HTTP status that refuses it.
  int refusal_status(const httplib::Request& request) const;

  ScriptedPlatform& platform_;
  CommandBridge& bridge_;
  EventLog& events_;
  std::string token_;
  std::string prefix_;  // "/TOKEN/"
  std::string policy_;  // the configured policy with the host's own origin as connect-src
  std::string origin_;  // "http://127.0.0.1:PORT"
  std::array<std::string, 2> hosts_;  // "127.0.0.1:PORT" and "localhost:PORT"
  httplib::Server server_;
};

}  // namespace kovra
