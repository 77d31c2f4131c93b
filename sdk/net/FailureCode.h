#pragma once
// The codes of the SDK's own that a coded failure carries beside the server's statuses. The
// failure callbacks carry codes as texts (a server's status passes as received), so a code
// becomes its decimal text where it enters one; the game reads it back as an integer.
#include <cstdint>
#include <string>

namespace keltar {

enum class FailureCode : std::int64_t {
  serverUnreachable = 501,     // no reply from the server (login, notice)
  registrationFailed = -8,     // either registration was refused or got no reply
  loggedOutInUserCenter = -9,  // the player logged out in the user center
};

std::string codeText(FailureCode code);

}  // namespace keltar
