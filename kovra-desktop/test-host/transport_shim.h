// What the test host serves at BASE/__kovra/bridge.js and inserts as the first script of the
// page: this transport, then the window's own bridge script (`kBridgeScript`, generated from
// web/bridge/kovra_shell.js), so the page meets exactly the `window.kovraShell` of the window.
// The transport stands in for WebKit's message handler and event delivery, over HTTP:
// - window.webkit.messageHandlers.kovra.postMessage(text): a command call {cmd, args} is posted
//   to BASE/__invoke/CMD, a service call {service, args} to BASE/__kovra/service/SERVICE (the
//   shell's services, such as the clipboard, answered as the window answers them); the host's
//   answer {"ok": value} or {"error": text} is handed back as the window's reply text {"ok": true,
//   "value"} or {"ok": false, "error"}.
// - events: one server-sent event stream (BASE/__events) from the event position written into
//   the script when it was served, so a page sees every event emitted after it started loading;
//   each is handed to window.__kovraShellEvent as the window does. `window.__kovraTestReady`
//   resolves once the stream is open.
#pragma once

#include <string_view>

namespace kovra {

// The placeholder in `kTransportShim` that the host replaces with the event position.
inline constexpr std::string_view kBridgeSincePlaceholder = "__KOVRA_SINCE__";

inline constexpr std::string_view kTransportShim = R"JS((function () {
  'use strict';
  var base = new URL('..', document.currentScript.src).href;

  function post(path, body) {
    return fetch(base + path, {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(body === undefined ? {} : body),
    }).then(function (response) {
      return response.json().catch(function () {
        return Promise.reject('test host: unreadable answer (HTTP ' + response.status + ')');
      });
    }, function (error) {
      return Promise.reject('test host: ' + String(error));
    });
  }

  function postMessage(text) {
    var message = JSON.parse(text);
    var answer = message.cmd !== undefined
        ? post('__invoke/' + encodeURIComponent(String(message.cmd)), message.args)
        : post('__kovra/service/' + encodeURIComponent(String(message.service)), message.args);
    return answer.then(function (reply) {
      return JSON.stringify(reply && 'error' in reply
          ? {ok: false, error: String(reply.error)}
          : {ok: true, value: reply && reply.ok !== undefined ? reply.ok : null});
    });
  }

  Object.defineProperty(window, 'webkit', {
    value: Object.freeze({messageHandlers: Object.freeze({kovra: Object.freeze({postMessage: postMessage})})}),
  });

  var stream = new EventSource(base + '__events?since=__KOVRA_SINCE__');
  window.__kovraTestReady = new Promise(function (resolve) {
    stream.addEventListener('open', function () { resolve(); }, {once: true});
  });
  stream.onmessage = function (message) {
    var event = JSON.parse(message.data);
    if (window.__kovraShellEvent) window.__kovraShellEvent(event.name, event.payload);
  };
})();
)JS";

}  // namespace kovra
