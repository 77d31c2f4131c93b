#include "server/FaultRules.h"

#include <algorithm>
#include <charconv>

namespace keltar::devserver {

using platform::Value;

namespace {

constexpr std::int64_t kMaxMs = 600000;  // ten minutes

struct KindInfo {
  FaultKind kind;
  std::string_view name;
  std::vector<std::string_view> fields;  // the fields it takes besides path, kind and count
  std::string_view valueField;           // what VALUE of the command line sets
};

const std::vector<KindInfo>& kinds() {
  static const std::vector<KindInfo> all = {
      {FaultKind::status, "status", {"status", "body"}, "status"},
      {FaultKind::delay, "delay", {"delay_ms"}, "delay_ms"},
      {FaultKind::stall, "stall", {"stall_ms"}, "stall_ms"},
      {FaultKind::drop, "drop", {}, ""},
      {FaultKind::reset, "reset", {}, ""},
      {FaultKind::empty, "empty", {}, ""},
      {FaultKind::undecodable, "undecodable", {}, ""},
      {FaultKind::truncated, "truncated", {}, ""},
      {FaultKind::wrongKey, "wrong-key", {}, ""},
      {FaultKind::slowBody, "slow-body", {"duration_ms", "piece_bytes"}, "duration_ms"},
  };
  return all;
}

const KindInfo* kindNamed(std::string_view name) {
  for (const KindInfo& info : kinds()) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

bool scrambledOnly(FaultKind kind) { return kind == FaultKind::truncated || kind == FaultKind::wrongKey; }

// An integer field within [low, high], or `fallback` when absent; false with the reason otherwise.
bool readInteger(const Value& request, const char* key, std::int64_t low, std::int64_t high, std::int64_t* out,
                 std::string* error) {
  const Value* value = platform::member(request, key);
  if (!value) return true;
  if (!value->is_number_integer() || platform::intValue(*value) < low || platform::intValue(*value) > high) {
    *error = std::string(key) + " must be an integer from " + std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  *out = platform::intValue(*value);
  return true;
}

std::nullopt_t refuse(std::string* error, std::string reason) {
  *error = std::move(reason);
  return std::nullopt;
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  std::int64_t value = 0;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view faultKindName(FaultKind kind) {
  for (const KindInfo& info : kinds()) {
    if (info.kind == kind) return info.name;
  }
  return "";
}

std::vector<std::string_view> faultKindNames() {
  std::vector<std::string_view> names;
  for (const KindInfo& info : kinds()) names.push_back(info.name);
  return names;
}

std::string_view faultValueField(std::string_view kindName) {
  const KindInfo* info = kindNamed(kindName);
  return info ? info->valueField : "";
}

std::string FaultRule::describe() const {
  std::string name(faultKindName(kind));
  switch (kind) {
    case FaultKind::status: return name + " " + std::to_string(status);
    case FaultKind::delay: return name + " " + std::to_string(delayMs) + " ms";
    case FaultKind::stall: return name + " " + std::to_string(stallMs) + " ms";
    case FaultKind::slowBody:
      return name + " " + std::to_string(durationMs) + " ms, " + std::to_string(pieceBytes) + " B pieces";
    default: return name;
  }
}

Value FaultRule::toJson() const {
  Value out = {{"id", id}, {"path", path}, {"kind", faultKindName(kind)}};
  switch (kind) {
    case FaultKind::status:
      out["status"] = status;
      out["body"] = body;
      break;
    case FaultKind::delay: out["delay_ms"] = delayMs; break;
    case FaultKind::stall: out["stall_ms"] = stallMs; break;
    case FaultKind::slowBody:
      out["duration_ms"] = durationMs;
      out["piece_bytes"] = pieceBytes;
      break;
    default: break;
  }
  out["count"] = count ? Value(*count) : Value(nullptr);
  out["fired"] = fired;
  out["remaining"] = count ? Value(std::max<std::int64_t>(*count - fired, 0)) : Value(nullptr);
  out["description"] = describe();
  return out;
}

void FaultRules::setEndpoints(std::map<std::string, bool> scrambledByPath) {
  std::lock_guard lock(mutex_);
  endpoints_ = std::move(scrambledByPath);
}

std::map<std::string, bool> FaultRules::endpoints() const {
  std::lock_guard lock(mutex_);
  return endpoints_;
}

std::optional<bool> FaultRules::isScrambled(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = endpoints_.find(path);
  if (found == endpoints_.end()) return std::nullopt;
  return found->second;
}

std::optional<FaultRule> FaultRules::parse(const Value& request, std::string* error) const {
  if (!request.is_object()) return refuse(error, "the rule must be an object");
  FaultRule rule;
  const Value* path = platform::member(request, "path");
  if (!path || !path->is_string()) return refuse(error, "path must be an endpoint path or *");
  rule.path = path->get<std::string>();
  auto endpoint = endpoints_.find(rule.path);
  if (rule.path != "*" && endpoint == endpoints_.end()) return refuse(error, "unknown endpoint path " + rule.path);
  const Value* kindName = platform::member(request, "kind");
  const KindInfo* info = kindName && kindName->is_string() ? kindNamed(kindName->get<std::string>()) : nullptr;
  if (!info) return refuse(error, "kind must be one of status, delay, stall, drop, reset, empty, undecodable, "
                            "truncated, wrong-key, slow-body");
  rule.kind = info->kind;
  for (const auto& [key, value] : request.items()) {
    bool known = key == "path" || key == "kind" || key == "count" ||
                 std::find(info->fields.begin(), info->fields.end(), key) != info->fields.end();
    if (!known) return refuse(error, key + " does not apply to " + std::string(info->name));
  }
  if (scrambledOnly(rule.kind) && endpoint != endpoints_.end() && !endpoint->second) {
    return refuse(error, std::string(info->name) + " applies to scrambled endpoints only");
  }
  std::int64_t status = rule.status;
  std::int64_t count = 0;
  if (!readInteger(request, "status", 100, 599, &status, error) ||
      !readInteger(request, "delay_ms", 0, kMaxMs, &rule.delayMs, error) ||
      !readInteger(request, "stall_ms", 0, kMaxMs, &rule.stallMs, error) ||
      !readInteger(request, "duration_ms", 0, kMaxMs, &rule.durationMs, error) ||
      !readInteger(request, "piece_bytes", 1, 65536, &rule.pieceBytes, error) ||
      !readInteger(request, "count", 1, 1000000, &count, error)) {
    return std::nullopt;
  }
  rule.status = static_cast<int>(status);
  if (const Value* body = platform::member(request, "body")) {
    if (!body->is_string()) return refuse(error, "body must be a text");
    rule.body = body->get<std::string>();
  }
  if (rule.kind == FaultKind::delay && !platform::member(request, "delay_ms")) {
    return refuse(error, "delay needs delay_ms");
  }
  if (const Value* given = platform::member(request, "count"); given && !given->is_null()) rule.count = count;
  return rule;
}

AdminResult FaultRules::add(const Value& request) {
  std::lock_guard lock(mutex_);
  std::string reason;
  std::optional<FaultRule> rule = parse(request, &reason);
  if (!rule) return error(400, reason);
  rule->id = nextId_++;
  rules_.push_back(*rule);
  return ok({{"rule", rule->toJson()}});
}

AdminResult FaultRules::addFromOption(std::string_view option) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    std::size_t colon = option.find(':', start);
    parts.emplace_back(option.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return error(400, "a fault is PATH:KIND[:VALUE][xCOUNT]");
  Value request = {{"path", parts[0]}};
  std::string& last = parts.back();
  // "x" and digits end the last part with a count; any other "x" belongs to the part.
  if (std::size_t x = last.rfind('x'); x != std::string::npos && x > 0) {
    if (std::optional<std::int64_t> count = wholeNumber(std::string_view(last).substr(x + 1))) {
      request["count"] = *count;
      last.resize(x);
    }
  }
  request["kind"] = parts[1];
  if (parts.size() == 3) {
    std::string_view field = faultValueField(parts[1]);
    std::optional<std::int64_t> value = wholeNumber(parts[2]);
    if (field.empty() || !value) return error(400, parts[1] + " takes no value " + parts[2]);
    request[std::string(field)] = *value;
  }
  return add(request);
}

AdminResult FaultRules::list() const {
  std::lock_guard lock(mutex_);
  Value rules = Value::array();
  for (const FaultRule& rule : rules_) rules.push_back(rule.toJson());
  return ok({{"rules", rules}});
}

AdminResult FaultRules::remove(std::int64_t id) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(rules_.begin(), rules_.end(), [&](const FaultRule& r) { return r.id == id; });
  if (found == rules_.end()) return error(404, "no such rule");
  rules_.erase(found);
  return ok();
}

AdminResult FaultRules::clear() {
  std::lock_guard lock(mutex_);
  Value removed = static_cast<std::int64_t>(rules_.size());
  rules_.clear();
  return ok({{"removed", removed}});
}

std::optional<FaultRule> FaultRules::take(std::string_view path) {
  std::lock_guard lock(mutex_);
  auto endpoint = endpoints_.find(std::string(path));
  if (endpoint == endpoints_.end() || rules_.empty()) return std::nullopt;
  auto applies = [&](const FaultRule& rule, bool exact) {
    if (rule.count && rule.fired >= *rule.count) return false;
    if (exact) return rule.path == path;
    return rule.path == "*" && (!scrambledOnly(rule.kind) || endpoint->second);
  };
  for (bool exact : {true, false}) {
    for (FaultRule& rule : rules_) {
      if (!applies(rule, exact)) continue;
      ++rule.fired;
      return rule;
    }
  }
  return std::nullopt;
}

}  // namespace keltar::devserver
