#include "server/StrictValues.h"

#include <charconv>
#include <string>

namespace keltar::devserver {

std::optional<std::int64_t> strictInteger(const platform::Value& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return v.get<std::int64_t>();
  }
  if (!v.is_string()) return std::nullopt;
  const std::string& text = v.get_ref<const std::string&>();
  std::int64_t number = 0;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<bool> strictFlag(const platform::Value& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) {
    std::optional<std::int64_t> number = strictInteger(v);
    if (number == 0 || number == 1) return *number == 1;
    return std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  const std::string& text = v.get_ref<const std::string&>();
  if (text == "1" || text == "true" || text == "on") return true;
  if (text == "0" || text == "false" || text.empty()) return false;
  return std::nullopt;
}

}  // namespace keltar::devserver
