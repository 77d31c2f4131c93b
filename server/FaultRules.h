#pragma once
// Fault injection: rules that make an endpoint fail, stall or answer garbage, set from the admin
// page, the admin API or the command line, and applied by the server core to the next matching
// requests.
//
// A rule names an endpoint path of the endpoint table ("login/dologin") or "*", a kind with its
// fields, and how many requests it applies to (none: until removed). Spent rules stay listed
// (with how often they fired) until removed.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "server/AdminResult.h"

namespace keltar::devserver {

enum class FaultKind { status, delay, stall, drop, reset, empty, undecodable, truncated, wrongKey, slowBody };

struct FaultRule {
  std::int64_t id = 0;
  std::string path;  // an endpoint path or "*"
  FaultKind kind = FaultKind::status;
  int status = 500;           // status: the answer's status
  std::string body;           // status: the answer's body (empty: the normal answer's)
  std::int64_t delayMs = 0;   // delay: the wait before the normal answer
  std::int64_t stallMs = 70000;    // stall: how long nothing is sent before the close
  std::int64_t durationMs = 3000;  // slow-body: the time the body takes
  std::int64_t pieceBytes = 16;    // slow-body: the size of each piece
  std::optional<std::int64_t> count;  // how many requests it applies to; none: until removed
  std::int64_t fired = 0;

  // "status 500", "delay 800 ms", "drop", ...: for the request log and the page.
  std::string describe() const;
  platform::Value toJson() const;
};

std::string_view faultKindName(FaultKind kind);
// Every kind's name, in order.
std::vector<std::string_view> faultKindNames();
// The field that VALUE of the command line sets for a kind ("status", "delay_ms"); empty when
// the kind takes no value or is unknown.
std::string_view faultValueField(std::string_view kindName);

class FaultRules {
 public:
  // The endpoint paths the server serves, each with whether it speaks the scrambled body format
  // (truncated and wrong-key apply to those only).
  void setEndpoints(std::map<std::string, bool> scrambledByPath);
  std::map<std::string, bool> endpoints() const;
  // Whether the endpoint path speaks the scrambled format; nothing when it is not an endpoint.
  std::optional<bool> isScrambled(const std::string& path) const;

  // {"path", "kind", fields..., "count"?}: gives {"rule": ...} with its id, or 400 with the reason.
  AdminResult add(const platform::Value& request);
  // "PATH:KIND[:VALUE][xCOUNT]" of the command line (login/dologin:status:500x1, *:delay:800).
  AdminResult addFromOption(std::string_view option);
  // {"rules": [...]}, oldest first.
  AdminResult list() const;
  AdminResult remove(std::int64_t id);
  AdminResult clear();

  // The rule that applies to this request of `path`, counted as fired; nothing when none does.
  // Rules naming the path come before rules for "*"; among them the oldest first.
  std::optional<FaultRule> take(std::string_view path);

 private:
  std::optional<FaultRule> parse(const platform::Value& request, std::string* error) const;

  mutable std::mutex mutex_;
  std::map<std::string, bool> endpoints_;
  std::vector<FaultRule> rules_;
  std::int64_t nextId_ = 1;
};

}  // namespace keltar::devserver
