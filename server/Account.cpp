/*
 * Loads accounts from the database and checks the form of names, passwords and phone numbers. The
 * lookups share one column list, add their own WHERE clause and turn the first row into an Account
 * through readAccount(); no row gives an empty optional. isMinor() works on the loaded record
 * alone.
 */
#include "server/Account.h"

#include "server/IdentityNumber.h"

namespace keltar::devserver {

namespace {

// readAccount() reads these columns by position, so their order and its indexes 0 to 11 must
// change together.
constexpr const char* kAccountColumns =
    "SELECT id, username, password_hash, phone, nickname, avatar, coins, real_name, "
    "id_number_masked, birth_date, minor_override, daily_allowance FROM accounts ";

Account readAccount(const Query& q) {
  Account a;
  a.id = q.integer(0);
  a.username = q.text(1);
  a.passwordHash = q.text(2);
  a.phone = q.optionalText(3);
  a.nickname = q.text(4);
  a.avatar = q.text(5);
  a.coins = q.integer(6);
  a.realName = q.optionalText(7);
  a.idNumberMasked = q.optionalText(8);
  a.birthDate = q.optionalText(9);
  // NULL leaves the override unset, which differs from 0, an explicit "not a minor".
  if (auto minor = q.optionalInteger(10)) a.minorOverride = *minor != 0;
  a.dailyAllowance = q.optionalInteger(11);
  return a;
}

// `where` becomes part of the SQL text, so callers pass literals and hand the variable part over
// in `value`, bound to the "?".
std::optional<Account> findWhere(Database& db, const char* where, const SqlValue& value) {
  Query q(db, std::string(kAccountColumns) + where, {value});
  if (!q.next()) return std::nullopt;
  return readAccount(q);
}

}  // namespace

std::optional<Account> Account::find(Database& db, std::string_view username) {
  return findWhere(db, "WHERE username = ?", std::string(username));
}

std::optional<Account> Account::findById(Database& db, std::int64_t id) {
  return findWhere(db, "WHERE id = ?", id);
}

std::optional<Account> Account::findByPhone(Database& db, std::string_view phone) {
  return findWhere(db, "WHERE phone = ?", std::string(phone));
}

std::optional<Account> Account::findSignedIn(Database& db, std::string_view username, std::int64_t now) {
  // The comparison is strict: a session opened exactly 604800 s ago no longer counts. EXISTS
  // yields the account once, however many sessions match.
  Query q(db,
          std::string(kAccountColumns) +
              "WHERE username = ? AND EXISTS (SELECT 1 FROM sessions s WHERE s.account_id = accounts.id "
              "AND s.logout_time IS NULL AND s.login_time > ?)",
          {std::string(username), now - kSessionLifetime});
  if (!q.next()) return std::nullopt;
  return readAccount(q);
}

bool Account::isMinor(std::string_view today) const {
  if (minorOverride) return *minorOverride;
  if (!birthDate) return false;
  return IdentityNumber::isMinor(*birthDate, today);
}

bool isValidAccountName(std::string_view name) {
  if (name.size() < 6 || name.size() > 20) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool isValidPassword(std::string_view password) {
  if (password.size() < 6 || password.size() > 32) return false;
  for (char c : password) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters, and with them all non-ASCII UTF-8 text.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool isValidPhone(std::string_view phone) {
  // The length test comes first, so phone[0] is not read on an empty string.
  if (phone.size() != 11 || phone[0] != '1') return false;
  for (char c : phone) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace keltar::devserver
