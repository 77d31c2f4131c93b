#include "sdk/protocol/ServerStatus.h"

namespace keltar {

ServerStatus serverStatus(const platform::Value* value) { return static_cast<ServerStatus>(platform::intValue(value)); }

ServerStatus serverStatus(const std::optional<std::string>& text) {
  return static_cast<ServerStatus>(text ? platform::intValueOfText(*text) : 0);
}

}  // namespace keltar
