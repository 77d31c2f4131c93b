#include "server/HttpConnection.h"

#include <array>
#include <iterator>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

namespace keltar::devserver::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kRetainedBuffer = 16 * 1024;
constexpr std::chrono::milliseconds kDrainTime{1000};
constexpr std::size_t kDrainBytes = 256 * 1024;
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

bool isHttpError(const beast::error_code& error) {
  return error.category() == beast::http::make_error_code(beast::http::error::bad_method).category();
}

bool isLoopbackAddress(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).is_loopback();
  }
  return address.is_loopback();
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         CaseInsensitiveLess()(text.substr(0, prefix.size()), prefix) == false &&
         CaseInsensitiveLess()(prefix, text.substr(0, prefix.size())) == false;
}

// Header values with line breaks would split the reply; such a header is left out.
bool isSafeHeader(const std::string& name, const std::string& value) {
  return name.find_first_of("\r\n:") == std::string::npos && value.find_first_of("\r\n") == std::string::npos;
}

std::string statusLine(int status) {
  beast::string_view reason = beast::http::obsolete_reason(static_cast<beast::http::status>(status));
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
}

}  // namespace

bool ConnectionHost::reserveBody(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  if (bodyBytes_ + bytes > limits.bodyBudgetBytes) return false;
  bodyBytes_ += bytes;
  return true;
}

void ConnectionHost::releaseBody(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  bodyBytes_ -= bytes;
}

bool ConnectionHost::admit(Connection* connection, const std::string& address, bool loopback) {
  std::lock_guard lock(mutex_);
  if (stopping || open_.size() >= limits.maxConnections) return false;
  if (!loopback && perAddress_[address] >= limits.maxConnectionsPerAddress) return false;
  open_.emplace(connection, connection->weak_from_this());
  if (!loopback) ++perAddress_[address];
  return true;
}

void ConnectionHost::forget(Connection* connection, const std::string& address, bool loopback) {
  std::lock_guard lock(mutex_);
  open_.erase(connection);
  if (!loopback && --perAddress_[address] == 0) perAddress_.erase(address);
}

// The connections are closed outside the lock: the last reference to one may go with its close,
// and its destructor signs out under the lock.
void ConnectionHost::closeAll() {
  std::vector<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [connection, weak] : open_) {
      if (std::shared_ptr<Connection> alive = weak.lock()) connections.push_back(std::move(alive));
    }
  }
  for (const std::shared_ptr<Connection>& connection : connections) connection->close();
}

Connection::Connection(ConnectionHost& host, tcp::socket socket)
    : host_(host), stream_(std::move(socket)), buffer_(host.limits.maxHeaderBytes + 4096),
      timer_(stream_.get_executor()) {}

Connection::~Connection() {
  if (reservedBody_ > 0) host_.releaseBody(reservedBody_);
  if (admitted_) host_.forget(this, remoteAddress_, loopback_);
}

bool Connection::start() {
  beast::error_code error;
  tcp::endpoint remote = stream_.socket().remote_endpoint(error);
  tcp::endpoint local = stream_.socket().local_endpoint(error);
  if (error) return false;
  remoteAddress_ = remote.address().to_string();
  remotePort_ = remote.port();
  localAddress_ = local.address().to_string();
  localPort_ = local.port();
  loopback_ = isLoopbackAddress(remote.address());
  admitted_ = host_.admit(this, remoteAddress_, loopback_);
  if (!admitted_) {
    closeNow(false);
    return false;
  }
  id_ = host_.nextConnectionId++;
  stream_.socket().set_option(tcp::no_delay(true), error);
  asio::post(stream_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
  return true;
}

void Connection::close() {
  asio::post(stream_.get_executor(), [self = shared_from_this()] { self->closeNow(false); });
}

void Connection::closeNow(bool reset) {
  timer_.cancel();
  beast::error_code ignored;
  if (reset) stream_.socket().set_option(asio::socket_base::linger(true, 0), ignored);
  stream_.socket().close(ignored);
}

// Between requests the connection waits for the next one's first bytes for the idle time only.
void Connection::awaitRequest() {
  if (host_.stopping) return closeNow(false);
  if (buffer_.size() > 0) return readHeader();
  stream_.expires_after(host_.limits.keepAliveTimeout);
  stream_.async_read_some(buffer_.prepare(1024), [self = shared_from_this()](beast::error_code error, std::size_t n) {
    if (error) return self->closeNow(false);
    self->buffer_.commit(n);
    self->readHeader();
  });
}

// From here one deadline bounds the whole request, headers and body.
void Connection::readHeader() {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(host_.limits.maxHeaderBytes));
  parser_->body_limit(host_.limits.maxBodyBytes);
  stream_.expires_after(host_.limits.requestTimeout);
  beast::http::async_read_header(stream_, buffer_, *parser_,
                                 [self = shared_from_this()](beast::error_code error, std::size_t) {
                                   self->onHeader(error);
                                 });
}

