/*
 * Creates the server's tables in an empty database and recognises one that already has them. The
 * version lives in SQLite's user_version, which is 0 in a new file, so it can be read before any
 * table exists. createSchema leaves a database of the current version alone, fills one at version
 * 0 and throws on any other, since there is no step that converts old tables. Several rules that
 * the services rely on, such as one credit per order, are constraints in the table definitions and
 * not only checks in code.
 */
#include "server/Schema.h"

namespace keltar::devserver {

namespace {

// Must not be 0, which stands for an empty database. Raising it makes createSchema throw on each
// database created before, so a change to the tables needs a way to convert those first.
constexpr int kSchemaVersion = 1;

// Usernames are unique without regard to ASCII case, so "Anna" and "anna" collide. The phone of an
// account and the transaction of an order are UNIQUE but may be NULL, and SQLite lets many rows
// hold NULL there. Deleting an account takes its sessions, credentials and play time with it, but
// orders refer to it without a cascade, so an account with orders cannot be deleted while foreign
// keys are enforced. Receipts have no foreign key, so their rows do not depend on the order's row.
constexpr const char* kTables = R"SQL(
CREATE TABLE games (
  id INTEGER PRIMARY KEY,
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
  id INTEGER PRIMARY KEY,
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
  id INTEGER PRIMARY KEY,
  phone TEXT NOT NULL,
  purpose TEXT NOT NULL,
  code TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE INDEX sms_codes_phone ON sms_codes(phone, purpose);
CREATE TABLE roles (
  id INTEGER PRIMARY KEY,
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
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  game INTEGER NOT NULL,
  at INTEGER NOT NULL,
  status INTEGER NOT NULL
);
CREATE TABLE notices (
  id INTEGER PRIMARY KEY,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  status INTEGER NOT NULL DEFAULT 0,
  active INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE products (
  id INTEGER PRIMARY KEY,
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
  id INTEGER PRIMARY KEY,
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
  id INTEGER PRIMARY KEY,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  tag TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  time TEXT NOT NULL,
  pic TEXT NOT NULL DEFAULT ''
);
CREATE TABLE servers (
  id INTEGER PRIMARY KEY,
  game INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  servername TEXT NOT NULL,
  day TEXT NOT NULL,
  hour TEXT NOT NULL,
  is_display INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE gift_packs (
  id INTEGER PRIMARY KEY,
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
  id INTEGER PRIMARY KEY,
  account_id INTEGER REFERENCES accounts(id) ON DELETE CASCADE,
  channel TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  addtime TEXT NOT NULL
);
CREATE TABLE message_reads (
  message INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  read_at INTEGER NOT NULL,
  PRIMARY KEY (message, account_id)
) WITHOUT ROWID;
)SQL";

}  // namespace

// Returns true only when it has just created the tables, so a caller can tell a new database from
// an existing one.
bool createSchema(Database& db) {
  int version = 0;
  {
    // The inner scope ends this query before the transaction below begins.
    Query query(db, "PRAGMA user_version");
    if (query.next()) version = static_cast<int>(query.integer(0));
  }
  // The statements have no IF NOT EXISTS, so running them on an existing schema would fail at the
  // first table; this return keeps a normal restart away from them.
  if (version == kSchemaVersion) return false;
  // Covers newer versions as well as older ones: a database at version 2 is refused here and left
  // unchanged.
  if (version != 0) {
    throw DatabaseError("database schema version " + std::to_string(version) + " is not " +
                        std::to_string(kSchemaVersion));
  }
  // SQLite rolls back table definitions and user_version like ordinary rows. If a statement fails,
  // the file returns to version 0 without tables, and the next start can try again.
  Transaction transaction(db);
  db.execute(kTables);
  db.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  transaction.commit();
  return true;
}

}  // namespace keltar::devserver
