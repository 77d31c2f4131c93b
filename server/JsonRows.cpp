#include "server/JsonRows.h"

#include <fstream>
#include <sstream>

namespace keltar::devserver {

platform::Value jsonOf(const SqlValue& value) {
  if (std::holds_alternative<std::nullptr_t>(value)) return nullptr;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  return std::get<std::string>(value);
}

platform::Value queryRows(Database& db, const std::string& sql, const std::vector<SqlValue>& params) {
  platform::Value out = platform::Value::array();
  Query q(db, sql, params);
  while (q.next()) {
    platform::Value row = platform::Value::object();
    for (int i = 0; i < q.columnCount(); ++i) row[q.columnName(i)] = jsonOf(q.value(i));
    out.push_back(std::move(row));
  }
  return out;
}

std::optional<platform::Value> readJsonObjectFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  if (in) bytes << in.rdbuf();
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::string parseError;
  std::optional<platform::Value> value = platform::parseJson(bytes.str(), &parseError);
  if (!value || !value->is_object()) {
    if (error) *error = file.string() + ": " + (value ? "not a JSON object" : parseError);
    return std::nullopt;
  }
  return value;
}

}  // namespace keltar::devserver
