#pragma once
// Password reset with an SMS code to the account's bound phone: the code ("Sdkhome/yzm", plain)
// and the reset ("Sdkhome/forgetpassword", scrambled; also the forgot-password web page). A reset
// revokes every credential of the account, so saved logins must use the new password.
#include "platform/foundation/Value.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class PasswordReset {
 public:
  explicit PasswordReset(ServerContext& context) : context_(context) {}
  // "sj" phone, "username" (may be empty: the account bound to the phone), "type".
  platform::Value sendCode(const platform::Value& params);
  // "phone", "yzm" code, "password" the new one, "username" (may be empty, as above).
  platform::Value reset(const platform::Value& params);

 private:
  ServerContext& context_;
};

}  // namespace keltar::devserver
