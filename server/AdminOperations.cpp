#include "server/AdminOperations.h"

#include "server/Account.h"
#include "server/Credentials.h"
#include "server/Game.h"
#include "server/JsonRows.h"
#include "server/Params.h"
#include "server/Secrets.h"
#include "server/StrictValues.h"
#include "server/TableSpec.h"

namespace keltar::devserver {

using platform::Value;

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kMaxCoins = 1000000000000;

bool isAccountField(const std::string& key) {
  for (const char* field : {"minor", "daily_allowance", "coins", "nickname", "avatar", "phone"}) {
    if (key == field) return true;
  }
  return false;
}

// A table name cannot be a bound parameter and is joined into the SQL, so callers must pass fixed
// names, as stats does.
std::int64_t countOf(Database& db, const std::string& table) {
  Query q(db, "SELECT COUNT(*) FROM " + table);
  return q.next() ? q.integer(0) : 0;
}

}  // namespace

AdminResult AdminOperations::list(const std::string& resource, const std::string& gameId) {
  const TableSpec* kind = TableSpec::find(resource);
  if (!kind) return error(404, "no such resource");
  return context_.withDb([&](Database& db) {
    // Stays unset when no game is asked for, and the list is then not narrowed. Otherwise the
    // public game_id is translated to the row number that the tables use.
    std::optional<std::int64_t> gameRow;
    if (!gameId.empty()) {
      std::optional<Game> game = Game::find(db, gameId);
      if (!game) return error(404, "unknown game_id");
      gameRow = game->row;
    }
    return ok({{"rows", kind->list(db, gameRow)}});
  });
}

AdminResult AdminOperations::create(const std::string& resource, const Value& row) {
  const TableSpec* kind = TableSpec::find(resource);
  if (!kind) return error(404, "no such resource");
  return context_.withDb([&](Database& db) {
    // Works on a copy so that a notice without a creation time can be given the current one. A
    // time sent by the caller is kept.
    Value values = row;
    if (resource == "notices" && !values.contains("created_at")) values["created_at"] = context_.now();
    std::string reason;
    std::optional<std::int64_t> id = kind->insert(db, values, false, &reason);
    // Called before the result is looked at, so the cached games are dropped whether or not the
    // insert succeeded.
    context_.forgetGames();
    if (!id) return error(400, reason);
    return ok({{"id", *id}});
  });
}

AdminResult AdminOperations::update(const std::string& resource, std::int64_t id, const Value& row) {
  const TableSpec* kind = TableSpec::find(resource);
  if (!kind) return error(404, "no such resource");
  return context_.withDb([&](Database& db) {
    std::string reason;
    bool updated = kind->update(db, id, row, &reason);
    context_.forgetGames();
    // The status depends on the exact text "no such row" from TableSpec::update. Rewording it
    // there would turn the 404 into a 400.
    if (!updated) return error(reason == "no such row" ? 404 : 400, reason);
    return ok();
  });
}

AdminResult AdminOperations::remove(const std::string& resource, std::int64_t id) {
  const TableSpec* kind = TableSpec::find(resource);
  if (!kind) return error(404, "no such resource");
  return context_.withDb([&](Database& db) {
    try {
      bool removed = kind->remove(db, id);
      context_.forgetGames();
      return removed ? ok() : error(404, "no such row");
    } catch (const DatabaseError& e) {
      return error(400, databaseRefusal(e));
    }
  });
}

AdminResult AdminOperations::updateGame(const std::string& gameId, const Value& row) {
  // Only translates the public id to a row number. The callback ends before update is called,
  // because update enters withDb itself.
  std::optional<std::int64_t> gameRow =
      context_.withDb([&](Database& db) -> std::optional<std::int64_t> {
        std::optional<Game> game = Game::find(db, gameId);
        return game ? std::optional(game->row) : std::nullopt;
      });
  if (!gameRow) return error(404, "unknown game_id");
  return update("games", *gameRow, row);
}

namespace {

// Accounts as the admin lists them, with the effective minor flag and today's play time; `where`
// narrows them (a fixed condition with bound parameters).
Value accountRows(Database& db, const std::string& today, const std::string& where,
                  std::vector<SqlValue> params) {
  params.insert(params.begin(), today);
  Value list = queryRows(db,
                    "SELECT a.id, a.username, a.phone, a.nickname, a.avatar, a.coins, a.real_name, "
                    "a.id_number_masked, a.birth_date, a.minor_override, a.daily_allowance, "
                    "a.created_at, (SELECT COALESCE(SUM(seconds), 0) FROM play_time p WHERE "
                    "p.account_id = a.id AND p.day = ?) AS played_today FROM accounts a " +
                        where + " ORDER BY a.id",
                    params);
  for (Value& row : list) {
    std::optional<Account> account = Account::findById(db, platform::intValue(row["id"]));
    row["minor"] = account && account->isMinor(today);
  }
  return list;
}

}  // namespace

