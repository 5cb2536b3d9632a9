/*
 * Runs the HTTP client against a FakeService on the loopback address and checks which addresses it
 * accepts, what it hands back and when it gives up. A network test builds its own service, sets
 * the reply or a delay, and sends through a client made with a time limit. It then looks at the
 * Result and, for the posted body, at what the service recorded.
 */
#include "app/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fake_service.h"

namespace kovra {
namespace {

using namespace std::chrono_literals;

TEST(HttpClient, OnlyHttpsOrLoopbackHttpIsAllowed) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // Plain HTTP passes for the literal loopback addresses, not for the name localhost or a
  // neighbour such as 127.0.0.2. In the case with "@", the loopback address is just user info and
  // the host is what follows, so a prefix check would wrongly let it through.
  const Case cases[] = {
      {"https://apps.kovra.example/pay/api/report", true},
      {"HTTPS://apps.kovra.example/pay", true},
      {"https://192.0.2.1:8443/", true},
      {"http://127.0.0.1:8080/api/errors", true},
      {"http://127.0.0.1/", true},
      {"http://[::1]:8080/", true},
      {"http://apps.kovra.example/pay", false},
      {"http://192.0.2.1/", false},
      {"http://localhost:8080/", false},
      {"http://127.0.0.2:8080/", false},
      {"http://127.0.0.1@192.0.2.1/", false},
      {"http://127.0.0.1.example/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"/api/report", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(http_url_allowed(c.url), c.allowed) << c.url;
}

TEST(HttpClient, PostsTheBodyAndAnswersAnyStatus) {
  testing::FakeService service;
  service.reply(418, R"({"error":"茶壶"})");
  const HttpClient client(5s);
  int progress_calls = 0;
  const Result<HttpResponse> response =
      client.send({HttpMethod::Post, service.url() + "/x", "application/json", R"({"a":1})"},
                  [&](std::uint64_t, std::uint64_t) { ++progress_calls; });
  ASSERT_TRUE(response) << response.error().display();
  // A 4xx status is still a value, not an error; judging the status is left to the caller.
  EXPECT_EQ(response->status, 418);
  EXPECT_EQ(response->body, R"({"error":"茶壶"})");
  EXPECT_GT(progress_calls, 0);
  const auto received = service.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/x");
  EXPECT_EQ(received[0].content_type, "application/json");
  EXPECT_EQ(received[0].body, R"({"a":1})");
}

TEST(HttpClient, RefusesAReplyLargerThanTheRequestTakes) {
  testing::FakeService service;
  const HttpClient client(5s);
  struct Case {
    std::size_t reply_bytes;
    std::size_t max_reply_bytes;
    bool ok;
  };
  // The limit is inclusive: 1000 bytes of 1000 pass, 1001 fail.
  const Case cases[] = {
      {1000, 1000, true},
      {1001, 1000, false},
      {kDefaultMaxReplyBytes + 1, kDefaultMaxReplyBytes, false},
  };
  for (const Case& c : cases) {
    service.reply(200, std::string(c.reply_bytes, ' '));
    HttpRequest request{HttpMethod::Post, service.url(), "application/json", "{}"};
    request.max_reply_bytes = c.max_reply_bytes;
    const Result<HttpResponse> response = client.send(request);
    EXPECT_EQ(response.has_value(), c.ok) << c.reply_bytes << " of " << c.max_reply_bytes;
    if (!response) {
      EXPECT_EQ(response.error().kind, ErrorKind::Format) << c.reply_bytes;
    }
  }
}

TEST(HttpClient, FailsOnTimeOutAndOnRefusedAddresses) {
  testing::FakeService service;
  service.during_request([] { std::this_thread::sleep_for(800ms); });
  const HttpClient client(200ms);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.send({HttpMethod::Post, service.url(), "application/json", "{}"}));
  // The service holds its answer for 800 ms, so ending before 700 ms shows that the client's own
  // 200 ms limit ended the call.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 700ms);

  EXPECT_FALSE(client.send({HttpMethod::Get, "http://192.0.2.1:9/", "", ""}));
}

}  // namespace
}  // namespace kovra
