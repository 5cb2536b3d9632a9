// A stand-in for the maker's service in tests: a small HTTP/1.1 server on 127.0.0.1 at a free
// port that records every request it receives and answers each with the reply the test set
// (always as application/json, then closes the connection). It serves one connection at a time
// on its own thread, from construction to destruction.
//
// Written on plain sockets: the packaged cpp-httplib is a compiled library that the test
// binaries do not link.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kovra::testing {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string content_type;
  std::string body;
};

class FakeService {
 public:
  FakeService() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // any free port
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "the fake service could not listen on 127.0.0.1";
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeService() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // "http://127.0.0.1:PORT", the base address of this service.
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The reply to every following request.
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    reply_ = std::move(body);
  }

  // Runs on the server's thread while a request is being answered (before the reply leaves).
  void during_request(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    during_request_ = std::move(action);
  }

  std::vector<ReceivedRequest> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void serve() {
    while (!stopping_) {
      pollfd ready{listener_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      answer(connection);
      close(connection);
    }
  }

  // Reads one request (head and Content-Length body) and writes the reply.
  void answer(int connection) {
    std::string data;
    std::size_t head_end = std::string::npos;
    std::size_t body_length = 0;
    while (true) {
      if (head_end == std::string::npos) {
        head_end = data.find("\r\n\r\n");
        if (head_end != std::string::npos) {
          const std::string head = data.substr(0, head_end);
          body_length = std::strtoul(header(head, "content-length").c_str(), nullptr, 10);
          if (header(head, "expect") == "100-continue") {
            send(connection, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL);
          }
        }
      }
      if (head_end != std::string::npos && data.size() >= head_end + 4 + body_length) break;
      pollfd readable{connection, POLLIN, 0};
      if (poll(&readable, 1, 2000) <= 0) return;  // the client gave up
      char buffer[4096];
      const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = data.substr(0, head_end);
    const std::string request_line = head.substr(0, head.find("\r\n"));
    const std::size_t space = request_line.find(' ');
    const std::size_t second = request_line.find(' ', space + 1);

    std::function<void()> during;
    std::string reply;
    int status = 0;
    {
      std::lock_guard lock(mutex_);
      received_.push_back({request_line.substr(0, space),
                           request_line.substr(space + 1, second - space - 1),
                           header(head, "content-type"), data.substr(head_end + 4, body_length)});
      during = during_request_;
      status = status_;
      reply = reply_;
    }
    if (during) during();
    const std::string out = "HTTP/1.1 " + std::to_string(status) +
                            " Fake\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
    send(connection, out.data(), out.size(), MSG_NOSIGNAL);
  }

  // The value of a header line of `head` (name in lower case, compared without letter case).
  static std::string header(const std::string& head, std::string_view name) {
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos && start < head.size()) {
      start += 2;
      const std::size_t end = std::min(head.find("\r\n", start), head.size());
      const std::string line = head.substr(start, end - start);
      const std::size_t colon = line.find(':');
      if (colon == name.size()) {
        std::string key = line.substr(0, colon);
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == name) {
          const std::size_t value = line.find_first_not_of(' ', colon + 1);
          return value == std::string::npos ? std::string() : line.substr(value);
        }
      }
      start = end;
    }
    return {};
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string reply_ = "{}";
  std::function<void()> during_request_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace kovra::testing
