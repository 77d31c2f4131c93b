#pragma once
// What an admin operation gives: an HTTP status and a JSON body, which the API sends as it is and
// the page turns into a message.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace keltar::devserver {

struct AdminResult {
  int status = 200;  // HTTP status: 200, 400 (bad input) or 404 (no such thing)
  platform::Value body;
};

// {"ok": true, ...body} with 200; {"ok": false, "error": message} with a 4xx status.
AdminResult ok(platform::Value body = platform::Value::object());
AdminResult error(int status, const std::string& message);

// The id of a path segment or form field ("12"); 0 when it does not start with a number.
std::int64_t adminId(const std::string& text);

}  // namespace keltar::devserver