AdminResult AdminOperations::accounts() {
  return context_.withDb([&](Database& db) {
    return ok({{"rows", accountRows(db, context_.dayOf(context_.now()), "", {})}});
  });
}

AdminResult AdminOperations::account(const std::string& username) {
  return context_.withDb([&](Database& db) {
    Value list = accountRows(db, context_.dayOf(context_.now()), "WHERE a.username = ?", {username});
    if (list.empty()) return error(404, "no such account");
    return ok({{"account", list[0]}});
  });
}

AdminResult AdminOperations::createAccount(const Value& row) {
  std::string name = param(row, "username");
  std::string password = param(row, "password");
  std::string phone = param(row, "phone");
  if (!isValidAccountName(name) || !isValidPassword(password)) return error(400, "bad username or password");
  if (!phone.empty() && !isValidPhone(phone)) return error(400, "bad phone");
  // Hashing comes after the format checks and outside withDb, so bad input costs no hash. Whether
  // the name or phone is taken is checked in the same callback as the insert.
  std::optional<std::string> hash = hashPassword(password);
  if (!hash) return error(400, "cannot hash the password");
  return context_.withDb([&](Database& db) {
    if (Account::find(db, name) || (!phone.empty() && Account::findByPhone(db, phone))) {
      return error(400, "username or phone taken");
    }
    db.run("INSERT INTO accounts (username, password_hash, phone, created_at) VALUES (?, ?, ?, ?)",
           {name, *hash, phone.empty() ? SqlValue(nullptr) : SqlValue(phone), context_.now()});
    return ok({{"id", db.lastInsertId()}});
  });
}

AdminResult AdminOperations::updateAccount(const std::string& username, const Value& row) {
  return context_.withDb([&](Database& db) {
    std::optional<Account> account = Account::find(db, username);
    if (!account) return error(404, "no such account");
    if (!row.is_object()) return error(400, "the body is not a JSON object");
    std::vector<std::pair<const char*, SqlValue>> set;
    for (const auto& [key, value] : row.items()) {
      if (!isAccountField(key)) return error(400, "unknown field " + key);
    }
    if (const Value* minor = platform::member(row, "minor")) {
      std::optional<bool> flag = minor->is_null() ? std::optional(false) : strictFlag(*minor);
      if (!flag) return error(400, "minor must be true, false or null");
      set.emplace_back("minor_override", minor->is_null() ? SqlValue(nullptr) : SqlValue(std::int64_t{*flag}));
    }
    if (const Value* allowance = platform::member(row, "daily_allowance")) {
      std::optional<std::int64_t> seconds = allowance->is_null() ? std::optional<std::int64_t>(0) : strictInteger(*allowance);
      if (!seconds || *seconds < 0 || *seconds > kSecondsPerDay) {
        return error(400, "daily_allowance must be seconds from 0 to 86400, or null");
      }
      set.emplace_back("daily_allowance", allowance->is_null() ? SqlValue(nullptr) : SqlValue(*seconds));
    }
    if (const Value* coins = platform::member(row, "coins")) {
      std::optional<std::int64_t> amount = strictInteger(*coins);
      if (!amount || *amount < 0 || *amount > kMaxCoins) return error(400, "coins must be a whole number from 0 to 10^12");
      set.emplace_back("coins", *amount);
    }
    for (const char* key : {"nickname", "avatar", "phone"}) {
      const Value* text = platform::member(row, key);
      if (text && !text->is_string() && !text->is_null()) return error(400, std::string(key) + " must be a text");
      if (text && std::string_view(key) != "phone") set.emplace_back(key, param(row, key));
    }
    if (platform::member(row, "phone")) {
      std::string phone = param(row, "phone");
      if (!phone.empty() && !isValidPhone(phone)) return error(400, "bad phone");
      set.emplace_back("phone", phone.empty() ? SqlValue(nullptr) : SqlValue(phone));
    }
    try {
      for (const auto& [column, value] : set) {
        db.run(std::string("UPDATE accounts SET ") + column + " = ? WHERE id = ?", {value, account->id});
      }
    } catch (const DatabaseError& e) {
      return error(400, databaseRefusal(e));
    }
    return ok();
  });
}

