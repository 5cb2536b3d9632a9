// A stand-in for the maker's service in tests: an HTTP server (cpp-httplib) on 127.0.0.1 at a
// free port that records every request it receives and answers each with the reply the test set,
// as application/json. It serves on its own thread from construction to destruction.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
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
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      answer(request, response);
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      ADD_FAILURE() << "the fake service could not listen on 127.0.0.1";
      return;
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // `stop` only ends a server that is running, so wait for it to start.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeService() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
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
  void answer(const httplib::Request& request, httplib::Response& response) {
    std::function<void()> during;
    {
      std::lock_guard lock(mutex_);
      received_.push_back(
          {request.method, request.path, request.get_header_value("Content-Type"), request.body});
      during = during_request_;
      response.status = status_;
      response.set_content(reply_, "application/json");
    }
    if (during) during();
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string reply_ = "{}";
  std::function<void()> during_request_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace kovra::testing
