#include "server/SmsCodes.h"

#include "server/Schema.h"
#include "server/Secrets.h"

namespace keltar::devserver {

namespace {

// Keyed with the server's secret: a stolen file does not give the codes by trying all 10^6.
std::string codeHash(Database& db, const std::string& phone, std::string_view code) {
  return sha256Hex(serverSecret(db, "sms") + "/" + phone + "/" + std::string(code));
}

}  // namespace

std::optional<std::string> SmsCodes::issue(ServerContext& context, Database& db, const std::string& phone,
                                           const std::string& purpose) {
  std::int64_t now = context.now();
  {
    Query recent(db, "SELECT count(*) FROM sms_codes WHERE phone = ? AND created_at > ?", {phone, now - 3600});
    if (recent.next() && recent.integer(0) >= kMaxPerHour) return std::nullopt;
  }
  std::string code = randomDigits(6);
  db.run("INSERT INTO sms_codes (phone, purpose, code, created_at) VALUES (?, ?, ?, ?)",
         {phone, purpose, codeHash(db, phone, code), now});
  context.smsOutbox().keep(db.lastInsertId(), code, now + kLifetime);
  context.tell("SMS code " + code + " for " + phone + " (" + purpose + ")");
  return code;
}

std::optional<std::string> SmsCodes::consume(ServerContext& context, Database& db, const std::string& phone,
                                             const std::string& purpose, std::string_view code) {
  std::int64_t now = context.now();
  std::int64_t id = 0;
  {
    Query q(db,
            "SELECT id, code, created_at, attempts FROM sms_codes WHERE phone = ? AND purpose = ? AND "
            "used_at IS NULL ORDER BY id DESC LIMIT 1",
            {phone, purpose});
    if (!q.next() || now - q.integer(2) >= kLifetime) return kWrongOrExpired;
    if (q.integer(3) >= kMaxAttempts) return kTooManyAttempts;
    id = q.integer(0);
    if (!constantTimeEqual(q.text(1), codeHash(db, phone, code))) {
      std::int64_t attempts = q.integer(3) + 1;
      db.run("UPDATE sms_codes SET attempts = ? WHERE id = ?", {attempts, id});
      return attempts >= kMaxAttempts ? kTooManyAttempts : kWrongOrExpired;
    }
  }
  db.run("UPDATE sms_codes SET used_at = ? WHERE id = ?", {now, id});
  return std::nullopt;
}


}  // namespace keltar::devserver
