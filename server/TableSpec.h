#pragma once
// The content tables that the seed file and the admin API fill and edit alike: which columns a
// row has and how each maps to JSON. SQL is built only from these fixed names; every value is a
// bound parameter.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "server/Database.h"

namespace keltar::devserver {

struct ColumnSpec {
  enum class Kind {
    text,             // JSON text (a number is taken as its decimal text)
    integer,          // JSON integer (a text is read as its leading integer)
    optionalInteger,  // as integer; null or the empty text store NULL
    flag,             // 0 or 1
    secret,           // text that is written but never listed in the clear (the app key)
  };
  const char* name;
  Kind kind;
};

struct TableSpec {
  const char* table;     // SQL table
  const char* resource;  // admin API path segment ("notices")
  bool perGame;          // has a "game" column, written and listed as "game_id"
  bool perAccount;       // has an "account_id" column, written and listed as "username"
  std::vector<ColumnSpec> columns;

  static const std::vector<TableSpec>& all();
  static const TableSpec* find(std::string_view resource);

  // Inserts one row from a JSON object (with "id" when given; "game_id"/"username" resolved).
  // `orIgnore` keeps an existing row with the same key. Gives the row id, or nothing with the
  // reason (unknown game or account, a missing required value, a broken constraint).
  std::optional<std::int64_t> insert(Database& db, const platform::Value& row, bool orIgnore,
                                     std::string* error) const;
  // Changes the columns present in `row` of the row `id`; false with the reason otherwise.
  bool update(Database& db, std::int64_t id, const platform::Value& row, std::string* error) const;
  bool remove(Database& db, std::int64_t id) const;
  // Every row (of one game when `gameRow` is given), newest first.
  platform::Value list(Database& db, std::optional<std::int64_t> gameRow = std::nullopt) const;
};

}  // namespace keltar::devserver