AdminResult AdminOperations::resetPlayTime(const std::string& username) {
  return context_.withDb([&](Database& db) {
    std::optional<Account> account = Account::find(db, username);
    if (!account) return error(404, "no such account");
    // Removes only today's rows, with the day computed as in accounts, so earlier days keep their
    // totals. Having nothing to delete is still a success.
    db.run("DELETE FROM play_time WHERE account_id = ? AND day = ?",
           {account->id, context_.dayOf(context_.now())});
    return ok();
  });
}

AdminResult AdminOperations::revokeCredentials(const std::string& username) {
  return context_.withDb([&](Database& db) {
    std::optional<Account> account = Account::find(db, username);
    if (!account) return error(404, "no such account");
    Credentials::revokeAll(db, account->id, context_.now());
    return ok();
  });
}

AdminResult AdminOperations::bulkAccounts(const Value& request) {
  std::string prefix = param(request, "prefix");
  std::int64_t count = platform::intValue(platform::member(request, "count"));
  std::string password = param(request, "password");
  std::string gameId = param(request, "game_id");
  bool minor = platform::boolValue(platform::member(request, "minor"));
  if (count < 1 || count > 100000 || !isValidAccountName(prefix + std::to_string(count)) ||
      !isValidPassword(password)) {
    return error(400, "bad prefix, count (1 to 100000) or password");
  }
  std::optional<std::string> hash = hashPassword(password);
  if (!hash) return error(400, "cannot hash the password");
  return context_.withDb([&](Database& db) {
    std::optional<Game> game;
    if (!gameId.empty() && !(game = Game::find(db, gameId))) return error(404, "unknown game_id");
    std::int64_t now = context_.now();
    Transaction transaction(db);
    for (std::int64_t i = 1; i <= count; ++i) {
      std::string name = prefix + std::to_string(i);
      if (Account::find(db, name)) return error(400, name + " exists");
      db.run("INSERT INTO accounts (username, password_hash, minor_override, created_at) VALUES (?, ?, ?, ?)",
             {name, *hash, minor ? SqlValue(std::int64_t{1}) : SqlValue(nullptr), now});
      if (game) {
        db.run("INSERT INTO sessions (sid, account_id, game, device, channel, client_version, "
               "login_time) VALUES (?, ?, ?, 'bulk', '', '', ?)",
               {sha256Hex(randomHex(16)), db.lastInsertId(), game->row, now});
      }
    }
    transaction.commit();
    return ok({{"created", count}});
  });
}

AdminResult AdminOperations::smsCodes() {
  return context_.withDb([&](Database& db) {
    // The plain code comes from memory while it lives; the table holds its hash.
    Value rows = queryRows(db, "SELECT id, phone, purpose, created_at, used_at, attempts FROM sms_codes ORDER BY id DESC");
    std::int64_t now = context_.now();
    for (Value& row : rows) {
      std::int64_t id = platform::intValue(row["id"]);
      row["code"] = context_.smsOutbox().find(id, now).value_or("");
    }
    return ok({{"rows", rows}});
  });
}

AdminResult AdminOperations::orders() {
  return context_.withDb([&](Database& db) {
    return ok({{"rows", queryRows(db, "SELECT o.*, g.game_id AS game_id FROM orders o JOIN games g ON "
                                 "g.id = o.game ORDER BY o.created_at DESC, o.order_id DESC")}});
  });
}

AdminResult AdminOperations::receipts() {
  return context_.withDb([&](Database& db) {
    return ok({{"rows", queryRows(db, "SELECT * FROM receipts ORDER BY id DESC")}});
  });
}

AdminResult AdminOperations::credits() {
  return context_.withDb([&](Database& db) {
    return ok({{"rows", queryRows(db, "SELECT * FROM credits ORDER BY credited_at DESC, order_id DESC")}});
  });
}

AdminResult AdminOperations::stats() {
  return context_.withDb([&](Database& db) {
    Value counts = Value::object();
    // These names serve both as table names in the SQL and as keys in the reply.
    for (const char* table : {"accounts", "sessions", "play_reports", "orders", "credits", "receipts"}) {
      counts[table] = countOf(db, table);
    }
    return ok({{"counts", counts}});
  });
}

}  // namespace keltar::devserver
