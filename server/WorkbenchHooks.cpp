#include "server/WorkbenchHooks.h"

#include <chrono>
#include <string_view>

#include "sdk/protocol/DecodeGzipBase64.h"
#include "server/FaultReplies.h"
#include "server/HttpSupport.h"
#include "server/InflateLimit.h"
#include "server/SecretMask.h"

namespace keltar::devserver {

using platform::Value;

namespace {

constexpr std::string_view kApiPrefix = "/sdkapicoupon/";

std::string sizeNote(std::size_t size, const char* what) {
  return "(" + std::to_string(size) + " bytes " + what + ")";
}

Value decodedRequest(const http::Request& request, bool scrambled, const KeyTable& table) {
  if (scrambled) {
    // Decoded within the same bound as the endpoint's: a body that inflates past it is not.
    if (!inflatesWithin(request.body, kMaxInflatedRequest)) return sizeNote(request.body.size(), "that inflate too far");
    std::optional<Value> params = DecodeGzipBase64::decodeRequest(request.body, table);
    if (params && params->is_object()) return *params;
    return sizeNote(request.body.size(), "that are not the request format");
  }
  std::optional<Value> params = formParams(request);
  return params ? *params : Value("(parameters that are not UTF-8)");
}

// A page's HTML is not kept: it may carry the session it was opened with.
Value decodedReply(const http::Response& response, bool scrambled, const KeyTable& table) {
  if (response.body.empty()) return "(no body)";
  std::optional<Value> reply = scrambled ? DecodeGzipBase64::decodingJSON(response.body, table)
                                         : platform::parseJson(response.body);
  if (reply) return *reply;
  if (scrambled) return sizeNote(response.body.size(), "that are not the reply format");
  std::string type = response.get_header_value("Content-Type");
  return sizeNote(response.body.size(), ("of " + (type.empty() ? std::string("no type") : type)).c_str());
}

RequestRecord recordOf(const http::Request& request, const http::Response& response, std::string endpoint,
                       bool scrambled, const KeyTable& table) {
  RequestRecord record;
  record.method = request.method;
  record.path = request.path;
  record.status = response.status;
  record.durationMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request.received).count();
  // The mask tables name pages without their leading slash, as endpoints are named.
  std::string key = endpoint.empty() ? request.path.substr(1) : endpoint;
  Value params = decodedRequest(request, scrambled, table);
  record.account = accountOf(key, params);
  record.request = maskedRequest(key, std::move(params));
  record.reply = maskedReply(key, decodedReply(response, scrambled, table));
  record.endpoint = std::move(endpoint);
  return record;
}

}  // namespace

void applyFault(const FaultRule& rule, bool scrambled, const KeyTable& table, http::Response& response) {
  using std::chrono::milliseconds;
  switch (rule.kind) {
    case FaultKind::status:
      response.status = rule.status;
      if (!rule.body.empty()) {
        bool json = platform::parseJson(rule.body).has_value();
        response.set_content(rule.body, json ? "application/json; charset=utf-8" : "text/plain; charset=utf-8");
      }
      return;
    case FaultKind::delay: response.delay = milliseconds(rule.delayMs); return;
    case FaultKind::stall:
      response.delivery = http::Delivery::Stall;
      response.stall = milliseconds(rule.stallMs);
      return;
    case FaultKind::drop: response.delivery = http::Delivery::Drop; return;
    case FaultKind::reset: response.delivery = http::Delivery::Reset; return;
    case FaultKind::empty:
      response.status = 200;
      response.body.clear();
      return;
    case FaultKind::undecodable:
      response.status = 200;
      response.set_content(undecodableBody(), "text/html; charset=utf-8");
      return;
    case FaultKind::truncated:
      if (scrambled) response.body = truncatedBody(response.body);
      return;
    case FaultKind::wrongKey:
      if (!scrambled) return;
      if (std::optional<std::string> body = wrongKeyBody(response.body, table)) response.body = std::move(*body);
      return;
    case FaultKind::slowBody:
      response.slowBody = {milliseconds(rule.durationMs), static_cast<std::size_t>(rule.pieceBytes)};
      return;
  }
}

void installWorkbenchHooks(http::Router& router, ServerContext& context, FaultRules& faults, RequestLog& log) {
  router.addPostRouting([&context, &faults, &log](const http::Request& request, http::Response& response) {
    if (request.path.rfind("/admin", 0) == 0) return;
    std::string endpoint;
    std::optional<bool> scrambled;
    if (request.path.rfind(kApiPrefix, 0) == 0) {
      endpoint = request.path.substr(kApiPrefix.size());
      scrambled = faults.isScrambled(endpoint);
      if (!scrambled) endpoint.clear();  // not an endpoint: logged by its path, as a page is
    }
    const KeyTable& table = context.settings().keyTable;
    RequestRecord record = recordOf(request, response, endpoint, scrambled.value_or(false), table);
    record.at = context.now();
    if (std::optional<FaultRule> rule = scrambled ? faults.take(endpoint) : std::nullopt) {
      applyFault(*rule, *scrambled, table, response);
      record.fault = rule->describe();
      bool sent = response.delivery == http::Delivery::Normal;
      record.status = sent ? response.status : 0;
    }
    log.add(std::move(record));
  });
}

}  // namespace keltar::devserver
