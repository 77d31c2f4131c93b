#pragma once
// One client connection of the HTTP core: reads requests with the core's limits, hands each to
// the workers, and delivers the reply as it says (delayed, slowed, or not at all).
#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/HttpServer.h"

namespace keltar::devserver::http {

class Connection;

// What the connections share: the router, the limits, the workers, the bytes of bodies held and
// the open connections (so stop() can close them all).
struct ConnectionHost {
  ConnectionHost(const Router& router, Limits limits) : router(router), limits(limits), workers(limits.workers) {}

  bool reserveBody(std::size_t bytes);
  void releaseBody(std::size_t bytes);
  // Counts the connection in; false when a limit refuses it.
  bool admit(Connection* connection, const std::string& address, bool loopback);
  void forget(Connection* connection, const std::string& address, bool loopback);
  void closeAll();

  const Router& router;
  const Limits limits;
  boost::asio::thread_pool workers;
  std::atomic<bool> stopping{false};
  std::atomic<std::uint64_t> nextConnectionId{1};

 private:
  std::mutex mutex_;
  std::size_t bodyBytes_ = 0;
  std::unordered_map<Connection*, std::weak_ptr<Connection>> open_;
  std::map<std::string, std::size_t> perAddress_;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(ConnectionHost& host, boost::asio::ip::tcp::socket socket);
  ~Connection();

  // Starts reading; false (and the socket closed) when a connection limit refuses it.
  bool start();
  // Closes the socket from any thread (on the connection's strand).
  void close();

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

  void awaitRequest();
  void readHeader();
  void onHeader(boost::beast::error_code error);
  void readBody();
  void onBody(boost::beast::error_code error);
  void dispatch();
  void deliver(std::shared_ptr<Response> response);
  void deliverNow(std::shared_ptr<Response> response);
  void writeHead(std::shared_ptr<Response> response);
  void writeBodyPiece(std::shared_ptr<Response> response, std::size_t offset);
  void finishReply(bool keepAlive);
  void drain(std::size_t drained);
  // A refusal read from the header alone: answered, then the connection closed.
  void refuse(int status, const std::string& message);
  void after(std::chrono::milliseconds wait, std::function<void()> then);
  void closeNow(bool reset);
  Request makeRequest();

  ConnectionHost& host_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  boost::asio::steady_timer timer_;
  std::string remoteAddress_;
  int remotePort_ = 0;
  std::string localAddress_;
  int localPort_ = 0;
  bool loopback_ = false;
  bool admitted_ = false;
  std::uint64_t id_ = 0;
  std::uint64_t requests_ = 0;
  std::size_t reservedBody_ = 0;
  bool requestKeepAlive_ = false;
  bool headOnly_ = false;
  unsigned version_ = 11;
  std::string head_;  // the reply's status line and headers while they are written
  std::array<char, 4096> scratch_{};  // what a closing connection still receives, discarded
};

}  // namespace keltar::devserver::http
