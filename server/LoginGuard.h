#pragma once
// Cool-downs against password guessing. After kMaxFailures failed logins of an account within
// kWindow seconds, its logins are refused for a cool-down (a minute, doubling with each
// cool-down to at most half an hour), whoever sends them; the same for a client address. Loopback
// addresses are exempt from the per-address rule unless `strict` (local tests and QA share
// them). Held in memory: a restart forgets it. Safe to use from any thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace keltar::devserver {

class LoginGuard {
 public:
  static constexpr int kMaxFailures = 10;
  static constexpr std::int64_t kWindow = 600;
  static constexpr std::int64_t kFirstCoolDown = 60;
  static constexpr std::int64_t kLongestCoolDown = 1800;
  // Entries kept at most per kind; past it, the oldest quiet ones are forgotten.
  static constexpr std::size_t kMaxEntries = 100000;

  void setStrict(bool strict);
  // True when a login of the account from the address must be refused now.
  bool refuses(const std::string& account, const std::string& address, std::int64_t now);
  // `account` is "" for a name no account has (such names are not remembered).
  void failed(const std::string& account, const std::string& address, std::int64_t now);
  void succeeded(const std::string& account, const std::string& address);

 private:
  struct Entry {
    int failures = 0;
    std::int64_t windowStart = 0;
    std::int64_t lockedUntil = 0;
    int coolDowns = 0;
    std::int64_t last = 0;
  };
  using Entries = std::unordered_map<std::string, Entry>;

  bool limitsAddress(const std::string& address) const;
  static bool locked(const Entries& entries, const std::string& key, std::int64_t now);
  static void fail(Entries& entries, const std::string& key, std::int64_t now);
  static void prune(Entries& entries, std::int64_t now);

  std::mutex mutex_;
  bool strict_ = false;
  Entries accounts_;
  Entries addresses_;
};

}  // namespace keltar::devserver
