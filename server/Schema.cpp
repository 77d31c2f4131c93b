#include "server/Schema.h"

#include <string>
#include <utility>
#include <vector>

#include "server/Secrets.h"

namespace keltar::devserver {

namespace {

constexpr int kSchemaVersion = 2;

constexpr const char* kTables = R"SQL(
CREATE TABLE games (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  app_id TEXT NOT NULL,
  game_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  app_key TEXT NOT NULL,
  bundle_id TEXT NOT NULL DEFAULT '',
  min_version TEXT NOT NULL DEFAULT '',
  download_url TEXT NOT NULL DEFAULT '',
  realname_required INTEGER NOT NULL DEFAULT 0,
  realname_skippable INTEGER NOT NULL DEFAULT 1,
  minor_daily_seconds INTEGER NOT NULL DEFAULT 3600,
  minor_hours_from INTEGER,
  minor_hours_to INTEGER,
  welfare TEXT NOT NULL DEFAULT '',
  post_desc TEXT NOT NULL DEFAULT '',
  post_url TEXT NOT NULL DEFAULT ''
);
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  phone TEXT UNIQUE,
  nickname TEXT NOT NULL DEFAULT '',
  avatar TEXT NOT NULL DEFAULT '',
  coins INTEGER NOT NULL DEFAULT 0,
  real_name TEXT,
  id_number_masked TEXT,
  birth_date TEXT,
  minor_override INTEGER,
  daily_allowance INTEGER,
  created_at INTEGER NOT NULL,
  app_id TEXT NOT NULL DEFAULT '',
  channel TEXT NOT NULL DEFAULT '',
  device TEXT NOT NULL DEFAULT ''
);
CREATE TABLE credentials (
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  device TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX credentials_account ON credentials(account_id, device);
CREATE TABLE sessions (
  sid TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  device TEXT NOT NULL,
  channel TEXT NOT NULL,
  client_version TEXT NOT NULL,
  login_time INTEGER NOT NULL,
  logout_time INTEGER
);
CREATE INDEX sessions_account ON sessions(account_id, logout_time, login_time);
CREATE TABLE sms_codes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone TEXT NOT NULL,
  purpose TEXT NOT NULL,
  code TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  used_at INTEGER,
  attempts INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX sms_codes_phone ON sms_codes(phone, purpose);
CREATE TABLE roles (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  role_id TEXT NOT NULL,
  role_name TEXT NOT NULL,
  role_level TEXT NOT NULL,
  zone_id TEXT NOT NULL,
  zone_name TEXT NOT NULL,
  ext TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE (account_id, game, zone_id, role_id)
);
CREATE TABLE play_time (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  day TEXT NOT NULL,
  seconds INTEGER NOT NULL,
  PRIMARY KEY (account_id, game, day)
) WITHOUT ROWID;
CREATE TABLE play_reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL,
  game INTEGER NOT NULL,
  at INTEGER NOT NULL,
  status INTEGER NOT NULL
);
CREATE TABLE notices (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  status INTEGER NOT NULL DEFAULT 0,
  active INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE products (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  product_id TEXT NOT NULL,
  name TEXT NOT NULL,
  money TEXT NOT NULL,
  UNIQUE (game, product_id)
);
CREATE TABLE orders (
  order_id TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  username TEXT NOT NULL,
  game INTEGER NOT NULL REFERENCES games(id),
  app_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  money TEXT NOT NULL,
  role_id TEXT NOT NULL,
  server_id TEXT NOT NULL,
  os TEXT NOT NULL,
  device TEXT NOT NULL,
  channel TEXT NOT NULL,
  product_id TEXT NOT NULL,
  product_name TEXT NOT NULL,
  product_desc TEXT NOT NULL,
  attach TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  state TEXT NOT NULL DEFAULT 'created',
  transaction_id TEXT UNIQUE,
  store_money TEXT,
  credited_at INTEGER
);
CREATE TABLE receipts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  order_id TEXT NOT NULL,
  transaction_id TEXT NOT NULL,
  product_id TEXT NOT NULL,
  bundle_id TEXT NOT NULL,
  purchase_time INTEGER NOT NULL,
  store_money TEXT NOT NULL,
  received_at INTEGER NOT NULL,
  outcome TEXT NOT NULL
);
CREATE TABLE credits (
  order_id TEXT PRIMARY KEY REFERENCES orders(order_id),
  account_id INTEGER NOT NULL,
  product_id TEXT NOT NULL,
  money TEXT NOT NULL,
  credited_at INTEGER NOT NULL
);
CREATE TABLE activities (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  tag TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  time TEXT NOT NULL,
  pic TEXT NOT NULL DEFAULT ''
);
CREATE TABLE servers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  servername TEXT NOT NULL,
  day TEXT NOT NULL,
  hour TEXT NOT NULL,
  is_display INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE gift_packs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  excerpt TEXT NOT NULL,
  total INTEGER
);
CREATE TABLE gift_claims (
  pack INTEGER NOT NULL REFERENCES gift_packs(id) ON DELETE CASCADE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  code TEXT NOT NULL UNIQUE,
  claimed_at INTEGER NOT NULL,
  PRIMARY KEY (pack, account_id)
);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER REFERENCES accounts(id) ON DELETE CASCADE,
  channel TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  addtime TEXT NOT NULL
);
CREATE TABLE server_secrets (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE message_reads (
  message INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  read_at INTEGER NOT NULL,
  PRIMARY KEY (message, account_id)
) WITHOUT ROWID;
)SQL";

