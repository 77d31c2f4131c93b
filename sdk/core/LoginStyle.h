#pragma once
// The login state kept in the session (ShareVale::loginStyle), stored in the user defaults as
// its number.
#include <cstdint>

namespace keltar {

enum class LoginStyle : std::uint64_t {
  backedOutOfRealName = 0,  // logged in, then backed out of real-name entry (also: never logged in)
  loggedIn = 1,             // the last login succeeded: the next login screen logs in by itself
  loggedOut = 2,
};

}  // namespace keltar
