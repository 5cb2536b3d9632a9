// The script the test host serves at BASE/__kovra/bridge.js and inserts as the first script of
// the page: it defines `window.kovraShell` as the window's bridge does, over HTTP.
// - invoke(cmd, args): POST BASE/__invoke/CMD with the JSON arguments; the answer {"ok": value}
//   resolves with the value, {"error": text} rejects with the plain text.
// - listen(name, handler): handlers of one event stream (BASE/__events, server-sent events),
//   which starts at the event position written into the script when it was served, so a page
//   sees every event emitted after it started loading; answers a function that removes the
//   handler.
// - clipboard.writeText(text): POST BASE/__kovra/clipboard, into the host's clipboard.
// `kovraShell.ready` resolves once the event stream is open.
#pragma once

#include <string_view>

namespace kovra {

// The placeholder in `kBridgeScript` that the host replaces with the event position.
inline constexpr std::string_view kBridgeSincePlaceholder = "__KOVRA_SINCE__";

inline constexpr std::string_view kBridgeScript = R"JS((function () {
  'use strict';
  if (window.kovraShell) return;

  var base = new URL('..', document.currentScript.src).href;
  var listeners = new Map();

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
    }).then(function (answer) {
      if (answer && Object.prototype.hasOwnProperty.call(answer, 'error')) {
        return Promise.reject(String(answer.error));
      }
      return answer ? answer.ok : undefined;
    });
  }

  function invoke(cmd, args) {
    return post('__invoke/' + encodeURIComponent(String(cmd)), args === undefined ? {} : args);
  }

  function listen(event, handler) {
    var name = String(event);
    if (!listeners.has(name)) listeners.set(name, []);
    listeners.get(name).push(handler);
    return function unlisten() {
      var list = listeners.get(name) || [];
      var at = list.indexOf(handler);
      if (at >= 0) list.splice(at, 1);
    };
  }

  // Hands the payload to every listener of the event in the order they were added; a listener
  // that throws does not stop the others (its error is reported as an uncaught one).
  function deliver(name, payload) {
    var list = (listeners.get(name) || []).slice();
    list.forEach(function (handler) {
      try {
        handler(payload);
      } catch (error) {
        setTimeout(function () { throw error; });
      }
    });
  }

  var stream = new EventSource(base + '__events?since=__KOVRA_SINCE__');
  var ready = new Promise(function (resolve) {
    stream.addEventListener('open', function () { resolve(); }, {once: true});
  });
  stream.onmessage = function (message) {
    var event = JSON.parse(message.data);
    deliver(event.name, event.payload);
  };

  var clipboard = Object.freeze({
    writeText: function (text) {
      return post('__kovra/clipboard', {text: String(text)}).then(function () {});
    },
  });

  Object.defineProperty(window, 'kovraShell', {
    value: Object.freeze({invoke: invoke, listen: listen, clipboard: clipboard, ready: ready}),
    enumerable: true,
  });
})();
)JS";

}  // namespace kovra
