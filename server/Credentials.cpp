#include "server/Credentials.h"

#include "server/Secrets.h"

namespace keltar::devserver {

std::string Credentials::issue(Database& db, std::int64_t accountId, const std::string& device,
                               std::int64_t now) {
  std::string credential = newCredential();
  db.run("DELETE FROM credentials WHERE account_id = ? AND device = ?", {accountId, device});
  db.run("INSERT INTO credentials (token_hash, account_id, device, created_at) VALUES (?, ?, ?, ?)",
         {sha256Hex(credential), accountId, device, now});
  return credential;
}

bool Credentials::accepts(Database& db, std::int64_t accountId, std::string_view credential) {
  // Text of another shape, such as a typed password, is turned away before any hashing or query.
  if (!looksLikeCredential(credential)) return false;
  Query q(db, "SELECT 1 FROM credentials WHERE token_hash = ? AND account_id = ?",
          {sha256Hex(credential), accountId});
  return q.next();
}

void Credentials::revokeAll(Database& db, std::int64_t accountId, std::int64_t now) {
  db.run("DELETE FROM credentials WHERE account_id = ?", {accountId});
  db.run("UPDATE sessions SET logout_time = ? WHERE account_id = ? AND logout_time IS NULL", {now, accountId});
}

}  // namespace keltar::devserver
