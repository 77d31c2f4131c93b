#pragma once
// JSON from the database and from files: query results as rows (each an object of its columns,
// integers, texts and null) and a file holding one JSON object.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "server/Database.h"

namespace keltar::devserver {

platform::Value jsonOf(const SqlValue& value);
platform::Value queryRows(Database& db, const std::string& sql, const std::vector<SqlValue>& params = {});
// The object a file holds; nothing with the reason when it cannot be read or holds no object.
std::optional<platform::Value> readJsonObjectFile(const std::filesystem::path& file, std::string* error);

}  // namespace keltar::devserver
