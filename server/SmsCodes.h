#pragma once
// SMS codes. The emulator sends no SMS: each code is told on the console, so the developer can type
// it in, and kept in the clear only in memory for its lifetime (the admin page's outbox); the
// database holds its keyed hash. A code is void after kMaxAttempts wrong tries, and a phone gets
// at most kMaxPerHour codes an hour.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/ServerContext.h"

namespace keltar::devserver {

class SmsCodes {
 public:
  static constexpr std::int64_t kLifetime = 600;  // seconds a code stays usable
  static constexpr int kMaxAttempts = 5;
  static constexpr int kMaxPerHour = 5;
  static constexpr const char* kTooFrequent = "发送过于频繁，请稍后再试";
  static constexpr const char* kWrongOrExpired = "验证码错误或已过期";
  static constexpr const char* kTooManyAttempts = "验证码错误次数过多，请重新获取";

  // A new six-digit code for the phone and purpose ("register", "reset", "bind"); nothing when
  // the phone had kMaxPerHour codes within the hour.
  static std::optional<std::string> issue(ServerContext& context, Database& db, const std::string& phone,
                                          const std::string& purpose);
  // Nothing, and the code used up, when `code` is the newest unused code of the phone and purpose,
  // younger than kLifetime and not void; otherwise the message saying why not. A wrong code counts
  // as a try of the newest code.
  static std::optional<std::string> consume(ServerContext& context, Database& db, const std::string& phone,
                                            const std::string& purpose, std::string_view code);
};

}  // namespace keltar::devserver
