/*
 * Writes optional values into request dictionaries: four public setters pass their own fallback to
 * one shared routine, which does the checks and the write.
 */
#include "sdk/net/RequestFields.h"

#include <string>

namespace keltar {
namespace {

void store(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key,
           const std::optional<platform::Value>& absent) {
  if (dict.is_null()) dict = platform::Value::object();
  if (!dict.is_object()) return;
  // Only an empty optional takes the fallback. A present JSON null is stored as null, so
  // setObjectForField does not turn it into empty text.
  const auto& chosen = value ? value : absent;
  // With neither value nor fallback nothing is written, yet a null dict has already become an
  // empty object.
  if (chosen) dict[std::string(key)] = *chosen;
}

}  // namespace

void setObjectForField(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key) {
  store(dict, value, key, platform::Value(""));
}

void setObjectForFKField(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key) {
  store(dict, value, key, platform::Value(nullptr));
}

void setObjectForTMField(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key) {
  store(dict, value, key, platform::Value(0));
}

void setObjectForOPField(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key) {
  store(dict, value, key, std::nullopt);
}

}  // namespace keltar
