/*
 * Records SMS codes and uses them up. A new row has no used_at; consume sets it on a match, so
 * that row cannot match again. Both methods run on the caller's Database, under its lock.
 */
#include "server/SmsCodes.h"

#include "server/Secrets.h"

namespace keltar::devserver {

std::string SmsCodes::issue(ServerContext& context, Database& db, const std::string& phone,
                            const std::string& purpose) {
  std::string code = randomDigits(6);
  db.run("INSERT INTO sms_codes (phone, purpose, code, created_at) VALUES (?, ?, ?, ?)",
         {phone, purpose, code, context.now()});
  context.tell("SMS code " + code + " for " + phone + " (" + purpose + ")");
  return code;
}

bool SmsCodes::consume(Database& db, const std::string& phone, const std::string& purpose,
                       std::string_view code, std::int64_t now) {
  std::int64_t id = 0;
  {
    // The block ends the query before the same row is updated.
    Query q(db,
            "SELECT id, code, created_at FROM sms_codes WHERE phone = ? AND purpose = ? AND "
            "used_at IS NULL ORDER BY id DESC LIMIT 1",
            {phone, purpose});
    if (!q.next()) return false;
    // A code aged 599 seconds still passes, one aged 600 does not.
    if (now - q.integer(2) >= kLifetime || !constantTimeEqual(q.text(1), code)) return false;
    id = q.integer(0);
  }
  db.run("UPDATE sms_codes SET used_at = ? WHERE id = ?", {now, id});
  return true;
}

}  // namespace keltar::devserver
