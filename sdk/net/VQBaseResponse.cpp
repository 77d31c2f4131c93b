/*
 * Gives the derived responseWithDic methods their shared way to read an entry: look the key up,
 * then convert what was found.
 */
#include "sdk/net/VQBaseResponse.h"

namespace keltar {

std::shared_ptr<VQBaseResponse> VQBaseResponse::responseWithDic(const platform::Value&) {
  return std::make_shared<VQBaseResponse>();
}

// The lookup result is passed on unchecked; a missing key is left to the conversion.
std::optional<std::string> VQBaseResponse::textField(const platform::Value& dic, std::string_view key) {
  return platform::textValue(platform::member(dic, key));
}

bool VQBaseResponse::boolField(const platform::Value& dic, std::string_view key) {
  return platform::boolValue(platform::member(dic, key));
}

}  // namespace keltar
