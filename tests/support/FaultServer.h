#pragma once
// A server that answers every request badly, for the SDK's failure paths: on 127.0.0.1 and an
// ephemeral port, on its own thread. Header-only (the tests that use it link cpp-httplib).
//
// Every connection closes after its reply, so nothing keeps the server waiting when it stops,
// whichever ends first, the server or the test's environment.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace keltar::testing {

enum class Fault {
  undecodableBody,  // 200 with a body that no codec reads
  noBody,           // 200 with an empty body
  serverError,      // 500 with garbage
  hold,             // no reply until released (or a bound of 60 s passes), then the released reply
};

class FaultServer {
 public:
  explicit FaultServer(Fault fault = Fault::undecodableBody) : fault_(fault) {
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      answer(request, response);
    };
    server_.Post(".*", handler);
    server_.Get(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FaultServer() {
    release();
    server_.stop();
    thread_.join();
  }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  void setFault(Fault fault) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
  }
  // The body that held requests answer with once released (empty by default).
  void setReleasedReply(std::string body) {
    std::lock_guard lock(mutex_);
    releasedReply_ = std::move(body);
  }
  // Lets held requests answer and every later one pass at once.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Waits in real time (at most 30 s) until `count` requests have arrived.
  bool waitForRequests(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return requests_ >= count; });
  }

  // How many requests arrived, and the path and body of the last one.
  int requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::string lastPath() const {
    std::lock_guard lock(mutex_);
    return lastPath_;
  }
  std::string lastBody() const {
    std::lock_guard lock(mutex_);
    return lastBody_;
  }

  int port() const { return port_; }
  std::string url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  std::string apiBaseURL() const { return url("/sdkapicoupon/"); }

 private:
  void answer(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    ++requests_;
    lastPath_ = request.path;
    lastBody_ = request.body;
    changed_.notify_all();
    switch (fault_) {
      case Fault::undecodableBody: response.set_content("\x01not a reply\xff", "text/html"); break;
      case Fault::noBody: response.set_content("", "text/html"); break;
      case Fault::serverError:
        response.status = 500;
        response.set_content("<html>Internal Server Error</html>", "text/html");
        break;
      case Fault::hold:
        changed_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; });
        response.set_content(releasedReply_, "text/html");
        break;
    }
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Fault fault_;                // guarded by mutex_
  bool released_ = false;      // guarded by mutex_
  int requests_ = 0;           // guarded by mutex_
  std::string lastPath_;       // guarded by mutex_
  std::string lastBody_;       // guarded by mutex_
  std::string releasedReply_;  // guarded by mutex_
};

}  // namespace keltar::testing
