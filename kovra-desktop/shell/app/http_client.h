// A small HTTPS client on libcurl, for the few requests the application makes to its maker's
// service and its update endpoint. One `send` is one complete exchange on a fresh curl handle:
// the request goes out, the whole reply body comes back in memory with its status.
//
// Only safe addresses are ever contacted: https, or plain http to the loopback address (local
// test services). Certificates and host names are always verified, redirects are not followed,
// and every exchange has a total time-out. An `HttpClient` holds only its settings: it is safe
// to share between threads, each `send` owns its own handles.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

enum class HttpMethod { Get, Post };

// The largest reply body a request takes unless it says otherwise: the service's replies are a
// few hundred bytes.
inline constexpr std::size_t kDefaultMaxReplyBytes = std::size_t{1} << 20;

// One request. `content_type` is sent as the Content-Type header of a POST body when not empty.
// A reply body longer than `max_reply_bytes` ends the exchange as a failure.
struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::string content_type;
  std::string body;
  std::size_t max_reply_bytes = kDefaultMaxReplyBytes;
};

// A complete reply: the HTTP status code and the whole body, whatever the status.
struct HttpResponse {
  long status = 0;
  std::string body;
};

// Called from the sending thread while a reply body arrives: bytes received so far and the total
// announced by the server (0 when unknown).
using HttpProgressFn = std::function<void(std::uint64_t received, std::uint64_t total)>;

// True for an address the client may contact: scheme https with any host, or scheme http with
// the host 127.0.0.1 or [::1] (any port). The address is parsed the way curl parses it, so tricks
// such as user information ("http://127.0.0.1@example.com/") are judged by the real host.
bool http_url_allowed(std::string_view url);

class HttpClient {
 public:
  // `timeout` bounds the whole exchange: connecting, sending and reading the reply.
  explicit HttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  // Sends the request and answers the reply, whatever its status code. Fails (kind `Plain`)
  // without contacting anybody when the address is not allowed (`http_url_allowed`), and with
  // curl's description when the exchange fails: no connection, name or TLS failure, time-out.
  // A reply body past the request's `max_reply_bytes` is not read further and fails with kind
  // `Format`.
  // `progress`, when given, follows the reply body; it must not throw.
  Result<HttpResponse> send(const HttpRequest& request, const HttpProgressFn& progress = {}) const;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace kovra
