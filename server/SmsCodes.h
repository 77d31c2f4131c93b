#pragma once
// SMS codes. The emulator sends no SMS: each code is recorded (the admin page lists them) and
// told on the console, so the developer can type it in.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/ServerContext.h"

namespace keltar::devserver {

class SmsCodes {
 public:
  static constexpr std::int64_t kLifetime = 600;  // seconds a code stays usable

  // A new six-digit code for the phone and purpose ("register", "reset").
  static std::string issue(ServerContext& context, Database& db, const std::string& phone,
                           const std::string& purpose);
  // True, and the code is used up, when `code` is the newest unused code of the phone and
  // purpose and is younger than kLifetime.
  static bool consume(Database& db, const std::string& phone, const std::string& purpose,
                      std::string_view code, std::int64_t now);
};

}  // namespace keltar::devserver
