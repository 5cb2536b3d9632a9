// The window's bridge: defines window.kovraShell before the page's own script runs. Calls go to
// the native shell through the WebKit message handler "kovra" as JSON text and come back as a
// promise; events are pushed by the native shell through window.__kovraShellEvent.
(function () {
  'use strict';
  if (window.kovraShell) return;

  var channel = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.kovra;
  var listeners = new Map();

  // Sends one message; resolves with the answer's value or rejects with its error text.
  function send(message) {
    if (!channel) return Promise.reject('kovraShell: no native bridge');
    return channel.postMessage(JSON.stringify(message)).then(function (reply) {
      var answer = JSON.parse(reply);
      if (answer.ok) return answer.value;
      return Promise.reject(String(answer.error));
    });
  }

  function invoke(cmd, args) {
    return send({cmd: String(cmd), args: args === undefined ? {} : args});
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

  // Called by the native shell: hands the payload to every listener of the event, in the order
  // they were added. A listener that throws does not stop the others.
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

  var clipboard = Object.freeze({
    writeText: function (text) {
      return send({service: 'clipboard.write_text', args: {text: String(text)}});
    },
  });

  Object.defineProperty(window, '__kovraShellEvent', {value: deliver});
  Object.defineProperty(window, 'kovraShell', {
    value: Object.freeze({invoke: invoke, listen: listen, clipboard: clipboard}),
    enumerable: true,
  });
})();
