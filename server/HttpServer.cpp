#include "server/HttpServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "server/HttpConnection.h"

namespace keltar::devserver::http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr std::chrono::milliseconds kAcceptRetry{50};
// Descriptors kept free of connections: the database, its journal, logs.
constexpr std::size_t kReservedDescriptors = 64;

// No more connections than the process may open descriptors for.
Limits fitToDescriptors(Limits limits) {
  rlimit open{};
  if (getrlimit(RLIMIT_NOFILE, &open) == 0 && open.rlim_cur != RLIM_INFINITY && open.rlim_cur > kReservedDescriptors) {
    limits.maxConnections = std::min<std::size_t>(limits.maxConnections, open.rlim_cur - kReservedDescriptors);
  }
  return limits;
}

}  // namespace

// The connection host outlives the I/O context (declared first, destroyed last), so connections
// destroyed with the context's pending work can still sign out of it.
struct Server::State {
  State(const Router& router, Limits limits)
      : host(router, fitToDescriptors(limits)), acceptor(asio::make_strand(io)), retry(acceptor.get_executor()) {}

  void accept();

  ConnectionHost host;
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::steady_timer retry;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::vector<std::thread> threads;
  bool stopped = false;
};

void Server::State::accept() {
  acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code error, tcp::socket socket) {
    if (!acceptor.is_open() || host.stopping) return;
    if (error) {
      // Out of descriptors, most likely: try again shortly rather than spin.
      retry.expires_after(kAcceptRetry);
      retry.async_wait([this](boost::system::error_code) {
        if (acceptor.is_open()) accept();
      });
      return;
    }
    std::make_shared<Connection>(host, std::move(socket))->start();
    accept();
  });
}

Server::Server(const Router& router, Limits limits) : state_(std::make_shared<State>(router, limits)) {}

Server::~Server() { stop(); }

std::optional<int> Server::listen(const std::string& address, int port, std::string* error) {
  State& s = *state_;
  boost::system::error_code failure;
  tcp::resolver resolver(s.io);
  auto found = resolver.resolve(address, std::to_string(port),
                                tcp::resolver::passive | tcp::resolver::numeric_service, failure);
  if (!failure && !found.empty()) {
    tcp::endpoint endpoint = found.begin()->endpoint();
    s.acceptor.open(endpoint.protocol(), failure);
    if (!failure) s.acceptor.set_option(tcp::acceptor::reuse_address(true), failure);
    if (!failure) s.acceptor.bind(endpoint, failure);
    if (!failure) s.acceptor.listen(s.host.limits.backlog, failure);
  }
  if (failure || found.empty()) {
    if (error) *error = "cannot bind " + address + ":" + std::to_string(port) + (failure ? ": " + failure.message() : "");
    return std::nullopt;
  }
  int bound = s.acceptor.local_endpoint().port();
  s.work.emplace(s.io.get_executor());
  asio::post(s.acceptor.get_executor(), [&s] { s.accept(); });
  for (std::size_t i = 0; i < std::max<std::size_t>(s.host.limits.ioThreads, 1); ++i) {
    s.threads.emplace_back([&s] { s.io.run(); });
  }
  return bound;
}

void Server::stop() {
  State& s = *state_;
  if (s.stopped) return;
  s.stopped = true;
  s.host.stopping = true;
  asio::post(s.acceptor.get_executor(), [&s] {
    boost::system::error_code ignored;
    s.acceptor.close(ignored);
    s.retry.cancel();
  });
  s.host.closeAll();
  // Handlers still running finish; their replies find their connections closed.
  s.host.workers.join();
  s.work.reset();
  s.io.stop();
  for (std::thread& thread : s.threads) thread.join();
  s.threads.clear();
}

}  // namespace keltar::devserver::http
