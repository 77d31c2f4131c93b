#pragma once
// A real HTTP server on 127.0.0.1 and an ephemeral port for tests, running on its own thread.
// Register handlers on server() before start(). Header-only, so the SDK's tests use it too.
//
// Declare it before the test's TestEnvironment: the environment then ends first, the HTTP session
// closes its kept-alive connections, and stopping the server does not wait for them to idle out.
#include <httplib.h>

#include <string>
#include <string_view>
#include <thread>

#include "tests/support/Gate.h"

namespace platform::testing {

class LoopbackServer {
 public:
  LoopbackServer() { server_.set_tcp_nodelay(true); }
  ~LoopbackServer() { stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return server_; }

  void start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }

  void stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace platform::testing