void Connection::onHeader(beast::error_code error) {
  if (error == beast::http::error::header_limit || error == beast::http::error::buffer_overflow) {
    return refuse(431, "request header too large");
  }
  // A declared length past the limit is found with the header.
  if (error == beast::http::error::body_limit) return refuse(413, "request body too large");
  if (error) return isHttpError(error) ? refuse(400, "bad request") : closeNow(false);
  const auto& header = parser_->get();
  if (static_cast<std::size_t>(std::distance(header.begin(), header.end())) > host_.limits.maxHeaderFields) {
    return refuse(431, "too many header fields");
  }
  auto encoding = header.find(beast::http::field::content_encoding);
  if (encoding != header.end() && !beast::iequals(encoding->value(), "identity")) {
    return refuse(415, "content encodings are not accepted");
  }
  boost::optional<std::uint64_t> length = parser_->content_length();
  if (length && *length > host_.limits.maxBodyBytes) return refuse(413, "request body too large");
  std::size_t reserve = length ? static_cast<std::size_t>(*length) : (parser_->chunked() ? host_.limits.maxBodyBytes : 0);
  if (reserve > 0) {
    if (!host_.reserveBody(reserve)) return refuse(503, "server busy");
    reservedBody_ = reserve;
  }
  auto expect = header.find(beast::http::field::expect);
  if (expect == header.end() || !beast::iequals(expect->value(), "100-continue") || parser_->is_done()) {
    return readBody();
  }
  asio::async_write(stream_, asio::buffer(kContinue, sizeof kContinue - 1),
                    [self = shared_from_this()](beast::error_code failed, std::size_t) {
                      if (failed) return self->closeNow(false);
                      self->readBody();
                    });
}

void Connection::readBody() {
  if (parser_->is_done()) return onBody({});
  beast::http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    self->onBody(error);
  });
}

void Connection::onBody(beast::error_code error) {
  if (error == beast::http::error::body_limit) return refuse(413, "request body too large");
  if (error) return isHttpError(error) ? refuse(400, "bad request") : closeNow(false);
  stream_.expires_never();
  dispatch();
}

Request Connection::makeRequest() {
  auto& message = parser_->get();
  Request request;
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  std::size_t query = request.target.find('?');
  request.path = decodeUrlComponent(request.target.substr(0, query), false);
  if (query != std::string::npos) parseQuery(request.target.substr(query + 1), request.params);
  for (const auto& field : message) request.headers.emplace(std::string(field.name_string()), std::string(field.value()));
  request.body = std::move(message.body());
  if (startsWithNoCase(request.get_header_value("Content-Type"), "application/x-www-form-urlencoded")) {
    parseQuery(request.body, request.params);
  }
  request.remote_addr = remoteAddress_;
  request.remote_port = remotePort_;
  request.local_addr = localAddress_;
  request.local_port = localPort_;
  request.connectionId = id_;
  request.sequence = requests_;
  request.received = std::chrono::steady_clock::now();
  return request;
}

void Connection::dispatch() {
  ++requests_;
  requestKeepAlive_ = parser_->get().keep_alive();
  version_ = parser_->get().version();
  Request request = makeRequest();
  headOnly_ = request.method == "HEAD";
  parser_.reset();
  std::size_t reserved = reservedBody_;
  reservedBody_ = 0;
  asio::post(host_.workers, [self = shared_from_this(), request = std::move(request), reserved]() mutable {
    auto response = std::make_shared<Response>();
    self->host_.router.handle(request, *response);
    request = Request();
    if (reserved > 0) self->host_.releaseBody(reserved);
    asio::post(self->stream_.get_executor(), [self, response] { self->deliver(response); });
  });
}

