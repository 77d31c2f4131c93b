#pragma once
// A player's account on the operator's platform.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/Database.h"

namespace keltar::devserver {

struct Account {
  std::int64_t id = 0;
  std::string username;
  std::string passwordHash;
  std::optional<std::string> phone;
  std::string nickname;
  std::string avatar;
  std::int64_t coins = 0;
  std::optional<std::string> realName;
  std::optional<std::string> idNumberMasked;
  std::optional<std::string> birthDate;
  std::optional<bool> minorOverride;  // set by the admin; wins over the birth date
  std::optional<std::int64_t> dailyAllowance;  // seconds; wins over the game's allowance

  // Names compare without regard to ASCII case.
  static std::optional<Account> find(Database& db, std::string_view username);
  static std::optional<Account> findById(Database& db, std::int64_t id);
  static std::optional<Account> findByPhone(Database& db, std::string_view phone);
  // The account, when it has a session that was opened within kSessionLifetime and not logged
  // out: the requests that name an account but carry no secret are answered only then.
  static std::optional<Account> findSignedIn(Database& db, std::string_view username, std::int64_t now);
  static constexpr std::int64_t kSessionLifetime = 7 * 24 * 3600;

  bool isVerified() const { return idNumberMasked.has_value(); }
  // A minor on `today` ("yyyy-mm-dd"): the admin's choice, else the verified birth date; an
  // account without real name counts as an adult.
  bool isMinor(std::string_view today) const;
};

// Account names: 6 to 20 ASCII letters, digits and "_". Passwords: 6 to 32 bytes, no control
// characters.
bool isValidAccountName(std::string_view name);
bool isValidPassword(std::string_view password);
// A mainland mobile number: 11 digits beginning with 1.
bool isValidPhone(std::string_view phone);

}  // namespace keltar::devserver
