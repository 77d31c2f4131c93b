#pragma once
// Login credentials: what the login reply hands the SDK in place of the password ("c"), which the
// SDK saves for its account list and auto-login and sends back as the password next time. One
// live credential per account and device; a new login on the device replaces it, a password reset
// revokes them all. Only their SHA-256 is stored.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/Database.h"

namespace keltar::devserver {

class Credentials {
 public:
  static std::string issue(Database& db, std::int64_t accountId, const std::string& device,
                           std::int64_t now);
  static bool accepts(Database& db, std::int64_t accountId, std::string_view credential);
  static void revokeAll(Database& db, std::int64_t accountId);
};

}  // namespace keltar::devserver