void Connection::after(std::chrono::milliseconds wait, std::function<void()> then) {
  timer_.expires_after(wait);
  timer_.async_wait([self = shared_from_this(), then = std::move(then)](beast::error_code error) {
    if (!error) then();
  });
}

void Connection::deliver(std::shared_ptr<Response> response) {
  if (host_.stopping) return closeNow(false);
  if (response->delay.count() > 0) return after(response->delay, [this, response] { deliverNow(response); });
  deliverNow(response);
}

void Connection::deliverNow(std::shared_ptr<Response> response) {
  switch (response->delivery) {
    case Delivery::Drop:
      return closeNow(false);
    case Delivery::Reset:
      return closeNow(true);
    case Delivery::Stall:
      return after(response->stall, [this] { closeNow(false); });
    case Delivery::Normal:
      return writeHead(response);
  }
}

void Connection::writeHead(std::shared_ptr<Response> response) {
  bool keepAlive = requestKeepAlive_ && requests_ < host_.limits.maxRequestsPerConnection && !host_.stopping &&
                   !response->declaredLength;
  head_ = statusLine(response->status);
  for (const auto& [name, value] : response->headers) {
    if (isSafeHeader(name, value) && !beast::iequals(name, "Content-Length") && !beast::iequals(name, "Connection")) {
      head_ += name + ": " + value + "\r\n";
    }
  }
  head_ += "Content-Length: " + std::to_string(response->declaredLength.value_or(response->body.size())) + "\r\n";
  if (!keepAlive) head_ += "Connection: close\r\n";
  head_ += "\r\n";
  if (headOnly_) response->body.clear();
  stream_.expires_after(host_.limits.writeTimeout + response->slowBody.duration);
  bool slow = response->slowBody.pieceBytes > 0 && !response->body.empty();
  std::array<asio::const_buffer, 2> buffers{asio::buffer(head_),
                                            slow ? asio::const_buffer() : asio::buffer(response->body)};
  asio::async_write(stream_, buffers, [self = shared_from_this(), response, keepAlive, slow](beast::error_code error, std::size_t) {
    if (error) return self->closeNow(false);
    if (!slow) return self->finishReply(keepAlive);
    self->writeBodyPiece(response, 0);
  });
}

// A slowed body goes out in pieces spread evenly over its duration; then the connection closes.
void Connection::writeBodyPiece(std::shared_ptr<Response> response, std::size_t offset) {
  const SlowBody& slow = response->slowBody;
  if (offset >= response->body.size()) return finishReply(false);
  std::size_t pieces = (response->body.size() + slow.pieceBytes - 1) / slow.pieceBytes;
  std::size_t size = std::min(slow.pieceBytes, response->body.size() - offset);
  auto interval = slow.duration / static_cast<int>(std::max<std::size_t>(pieces, 1));
  asio::async_write(stream_, asio::buffer(response->body.data() + offset, size),
                    [self = shared_from_this(), response, offset, size, interval](beast::error_code error, std::size_t) {
                      if (error) return self->closeNow(false);
                      self->after(interval, [self, response, offset, size] { self->writeBodyPiece(response, offset + size); });
                    });
}

// A connection that ends is shut down for sending and drained for a moment, so a client still
// sending sees the reply rather than a reset.
void Connection::finishReply(bool keepAlive) {
  if (keepAlive) {
    if (buffer_.capacity() > kRetainedBuffer) buffer_.shrink_to_fit();
    return awaitRequest();
  }
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream_.expires_after(kDrainTime);
  drain(0);
}

void Connection::drain(std::size_t drained) {
  stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this(), drained](beast::error_code error, std::size_t n) {
    if (error || drained + n > kDrainBytes) return self->closeNow(false);
    self->drain(drained + n);
  });
}

void Connection::refuse(int status, const std::string& message) {
  requestKeepAlive_ = false;
  headOnly_ = false;
  auto response = std::make_shared<Response>();
  response->status = status;
  response->set_content(message + "\n", "text/plain; charset=utf-8");
  writeHead(response);
}

}  // namespace keltar::devserver::http
