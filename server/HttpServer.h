#pragma once
// The emulator's HTTP/1.1 core: a few I/O threads read and write every connection without
// blocking, and a pool of workers runs the router on requests read in full. A connection holds
// no worker while it is idle or slow, so slow clients cannot starve the others; each limit
// below bounds what one client can make the server hold.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "server/HttpRouter.h"

namespace keltar::devserver::http {

struct Limits {
  std::size_t maxHeaderBytes = 16 * 1024;  // request line and header lines together (431)
  std::size_t maxHeaderFields = 100;       // (431)
  std::size_t maxBodyBytes = 1 << 20;      // however framed: length, chunked (413)
  std::size_t bodyBudgetBytes = 32 << 20;  // bodies held at once, all connections (503)
  std::chrono::milliseconds requestTimeout{10000};   // to read one request, headers and body
  std::chrono::milliseconds keepAliveTimeout{5000};  // idle between requests
  std::chrono::milliseconds writeTimeout{10000};     // to send one reply (past its delays)
  std::size_t maxRequestsPerConnection = 10000;
  std::size_t maxConnections = 1024;
  std::size_t maxConnectionsPerAddress = 64;  // loopback is exempt
  int backlog = 1024;
  std::size_t ioThreads = 2;
  std::size_t workers = 64;
};

class Server {
 public:
  Server(const Router& router, Limits limits);
  ~Server();  // stops
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the address (a literal or a name) and listens; gives the port (the one chosen for 0),
  // or nothing with the reason in `error`.
  std::optional<int> listen(const std::string& address, int port, std::string* error);
  // Closes the listener and every connection at once (idle, slow or waiting for a reply), waits
  // for the handlers still running, and ends the threads. Safe to repeat.
  void stop();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace keltar::devserver::http
