#include "server/RequestLog.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// The value as JSON text, cut at `limit` bytes (at a character boundary) with a marker naming the
// whole size.
std::string bounded(const Value& value, std::size_t limit) {
  std::string text = value.is_string() ? value.get<std::string>() : platform::writeJson(value).value_or("");
  if (text.size() <= limit) return text;
  std::size_t size = text.size();
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + RequestLog::kCutMarker + std::to_string(size) + " bytes]";
}

// A kept body back as JSON when it was JSON and is whole, as its text otherwise.
Value shown(const std::string& kept, bool isJson) {
  std::optional<Value> parsed = isJson ? platform::parseJson(kept) : std::nullopt;
  return parsed ? *parsed : Value(kept);
}

}  // namespace

void RequestLog::add(RequestRecord record) {
  Entry entry;
  entry.request = bounded(record.request, kMaxBody);
  entry.reply = bounded(record.reply, kMaxBody);
  entry.requestIsJson = !record.request.is_string();
  entry.replyIsJson = !record.reply.is_string();
  record.request = nullptr;
  record.reply = nullptr;
  entry.record = std::move(record);
  std::lock_guard lock(mutex_);
  entry.record.id = nextId_++;
  entries_.push_back(std::move(entry));
  while (entries_.size() > capacity_) entries_.pop_front();
}

Value RequestLog::toJson(const Entry& entry) {
  const RequestRecord& r = entry.record;
  return {{"id", r.id},
          {"at", r.at},
          {"method", r.method},
          {"path", r.path},
          {"endpoint", r.endpoint},
          {"status", r.status},
          {"duration_ms", r.durationMs},
          {"account", r.account},
          {"fault", r.fault.empty() ? Value(nullptr) : Value(r.fault)},
          {"request", shown(entry.request, entry.requestIsJson)},
          {"reply", shown(entry.reply, entry.replyIsJson)}};
}

AdminResult RequestLog::list(std::size_t limit, const std::string& path, const std::string& account) const {
  Value out = Value::array();
  std::lock_guard lock(mutex_);
  for (auto it = entries_.rbegin(); it != entries_.rend() && out.size() < limit; ++it) {
    if (!path.empty() && it->record.path != path && it->record.endpoint != path) continue;
    if (!account.empty() && it->record.account != account) continue;
    out.push_back(toJson(*it));
  }
  return ok({{"requests", out}, {"capacity", capacity_}});
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace keltar::devserver
