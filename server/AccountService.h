#pragma once
// Accounts and sessions: the one-key name proposal, the two registrations and their SMS code,
// login and the logout report.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "server/Account.h"
#include "server/Game.h"
#include "server/LoginGuard.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class AccountService {
 public:
  explicit AccountService(ServerContext& context) : context_(context) {}

  platform::Value proposeName(const platform::Value& params);      // "login/oneRegister"
  platform::Value registerAccount(const platform::Value& params);  // "login/register"
  platform::Value sendRegisterCode(const platform::Value& params); // "login/yzm"
  platform::Value registerPhone(const platform::Value& params);    // "login/phoneRegister"
  platform::Value login(const platform::Value& params);            // "login/dologin"
  platform::Value logout(const platform::Value& params);           // "login/logout"

  LoginGuard& loginGuard() { return guard_; }

 private:
  struct NewAccount {
    std::string name;
    std::string password;
    std::optional<std::string> phone;
    std::string gameId, appId, channel, device;
  };
  platform::Value create(const NewAccount& account, const std::string& smsCode);
  platform::Value loginReply(Database& db, const Account& account, const Game& game,
                             const platform::Value& params);
  // The account when the password (or a credential) is its own; `exists` tells whether the name
  // is an account's.
  std::optional<Account> authenticate(const std::string& name, const std::string& password, bool* exists);

  ServerContext& context_;
  LoginGuard guard_;
};

}  // namespace keltar::devserver
