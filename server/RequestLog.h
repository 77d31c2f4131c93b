#pragma once
// The request inspector's memory: the last requests the emulator answered (a ring of 500), each
// with its time, path, status, duration, the decoded parameters and reply with their secrets
// masked (SecretMask), the account it concerns and the fault applied. Each body is kept up to
// 16 KB; a longer one is cut with a marker, so the ring stays within a few MB. Safe to use from
// any thread.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/foundation/Value.h"
#include "server/AdminResult.h"

namespace keltar::devserver {

struct RequestRecord {
  std::int64_t id = 0;      // assigned by the log, increasing
  std::int64_t at = 0;      // the operator's time, seconds since 1970
  std::string method;
  std::string path;         // the URL's path, without the query
  std::string endpoint;     // the endpoint path ("login/dologin"); empty for a page
  int status = 0;
  double durationMs = 0;
  std::string account;      // empty when the request names none
  std::string fault;        // the fault applied ("status 500"); empty when none
  platform::Value request;  // the decoded, masked parameters (or a text saying what came)
  platform::Value reply;    // the decoded, masked reply (or a text saying what went)
};

class RequestLog {
 public:
  static constexpr std::size_t kCapacity = 500;
  static constexpr std::size_t kMaxBody = 16 * 1024;
  static constexpr const char* kCutMarker = "…[cut: ";

  explicit RequestLog(std::size_t capacity = kCapacity) : capacity_(capacity) {}

  void add(RequestRecord record);
  // {"requests": [...]}, newest first: at most `limit`, of one path (the endpoint path or the
  // URL's) and one account when those are not empty.
  AdminResult list(std::size_t limit, const std::string& path, const std::string& account) const;
  void clear();

 private:
  // A record as kept: its bodies as texts cut at kMaxBody (the record's own are emptied).
  struct Entry {
    RequestRecord record;
    std::string request;
    std::string reply;
    bool requestIsJson = false;
    bool replyIsJson = false;
  };
  static platform::Value toJson(const Entry& entry);

  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
  std::int64_t nextId_ = 1;
};

}  // namespace keltar::devserver
