/*
 * Turns a value tree into log text by recursion: a container writes a bracket, one line per entry
 * and the closing bracket, and a leaf returns its text. Each entry is written with a trailing
 * comma, and the surplus one is cut once the container is complete.
 */
#include "sdk/ui/LogDescription.h"

#include <cstdio>

namespace keltar {

namespace {

constexpr std::size_t kShownBytes = 24;

// Shows at most kShownBytes bytes but the full length: 30 bytes give "length = 30", 48 hex digits
// and " ... ".
std::string bytesDescription(const platform::Value::binary_t& bytes) {
  std::string hex;
  for (std::size_t i = 0; i < bytes.size() && i < kShownBytes; ++i) {
    // Two hex digits and the terminating zero.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  if (bytes.size() > kShownBytes) hex += " ... ";
  return "{length = " + std::to_string(bytes.size()) + ", bytes = 0x" + hex + "}";
}

// Drops the last "," of the text (the one after the last entry), if there is one.
std::string withoutLastComma(std::string text) {
  if (const auto comma = text.rfind(','); comma != std::string::npos) text.erase(comma, 1);
  return text;
}

}  // namespace

std::string descriptionWithLocale(const platform::Value& value) {
  if (value.is_object()) {
    std::string text = "{\n";
    for (const auto& [key, item] : value.items()) text += "\t" + key + " : " + descriptionWithLocale(item) + ",\n";
    // Only a newline and the bracket follow the last separator, so commas inside entries are not
    // hit; an empty container has none to cut.
    return withoutLastComma(text + "}");
  }
  if (value.is_array()) {
    std::string text = "[\n";
    for (const auto& item : value) text += "\t" + descriptionWithLocale(item) + ",\n";
    return withoutLastComma(text + "]");
  }
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_binary()) return bytesDescription(value.get_binary());
  if (value.is_null()) return "<null>";
  return platform::numberText(value);
}

}  // namespace keltar
