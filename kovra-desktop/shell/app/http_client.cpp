/*
 * Performs one blocking HTTP exchange per call and keeps the reply body in memory. `send` parses
 * and checks the address, fills a fresh curl handle, and runs it; while it runs, curl calls back
 * into `on_body` and `on_progress`, which share one `Transfer` on the stack of `send`. The
 * callbacks leave their findings in that `Transfer`, and `send` reads them once curl has returned.
 * Handles are owned by smart pointers, so each early return frees them.
 */
#include "app/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <new>
#include <string>

namespace kovra {
namespace {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct UrlDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// curl's process-wide set-up, done once before the first handle is made.
bool curl_ready() {
  // The static is initialised once even when threads race here; a failed set-up is remembered, so
  // later calls fail as well.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// A part that is absent or cannot be read comes back as "", which matches none of the schemes or
// hosts compared below.
std::string url_part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) return {};
  CurlText text(raw);
  return text ? std::string(text.get()) : std::string();
}

// The parsed address when it is one the client may contact, else null.
UrlHandle parse_allowed_url(std::string_view url) {
  UrlHandle parsed(curl_url());
  if (!parsed) return nullptr;
  const std::string text(url);
  // curl reads up to the first NUL, so an address containing one would be judged by only its front
  // part.
  if (text.find('\0') != std::string::npos) return nullptr;
  // With no flags set, curl does not guess a scheme, so "example.com/x" is refused here.
  if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
  const std::string scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  if (scheme == "https") return parsed;
  if (scheme == "http") {
    const std::string host = url_part(parsed.get(), CURLUPART_HOST);
    // The host is compared as text, without name lookup: "localhost" is refused. curl keeps the
    // brackets of an IPv6 host.
    if (host == "127.0.0.1" || host == "[::1]") return parsed;
  }
  return nullptr;
}

struct Transfer {
  std::string body;
  std::size_t max_body = 0;
  bool too_large = false;
  const HttpProgressFn* progress = nullptr;
};

// Appends one piece of the reply body. Answering less than was given makes curl abort.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // The body never exceeds the limit, so the subtraction cannot wrap. With a limit of 100 and 90
  // bytes held, a piece of 10 fits and one of 11 ends the transfer.
  if (size * count > transfer->max_body - transfer->body.size()) {
    transfer->too_large = true;
    return 0;
  }
  // An exception must not unwind through curl's C frames; answering 0 turns it into a failed
  // transfer instead.
  try {
    transfer->body.append(data, size * count);
  } catch (...) {
    return 0;
  }
  return size * count;
}

int on_progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  try {
    (*transfer->progress)(static_cast<std::uint64_t>(received < 0 ? 0 : received),
                          static_cast<std::uint64_t>(total < 0 ? 0 : total));
  } catch (...) {
    return 1;  // aborts the transfer rather than letting the exception cross curl
  }
  return 0;
}

}  // namespace

bool http_url_allowed(std::string_view url) { return parse_allowed_url(url) != nullptr; }

Result<HttpResponse> HttpClient::send(const HttpRequest& request,
                                      const HttpProgressFn& progress) const {
  // This same parsed handle is later given to curl, so the address checked and the address
  // contacted cannot differ.
  UrlHandle url = parse_allowed_url(request.url);
  if (!url) {
    return fail(ErrorKind::Plain,
                "address refused: only https, or http to the loopback address, is allowed");
  }
  if (!curl_ready()) return fail(ErrorKind::Plain, "the HTTP library could not be initialised");

  // Everything the handle points to is declared before it, so it outlives the handle.
  Transfer transfer;
  transfer.max_body = request.max_reply_bytes;
  // A pointer is enough because `send` does not return before the transfer ends; null leaves
  // progress reporting off.
  transfer.progress = progress ? &progress : nullptr;
  HeaderList headers;
  if (request.method == HttpMethod::Post && !request.content_type.empty()) {
    const std::string line = "Content-Type: " + request.content_type;
    headers.reset(curl_slist_append(nullptr, line.c_str()));
    if (!headers) return fail(ErrorKind::Plain, "the HTTP library could not make a request");
  }
  // Starts empty, so a first character other than NUL later shows that curl wrote a description.
  char error_text[CURL_ERROR_SIZE] = {};
  EasyHandle easy(curl_easy_init());
  if (!easy) return fail(ErrorKind::Plain, "the HTTP library could not make a request");
  CURL* h = easy.get();

  curl_easy_setopt(h, CURLOPT_CURLU, url.get());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect target would not have passed `parse_allowed_url`; a 3xx reply is returned like any
  // other status.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Loopback requests go direct even when the environment names a proxy.
  curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,::1");
  // Keeps curl from using signals, which affect the whole process and do not suit calls from
  // several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  if (transfer.progress) {
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  }
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == HttpMethod::Post) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // curl does not copy the body, so `request` must stay unchanged until the transfer ends. The
    // explicit size lets bodies with NUL bytes go out whole.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  const CURLcode code = curl_easy_perform(h);
  // Checked before `code`, since the refused piece also makes curl report a write error, which
  // would hide the real reason.
  if (transfer.too_large) {
    return fail(ErrorKind::Format,
                "reply larger than " + std::to_string(request.max_reply_bytes) + " bytes");
  }
  if (code != CURLE_OK) {
    return fail(ErrorKind::Plain, error_text[0] != '\0' ? std::string(error_text)
                                                        : std::string(curl_easy_strerror(code)));
  }
  HttpResponse response;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace kovra
