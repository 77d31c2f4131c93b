#pragma once
// The SMS codes "sent" in the clear, by row id, while they live: only in memory, for the admin
// page's outbox and scripts that read it. At most kMaxKept are kept. Safe from any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace keltar::devserver {

class SmsOutbox {
 public:
  static constexpr std::size_t kMaxKept = 10000;

  void keep(std::int64_t id, const std::string& code, std::int64_t expires) {
    std::lock_guard lock(mutex_);
    if (codes_.size() >= kMaxKept) codes_.erase(codes_.begin());
    codes_[id] = {code, expires};
  }
  // The code while it lives; nothing once it expired or was never kept.
  std::optional<std::string> find(std::int64_t id, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto found = codes_.find(id);
    if (found == codes_.end()) return std::nullopt;
    if (now >= found->second.second) {
      codes_.erase(found);
      return std::nullopt;
    }
    return found->second.first;
  }

 private:
  std::mutex mutex_;
  std::map<std::int64_t, std::pair<std::string, std::int64_t>> codes_;
};

}  // namespace keltar::devserver
