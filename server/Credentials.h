#pragma once
// Login credentials: what the login reply hands the SDK in place of the password ("c"), which the
// SDK saves for its account list and auto-login and sends back as the password next time. One
// live credential per account and device; a new login on the device replaces it, a password reset
// (or the admin's revoke) revokes them all and closes the account's sessions. Only their SHA-256
// is stored.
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
  // Revokes every credential of the account and closes all its sessions.
  static void revokeAll(Database& db, std::int64_t accountId, std::int64_t now);
};

}  // namespace keltar::devserver
