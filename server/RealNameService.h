#pragma once
// Real-name verification ("login/idcheck"): the name on the identity card and its 18-character
// number. The birth date in the number decides whether the player is a minor. Only the masked
// number and the birth date are kept.
#include "platform/foundation/Value.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class RealNameService {
 public:
  explicit RealNameService(ServerContext& context) : context_(context) {}
  // "r" real name, "i" user name, "id" identity number, "g" game id (optional).
  platform::Value verify(const platform::Value& params);

 private:
  ServerContext& context_;
};

// A name as on an identity card: 2 to 30 characters, no digits, no control characters.
bool isPlausibleRealName(std::string_view name);

}  // namespace keltar::devserver
