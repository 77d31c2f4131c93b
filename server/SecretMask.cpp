#include "server/SecretMask.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "server/Params.h"
#include "sdk/protocol/EndpointTable.h"

namespace keltar::devserver {

using platform::Value;

namespace {

using E = EndpointTable;

// Keys that hold a secret wherever they appear.
constexpr std::array<std::string_view, 6> kSecretKeys = {"password", "sign", "sid", "yzm", "token", "pwd"};

struct PathKeys {
  std::string_view path;
  std::vector<std::string_view> keys;
};

// Secrets by endpoint, beyond kSecretKeys.
const std::vector<PathKeys>& requestSecrets() {
  static const std::vector<PathKeys> table = {
      {E::login, {"b"}},
      {E::accountRegister, {"b"}},
      {E::phoneRegister, {"b", "i"}},
      {"appview/User/sdkuser", {"code"}},
  };
  return table;
}

const std::vector<PathKeys>& replySecrets() {
  static const std::vector<PathKeys> table = {
      {E::login, {"c", "d"}},
      {E::accountRegister, {"c", "d"}},
      {E::phoneRegister, {"c", "d"}},
  };
  return table;
}

// The parameter naming the account, by endpoint; "username" elsewhere.
const std::vector<std::pair<std::string_view, std::string_view>>& accountKeys() {
  static const std::vector<std::pair<std::string_view, std::string_view>> table = {
      {E::login, "z"},   {E::accountRegister, "z"}, {E::phoneRegister, "z"}, {E::logout, "z"},
      {E::setRole, "z"}, {E::notice, "z"},          {E::playTime, "n"},      {E::idCheck, "i"},
      {E::payOrder, "c"},
  };
  return table;
}

// "110101********0038": the first 6 and the last 4 characters, as the database keeps it.
std::string maskedIdentityNumber(const std::string& number) {
  if (number.size() <= 10) return kMasked;
  return number.substr(0, 6) + std::string(number.size() - 10, '*') + number.substr(number.size() - 4);
}

Value masked(std::string_view path, Value values, const std::vector<PathKeys>& secrets) {
  if (!values.is_object()) return values;
  for (auto& [key, value] : values.items()) {
    bool secret = std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
    for (const PathKeys& entry : secrets) {
      if (entry.path == path && std::find(entry.keys.begin(), entry.keys.end(), key) != entry.keys.end()) secret = true;
    }
    if (secret && !(value.is_string() && value.get<std::string>().empty())) value = kMasked;
  }
  return values;
}

}  // namespace

Value maskedRequest(std::string_view path, Value params) {
  Value out = masked(path, std::move(params), requestSecrets());
  if (path == E::idCheck && out.is_object() && out.contains("id")) out["id"] = maskedIdentityNumber(param(out, "id"));
  return out;
}

Value maskedReply(std::string_view path, Value reply) { return masked(path, std::move(reply), replySecrets()); }

std::string accountOf(std::string_view path, const Value& params) {
  for (const auto& [endpoint, key] : accountKeys()) {
    if (endpoint == path) return param(params, key);
  }
  return param(params, "username");
}

}  // namespace keltar::devserver
