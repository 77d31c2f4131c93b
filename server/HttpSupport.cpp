#include "server/HttpSupport.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/Log.h"
#include "server/InflateLimit.h"
#include "sdk/protocol/DecodeGzipBase64.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// Replies of a few fixed texts (the play-time report's, above all) come again and again: their
// bodies are encoded once. The codec's output depends only on the reply and the table.
class ReplyCache {
 public:
  static constexpr std::size_t kMaxJson = 96;
  // Nothing is evicted: once 256 bodies are stored, a new text is encoded again on each call.
  static constexpr std::size_t kMaxEntries = 256;

  // The key is the JSON text alone, so one cache must serve one key table. Encoding runs outside
  // the lock: two threads may encode the same new text at once, and emplace then keeps the body
  // stored first.
  std::optional<platform::Bytes> encode(const Value& reply, const KeyTable& table) {
    std::optional<std::string> json = platform::writeJson(reply);
    if (!json || json->size() > kMaxJson) return DecodeGzipBase64::encodeReply(reply, table);
    {
      std::lock_guard lock(mutex_);
      auto found = bodies_.find(*json);
      if (found != bodies_.end()) return found->second;
    }
    std::optional<platform::Bytes> body = DecodeGzipBase64::encodeReply(reply, table);
    std::lock_guard lock(mutex_);
    if (body && bodies_.size() < kMaxEntries) bodies_.emplace(*json, *body);
    return body;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, platform::Bytes> bodies_;
};

thread_local std::string currentClient;

// Runs the endpoint; an unexpected failure is logged with the path only (never the parameters)
// and answered as a server error.
Value guarded(const Endpoint& endpoint, const Value& params, const http::Request& request,
              http::Response& response) {
  currentClient = request.remote_addr;
  struct Forget {
    ~Forget() { currentClient.clear(); }
  } forget;
  try {
    return endpoint(params, requestBase(request));
  } catch (const std::exception& e) {
    platform::log("keltar-devserver: " + request.path + " failed: " + e.what());
  }
  response.status = 500;
  return failureReply("服务器错误");
}

}  // namespace

const std::string& clientAddress() { return currentClient; }

Value failureReply(const std::string& message) {
  // Endpoints differ in their keys (a status under "a" or under "z", for example), so the zero and
  // the message are repeated under each variant.
  return {{"z", 0},       {"a", 0},       {"code", 0},        {"b", message},
          {"d", message}, {"x", message}, {"msg", message}};
}

std::optional<Value> formParams(const http::Request& request) {
  Value params = Value::object();
  for (const auto& [name, value] : request.params) {
    if (!platform::isValidUtf8(name) || !platform::isValidUtf8(value)) return std::nullopt;
    if (!params.contains(name)) params[name] = value;
  }
  return params;
}

http::Router::Handler scrambledEndpoint(ServerContext& context, Endpoint endpoint) {
  auto cache = std::make_shared<ReplyCache>();
  return [&context, endpoint, cache](const http::Request& request, http::Response& response) {
    const KeyTable& table = context.settings().keyTable;
    Value reply;
    if (!inflatesWithin(request.body, kMaxInflatedRequest)) {
      response.status = 413;
      reply = failureReply("请求过大");
      response.set_content(cache->encode(reply, table).value_or(""), "application/octet-stream");
      return;
    }
    std::optional<Value> params = DecodeGzipBase64::decodeRequest(request.body, table);
    if (!params || !params->is_object()) {
      response.status = 400;
      reply = failureReply("请求格式错误");
    } else {
      reply = guarded(endpoint, *params, request, response);
    }
    std::optional<platform::Bytes> body = cache->encode(reply, table);
    if (!body) {
      response.status = 500;
      body = DecodeGzipBase64::encodeReply(failureReply("服务器错误"), table);
    }
    // The body is gzip already: a binary type keeps the HTTP layer from compressing it again.
    response.set_content(body.value_or(""), "application/octet-stream");
  };
}

http::Router::Handler plainEndpoint(Endpoint endpoint) {
  return [endpoint](const http::Request& request, http::Response& response) {
    std::optional<Value> params = formParams(request);
    Value reply;
    if (!params) {
      response.status = 400;
      reply = failureReply("请求格式错误");
    } else {
      reply = guarded(endpoint, *params, request, response);
    }
    std::optional<std::string> json = platform::writeJson(reply);
    if (!json) {
      response.status = 500;
      json = platform::writeJson(failureReply("服务器错误"));
    }
    response.set_content(json.value_or("{}"), "application/json; charset=utf-8");
  };
}

std::string requestBase(const http::Request& request) {
  std::string host = request.get_header_value("Host");
  if (host.empty()) host = request.local_addr + ":" + std::to_string(request.local_port);
  return "http://" + host + "/";
}

std::string absoluteLink(const std::string& base, const std::string& link) {
  // An empty link stays empty, so that a link that is not set does not turn into the base URL
  // itself.
  if (link.empty() || link.find("://") != std::string::npos) return link;
  // The base ends in "/", so a leading one is dropped: "/img/a.png" adds "img/a.png".
  return base + (link.front() == '/' ? link.substr(1) : link);
}

}  // namespace keltar::devserver