// Version 1 to 2: ids never reused (AUTOINCREMENT), session ids and SMS codes stored as hashes,
// wrong SMS code attempts counted, the server's own secrets.
void migrateToVersion2(Database& db) {
  std::vector<std::pair<std::string, std::string>> tables;
  std::vector<std::string> indexes;
  {
    Query q(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql LIKE '%id INTEGER PRIMARY KEY,%'");
    while (q.next()) tables.emplace_back(q.text(0), q.text(1));
  }
  {
    Query q(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    while (q.next()) indexes.push_back(q.text(0));
  }
  for (const auto& [name, sql] : tables) {
    std::string rebuilt = sql;
    rebuilt.replace(rebuilt.find("id INTEGER PRIMARY KEY,"), 23, "id INTEGER PRIMARY KEY AUTOINCREMENT,");
    rebuilt.replace(rebuilt.find(name), name.size(), name + "_v2");
    db.execute(rebuilt);
    db.execute("INSERT INTO " + name + "_v2 SELECT * FROM " + name);
    db.execute("DROP TABLE " + name);
    db.execute("ALTER TABLE " + name + "_v2 RENAME TO " + name);
  }
  for (const std::string& index : indexes) {
    std::string create = index;
    create.replace(0, std::string("CREATE INDEX").size(), "CREATE INDEX IF NOT EXISTS");
    db.execute(create);
  }
  db.execute("ALTER TABLE sms_codes ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0");
  // Codes in the clear are void: they lived ten minutes at most.
  db.execute("UPDATE sms_codes SET code = '', used_at = COALESCE(used_at, created_at)");
  db.execute("CREATE TABLE server_secrets (name TEXT PRIMARY KEY, value TEXT NOT NULL)");
  std::vector<std::string> sids;
  {
    Query q(db, "SELECT sid FROM sessions WHERE length(sid) = 32");
    while (q.next()) sids.push_back(q.text(0));
  }
  for (const std::string& sid : sids) db.run("UPDATE sessions SET sid = ? WHERE sid = ?", {sha256Hex(sid), sid});
}

}  // namespace

bool createSchema(Database& db) {
  int version = 0;
  {
    Query query(db, "PRAGMA user_version");
    if (query.next()) version = static_cast<int>(query.integer(0));
  }
  if (version == kSchemaVersion) return false;
  if (version > kSchemaVersion) {
    throw DatabaseError("the database was made by a newer version (schema " + std::to_string(version) + ")");
  }
  // Tables are rebuilt with their rows; references between them stay as they are meanwhile.
  db.execute("PRAGMA foreign_keys=OFF");
  Transaction transaction(db);
  if (version == 0) db.execute(kTables);
  if (version == 1) migrateToVersion2(db);
  db.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  transaction.commit();
  db.execute("PRAGMA foreign_keys=ON");
  return version == 0;
}

std::string serverSecret(Database& db, const std::string& name) {
  {
    Query q(db, "SELECT value FROM server_secrets WHERE name = ?", {name});
    if (q.next()) return q.text(0);
  }
  std::string value = randomHex(32);
  db.run("INSERT INTO server_secrets (name, value) VALUES (?, ?)", {name, value});
  return value;
}

}  // namespace keltar::devserver
