#include "server/LoginGuard.h"

#include <algorithm>
#include <cctype>

#include "server/Loopback.h"

namespace keltar::devserver {

namespace {

// Account names compare without regard to case, as the accounts table does.
std::string accountKey(const std::string& account) {
  std::string key = account;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

void LoginGuard::setStrict(bool strict) {
  std::lock_guard lock(mutex_);
  strict_ = strict;
}

bool LoginGuard::limitsAddress(const std::string& address) const {
  return !address.empty() && (strict_ || !isLoopbackAddress(address));
}

bool LoginGuard::refuses(const std::string& account, const std::string& address, std::int64_t now) {
  std::lock_guard lock(mutex_);
  return locked(accounts_, accountKey(account), now) || (limitsAddress(address) && locked(addresses_, address, now));
}

void LoginGuard::failed(const std::string& account, const std::string& address, std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (!account.empty()) fail(accounts_, accountKey(account), now);
  if (limitsAddress(address)) fail(addresses_, address, now);
}

void LoginGuard::succeeded(const std::string& account, const std::string& address) {
  std::lock_guard lock(mutex_);
  auto found = accounts_.find(accountKey(account));
  if (found != accounts_.end()) accounts_.erase(found);
  auto from = addresses_.find(address);
  if (from != addresses_.end()) from->second.failures = 0;
}

bool LoginGuard::locked(const Entries& entries, const std::string& key, std::int64_t now) {
  auto found = entries.find(key);
  return found != entries.end() && now < found->second.lockedUntil;
}

void LoginGuard::fail(Entries& entries, const std::string& key, std::int64_t now) {
  if (entries.size() >= kMaxEntries && !entries.count(key)) prune(entries, now);
  Entry& entry = entries[key];
  if (now < entry.lockedUntil) return;
  if (now - entry.windowStart >= kWindow) {
    entry.windowStart = now;
    entry.failures = 0;
  }
  entry.last = now;
  if (++entry.failures < kMaxFailures) return;
  std::int64_t coolDown = kFirstCoolDown << std::min(entry.coolDowns, 5);
  entry.lockedUntil = now + std::min(coolDown, kLongestCoolDown);
  ++entry.coolDowns;
  entry.failures = 0;
  entry.windowStart = now;
}

// Forgets entries neither cooling down nor failed within the window; when every entry is
// recent, the map is cleared (a flood of names must not grow it without bound).
void LoginGuard::prune(Entries& entries, std::int64_t now) {
  std::erase_if(entries, [now](const auto& item) {
    return now >= item.second.lockedUntil && now - item.second.last >= kWindow;
  });
  if (entries.size() >= kMaxEntries) entries.clear();
}

}  // namespace keltar::devserver
