#include "server/AdminResult.h"

namespace keltar::devserver {

AdminResult ok(platform::Value body) {
  body["ok"] = true;
  return {200, std::move(body)};
}

AdminResult error(int status, const std::string& message) {
  return {status, {{"ok", false}, {"error", message}}};
}

}  // namespace keltar::devserver
