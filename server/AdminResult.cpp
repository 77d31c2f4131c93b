#include "server/AdminResult.h"

#include <charconv>

namespace keltar::devserver {

AdminResult ok(platform::Value body) {
  body["ok"] = true;
  return {200, std::move(body)};
}

AdminResult error(int status, const std::string& message) {
  return {status, {{"ok", false}, {"error", message}}};
}

std::int64_t adminId(const std::string& text) {
  std::int64_t id = 0;
  std::from_chars(text.data(), text.data() + text.size(), id);
  return id;
}

}  // namespace keltar::devserver
