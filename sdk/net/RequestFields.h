#pragma once
// How a value enters a request dictionary. Each operation stores a present value under the key
// as it is (a null value too); they differ only in what an absent value becomes. `dict` must be
// an object (null becomes an empty object first); any other value is left unchanged.
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace keltar {

// Absent: the empty text, so the server still sees the key.
void setObjectForField(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key);
// Absent: JSON null.
void setObjectForFKField(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key);
// Absent: the number 0.
void setObjectForTMField(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key);
// Absent: the key is left as it was (out of a fresh dictionary).
void setObjectForOPField(platform::Value& dict, const std::optional<platform::Value>& value, std::string_view key);

}  // namespace keltar
