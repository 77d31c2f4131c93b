#include "server/ServerState.h"

#include <algorithm>

#include "server/DemoSeed.h"
#include "server/JsonRows.h"
#include "server/OperatorClock.h"

namespace keltar::devserver {

using platform::Value;

namespace {

constexpr const char* kFormat = "keltar-devserver-state";

// The tables of the document, parents before children.
constexpr const char* kStateTables[] = {
    "games",    "accounts", "roles",   "play_time",  "notices",     "products",   "orders",    "receipts",
    "credits",  "activities", "servers", "gift_packs", "gift_claims", "messages", "message_reads",
};
// What a reset or an import clears besides them.
constexpr const char* kLiveTables[] = {"sessions", "credentials", "sms_codes", "play_reports"};

struct Column {
  std::string name;
  bool integer;
  bool nullable;
};

std::vector<Column> columnsOf(Database& db, const std::string& table) {
  std::vector<Column> columns;
  Query q(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", {table});
  while (q.next()) {
    bool integer = q.text(1) == "INTEGER";
    // An INTEGER PRIMARY KEY left out or null is assigned by the database.
    columns.push_back({q.text(0), integer, q.integer(2) == 0 || (integer && q.integer(3) == 1)});
  }
  return columns;
}

// Why a row does not fit the table's columns; empty when it does.
std::string misfit(const Value& row, const std::vector<Column>& columns) {
  if (!row.is_object()) return "not an object";
  for (const auto& [key, value] : row.items()) {
    auto column = std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.name == key; });
    if (column == columns.end()) return "unknown column " + key;
    if (value.is_null() ? !column->nullable
                        : column->integer ? !value.is_number_integer() : !value.is_string()) {
      return key + " must be " + (column->integer ? "an integer" : "a text") + (column->nullable ? " or null" : "");
    }
  }
  return "";
}

void insertRow(Database& db, const std::string& table, const Value& row) {
  std::string names;
  std::string marks;
  std::vector<SqlValue> values;
  for (const auto& [key, value] : row.items()) {
    names += (names.empty() ? "\"" : ", \"") + key + "\"";
    marks += marks.empty() ? "?" : ", ?";
    if (value.is_null()) {
      values.emplace_back(nullptr);
    } else if (value.is_number_integer()) {
      values.emplace_back(platform::intValue(value));
    } else {
      values.emplace_back(value.get<std::string>());
    }
  }
  db.run("INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")", values);
}

void clearState(Database& db) {
  for (const char* table : kLiveTables) db.run(std::string("DELETE FROM ") + table);
  for (auto it = std::rbegin(kStateTables); it != std::rend(kStateTables); ++it) {
    db.run(std::string("DELETE FROM ") + *it);
  }
}

// The document's reason to be refused, checked before anything changes; empty when it is sound.
std::string refusal(Database& db, const Value& document) {
  if (!document.is_object() || platform::member(document, "format") == nullptr || document["format"] != kFormat) {
    return std::string("not a state document (format must be \"") + kFormat + "\")";
  }
  const Value* version = platform::member(document, "version");
  if (!version || *version != ServerState::kVersion) {
    return "version " + (version ? version->dump() : std::string("missing")) + " is not " +
           std::to_string(ServerState::kVersion);
  }
  const Value* tables = platform::member(document, "tables");
  if (!tables || !tables->is_object()) return "tables must be an object";
  for (const auto& [name, rows] : tables->items()) {
    if (std::find(std::begin(kStateTables), std::end(kStateTables), name) == std::end(kStateTables)) {
      return "unknown table " + name;
    }
    if (!rows.is_array()) return name + " must be an array of rows";
    std::vector<Column> columns = columnsOf(db, name);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (std::string why = misfit(rows[i], columns); !why.empty()) {
        return name + " row " + std::to_string(i + 1) + ": " + why;
      }
    }
  }
  return "";
}

}  // namespace

AdminResult ServerState::exportState() {
  return context_.withDb([&](Database& db) {
    Value tables = Value::object();
    for (const char* table : kStateTables) tables[table] = queryRows(db, std::string("SELECT * FROM ") + table);
    std::int64_t now = context_.now();
    return AdminResult{200,
                       {{"format", kFormat},
                        {"version", kVersion},
                        {"exported_at", OperatorClock::format(now, context_.utcOffsetSeconds())},
                        {"tables", std::move(tables)}}};
  });
}

AdminResult ServerState::importState(const Value& document) {
  return context_.withDb([&](Database& db) {
    if (std::string why = refusal(db, document); !why.empty()) return error(400, why);
    const Value& tables = document["tables"];
    Transaction transaction(db);
    clearState(db);
    for (const char* table : kStateTables) {
      const Value* rows = platform::member(tables, table);
      for (std::size_t i = 0; rows && i < rows->size(); ++i) {
        try {
          insertRow(db, table, (*rows)[i]);
        } catch (const DatabaseError& e) {
          context_.forgetGames();
          return error(400, std::string(table) + " row " + std::to_string(i + 1) + ": " + databaseRefusal(e));
        }
      }
    }
    transaction.commit();
    context_.forgetGames();
    return ok();
  });
}

AdminResult ServerState::reset(const Value& request) {
  const Value* seed = platform::member(request, "seed");
  if (seed && !seed->is_boolean()) return error(400, "seed must be true or false");
  std::optional<Value> demo;
  std::string reason;
  if ((!seed || seed->get<bool>()) && !(demo = readJsonObjectFile(seedFile_, &reason))) return error(400, reason);
  return context_.withDb([&](Database& db) {
    Transaction transaction(db);
    clearState(db);
    bool loaded = !demo || DemoSeed::loadInto(context_, db, *demo, &reason);
    context_.forgetGames();
    if (!loaded) return error(400, reason);
    transaction.commit();
    return ok();
  });
}

}  // namespace keltar::devserver
