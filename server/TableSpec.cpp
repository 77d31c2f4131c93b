#include "server/TableSpec.h"

#include <algorithm>

#include "server/Account.h"
#include "server/Game.h"
#include "server/StrictValues.h"

namespace keltar::devserver {

using platform::Value;
using Kind = ColumnSpec::Kind;

namespace {

std::string masked(const std::string& secret) {
  // A secret of four characters or fewer is hidden whole, since its first four would give it away:
  // "abcd" lists as "****", "abcdef" as "abcd****".
  return secret.size() <= 4 ? std::string("****") : secret.substr(0, 4) + "****";
}

// The value of a column from JSON; nothing when the JSON value does not fit the column. Texts
// stand for numbers as the admin page's forms send them; a number must be a whole one in range.
std::optional<SqlValue> columnValue(const ColumnSpec& column, const Value& v) {
  switch (column.kind) {
    case Kind::text:
    case Kind::secret: {
      if (!v.is_string() && !v.is_number_integer()) return std::nullopt;
      return SqlValue(*platform::textValue(v));
    }
    case Kind::optionalInteger:
      if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return SqlValue(nullptr);
      [[fallthrough]];
    case Kind::integer: {
      std::optional<std::int64_t> number = strictInteger(v);
      if (!number || *number < 0) return std::nullopt;
      return SqlValue(*number);
    }
    case Kind::flag: {
      std::optional<bool> flag = strictFlag(v);
      if (!flag) return std::nullopt;
      return SqlValue(static_cast<std::int64_t>(*flag ? 1 : 0));
    }
  }
  return std::nullopt;
}

// The keys a row may have besides its columns.
bool isKnownKey(const TableSpec& kind, const std::string& key) {
  if (key == "id" || (kind.perGame && key == "game_id") || (kind.perAccount && key == "username")) return true;
  return std::any_of(kind.columns.begin(), kind.columns.end(), [&](const ColumnSpec& c) { return key == c.name; });
}

const char* expected(Kind kind) {
  switch (kind) {
    case Kind::text:
    case Kind::secret: return "a text";
    case Kind::optionalInteger: return "a whole number from 0 up, or null";
    case Kind::integer: return "a whole number from 0 up";
    case Kind::flag: return "true or false (or 1 or 0)";
  }
  return "";
}

// Gives false so that a bool function can return it directly; functions returning an optional
// follow it with a comma and std::nullopt.
bool fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

const std::vector<TableSpec>& TableSpec::all() {
  // Built once and never changed, so the pointers find gives out stay valid. The first two texts
  // are the SQL table and the API path segment, which differ for gift_packs ("gifts"); the flags
  // are perGame and perAccount.
  static const std::vector<TableSpec> tables = {
      {"games", "games", false, false,
       {{"app_id", Kind::text}, {"game_id", Kind::text}, {"name", Kind::text},
        {"app_key", Kind::secret}, {"bundle_id", Kind::text}, {"min_version", Kind::text},
        {"download_url", Kind::text}, {"realname_required", Kind::flag},
        {"realname_skippable", Kind::flag}, {"minor_daily_seconds", Kind::integer},
        {"minor_hours_from", Kind::optionalInteger}, {"minor_hours_to", Kind::optionalInteger},
        {"welfare", Kind::text}, {"post_desc", Kind::text}, {"post_url", Kind::text}}},
      {"notices", "notices", true, false,
       {{"content", Kind::text}, {"status", Kind::integer}, {"active", Kind::flag},
        {"created_at", Kind::integer}}},
      {"products", "products", true, false,
       {{"product_id", Kind::text}, {"name", Kind::text}, {"money", Kind::text}}},
      {"activities", "activities", true, false,
       {{"tag", Kind::text}, {"title", Kind::text}, {"body", Kind::text}, {"url", Kind::text},
        {"time", Kind::text}, {"pic", Kind::text}}},
      {"servers", "servers", true, false,
       {{"servername", Kind::text}, {"day", Kind::text}, {"hour", Kind::text},
        {"is_display", Kind::flag}}},
      {"gift_packs", "gifts", true, false,
       {{"name", Kind::text}, {"excerpt", Kind::text}, {"total", Kind::optionalInteger}}},
      {"messages", "messages", false, true,
       {{"channel", Kind::text}, {"title", Kind::text}, {"content", Kind::text},
        {"body", Kind::text}, {"url", Kind::text}, {"addtime", Kind::text}}},
  };
  return tables;
}

const TableSpec* TableSpec::find(std::string_view resource) {
  for (const TableSpec& kind : all()) {
    if (resource == kind.resource) return &kind;
  }
  return nullptr;
}

namespace {

using Assignments = std::vector<std::pair<std::string, SqlValue>>;

// The columns that `row` sets, with "game_id" and "username" resolved to their rows.
std::optional<Assignments> assignments(const TableSpec& kind, Database& db, const Value& row,
                                       std::string* error) {
  if (!row.is_object()) return fail(error, "a row is a JSON object"), std::nullopt;
  for (const auto& [key, value] : row.items()) {
    if (!isKnownKey(kind, key)) return fail(error, "unknown field " + key), std::nullopt;
  }
  Assignments out;
  if (kind.perGame) {
    if (const Value* gameId = platform::member(row, "game_id")) {
      std::optional<Game> game = Game::find(db, platform::textValue(*gameId).value_or(""));
      if (!game) return fail(error, "unknown game_id"), std::nullopt;
      out.emplace_back("game", game->row);
    }
  }
  if (kind.perAccount) {
    if (const Value* name = platform::member(row, "username")) {
      std::string text = platform::textValue(*name).value_or("");
      if (text.empty()) {
        out.emplace_back("account_id", nullptr);
      } else {
        std::optional<Account> account = Account::find(db, text);
        if (!account) return fail(error, "unknown username"), std::nullopt;
        out.emplace_back("account_id", account->id);
      }
    }
  }
  for (const ColumnSpec& column : kind.columns) {
    const Value* v = platform::member(row, column.name);
    if (!v) continue;
    std::optional<SqlValue> value = columnValue(column, *v);
    if (!value) return fail(error, std::string(column.name) + " must be " + expected(column.kind)), std::nullopt;
    out.emplace_back(column.name, *value);
  }
  return out;
}

}  // namespace

std::optional<std::int64_t> TableSpec::insert(Database& db, const Value& row, bool orIgnore,
                                              std::string* error) const {
  std::optional<Assignments> set = assignments(*this, db, row, error);
  if (!set) return std::nullopt;
  if (const Value* id = platform::member(row, "id"); id && !id->is_null()) {
    set->emplace_back("id", platform::intValue(*id));
  }
  if (perGame && std::none_of(set->begin(), set->end(), [](auto& a) { return a.first == "game"; })) {
    fail(error, "game_id missing");
    return std::nullopt;
  }
  std::string sql = std::string("INSERT INTO ") + table + " (";
  std::string placeholders;
  std::vector<SqlValue> values;
  for (const auto& [name, value] : *set) {
    sql += (values.empty() ? "" : ", ") + name;
    placeholders += values.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  sql += ") VALUES (" + placeholders + ")";
  // Only a row with the same key is kept; any other broken constraint is an error.
  if (orIgnore) sql += " ON CONFLICT DO NOTHING";
  try {
    if (db.run(sql, values) == 0) {
      if (const Value* id = platform::member(row, "id")) return platform::intValue(*id);
      return std::nullopt;
    }
    return db.lastInsertId();
  } catch (const DatabaseError& e) {
    fail(error, databaseRefusal(e));
    return std::nullopt;
  }
}

bool TableSpec::update(Database& db, std::int64_t id, const Value& row, std::string* error) const {
  std::optional<Assignments> set = assignments(*this, db, row, error);
  if (!set) return false;
  if (set->empty()) return true;
  std::string sql = std::string("UPDATE ") + table + " SET ";
  std::vector<SqlValue> values;
  for (const auto& [name, value] : *set) {
    sql += (values.empty() ? "" : ", ") + name + " = ?";
    values.push_back(value);
  }
  sql += " WHERE id = ?";
  values.emplace_back(id);
  try {
    if (db.run(sql, values) == 0) return fail(error, "no such row");
    return true;
  } catch (const DatabaseError& e) {
    return fail(error, databaseRefusal(e));
  }
}

bool TableSpec::remove(Database& db, std::int64_t id) const {
  // False when no row has this id.
  return db.run(std::string("DELETE FROM ") + table + " WHERE id = ?", {id}) > 0;
}

Value TableSpec::list(Database& db, std::optional<std::int64_t> gameRow) const {
  std::string sql = "SELECT t.id";
  if (perGame) sql += ", g.game_id";
  if (perAccount) sql += ", a.username";
  for (const ColumnSpec& column : columns) sql += std::string(", t.") + column.name;
  sql += std::string(" FROM ") + table + " t";
  if (perGame) sql += " JOIN games g ON g.id = t.game";
  // A LEFT JOIN, so that messages with no account are listed too.
  if (perAccount) sql += " LEFT JOIN accounts a ON a.id = t.account_id";
  std::vector<SqlValue> params;
  // For a table without a game column gameRow has no effect, and its rows are all listed.
  if (perGame && gameRow) {
    sql += " WHERE t.game = ?";
    params.emplace_back(*gameRow);
  }
  sql += " ORDER BY t.id DESC";
  Value rows = Value::array();
  Query q(db, sql, params);
  while (q.next()) {
    Value row = {{"id", q.integer(0)}};
    // Must follow the order of the SELECT above: id, then game_id and username where the table has
    // them, then the columns. For notices, game_id is 1 and content is 2.
    int index = 1;
    if (perGame) row["game_id"] = q.text(index++);
    if (perAccount) row["username"] = q.text(index++);
    for (const ColumnSpec& column : columns) {
      int i = index++;
      switch (column.kind) {
        case Kind::text: row[column.name] = q.text(i); break;
        // Masked on the way out, so the full app key does not reach the listing.
        case Kind::secret: row[column.name] = masked(q.text(i)); break;
        case Kind::optionalInteger:
          row[column.name] = q.isNull(i) ? Value(nullptr) : Value(q.integer(i));
          break;
        case Kind::integer:
        case Kind::flag: row[column.name] = q.integer(i); break;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace keltar::devserver
