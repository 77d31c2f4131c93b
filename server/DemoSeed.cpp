#include "server/DemoSeed.h"

#include "platform/foundation/InstalledData.h"
#include "server/Account.h"
#include "server/IdentityNumber.h"
#include "server/JsonRows.h"
#include "server/Params.h"
#include "server/Secrets.h"
#include "server/TableSpec.h"

namespace keltar::devserver {

using platform::Value;

namespace {

bool failSeed(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

bool loadAccount(ServerContext& context, Database& db, const Value& row, std::string* error) {
  std::string name = param(row, "username");
  // The name decides: a known account returns here, before the costly hash, and keeps its
  // password, coins and identity whatever the seed row says. A name listed twice keeps its first
  // row.
  if (Account::find(db, name)) return true;
  std::optional<std::string> hash = hashPassword(param(row, "password"));
  if (!hash) return failSeed(error, "cannot hash the password of " + name);
  std::int64_t now = context.now();
  std::string phone = param(row, "phone");
  // An empty phone is stored as NULL, not as an empty text.
  db.run("INSERT INTO accounts (username, password_hash, phone, nickname, coins, created_at) "
         "VALUES (?, ?, ?, ?, ?, ?)",
         {name, *hash, phone.empty() ? SqlValue(nullptr) : SqlValue(phone), param(row, "nickname"),
          platform::intValue(platform::member(row, "coins")), now});
  // Read straight after the insert, before another insert on this connection can change it.
  std::int64_t id = db.lastInsertId();
  if (std::string number = param(row, "id_number"); !number.empty()) {
    std::optional<IdentityNumber> parsed = IdentityNumber::parse(number, context.dayOf(now));
    // The account row is already inserted at this point; only the caller's giving up the
    // transaction takes it back.
    if (!parsed) return failSeed(error, "invalid id_number of " + name);
    db.run("UPDATE accounts SET real_name = ?, id_number_masked = ?, birth_date = ? WHERE id = ?",
           {param(row, "real_name"), parsed->masked, parsed->birthDate, id});
  }
  return true;
}

// The rows of a table in the seed; null (no rows) when it has none.
const Value& rowsOf(const Value& seed, const char* table) {
  static const Value kNone;
  const Value* rows = platform::member(seed, table);
  return rows ? *rows : kNone;
}

bool loadTable(Database& db, const TableSpec& kind, const Value& rows, std::string* error) {
  if (!rows.is_array()) return true;
  for (const Value& row : rows) {
    std::string reason;
    // A false with an empty reason only skips the row and the loop goes on; a reason ends the
    // whole load.
    if (!kind.insert(db, row, true, &reason) && !reason.empty()) {
      return failSeed(error, std::string(kind.table) + ": " + reason);
    }
  }
  return true;
}

}  // namespace

std::filesystem::path DemoSeed::defaultFile() { return platform::installedDataFile("seed/DemoGame.json"); }

bool DemoSeed::loadInto(ServerContext& context, Database& db, const Value& seed, std::string* error) {
  for (const TableSpec& kind : TableSpec::all()) {
    if (kind.perAccount) continue;
    if (!loadTable(db, kind, rowsOf(seed, kind.table), error)) return false;
  }
  const Value& accounts = rowsOf(seed, "accounts");
  for (const Value& row : accounts.is_array() ? accounts : Value::array()) {
    if (!loadAccount(context, db, row, error)) return false;
  }
  for (const TableSpec& kind : TableSpec::all()) {
    if (kind.perAccount && !loadTable(db, kind, rowsOf(seed, kind.table), error)) return false;
  }
  return true;
}

bool DemoSeed::load(ServerContext& context, const std::filesystem::path& file, std::string* error) {
  std::optional<Value> seed = readJsonObjectFile(file, error);
  if (!seed) return false;
  return context.withDb([&](Database& db) {
    Transaction transaction(db);
    if (!loadInto(context, db, *seed, error)) return false;
    transaction.commit();
    return true;
  });
}

}  // namespace keltar::devserver
