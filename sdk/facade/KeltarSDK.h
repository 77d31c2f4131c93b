#pragma once
// What a game calls: five entry points, all on the main thread, in this order over a run:
// didFinishLaunching once at launch; loadLoginViewResultSuccess when the player is to log in;
// after the success callback SetUserInfoDataWithRoleId whenever the role changes and
// loadToPayVCWithroleid for each purchase; LoginOut, after which the login comes again.
//
// Every callback arrives on the main thread, except the purchase completion, which may arrive
// on the store's thread. Texts the server leaves out reach the game as empty texts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace keltar {

class KeltarSDK {
 public:
  KeltarSDK() = delete;

  using Text = std::optional<std::string>;
  // Once per completed login.
  using LoginSuccess = std::function<void(const std::string& loginTime, const std::string& userName,
                                          const std::string& sign, const std::string& rzStatus)>;
  // On every failed attempt while the login window is open (the server's status, 501 when the
  // server cannot be reached, -8 for a failed registration), and with -9 "注销" when the player
  // logs out in the user center.
  using LoginFailure = std::function<void(std::int64_t code, const std::string& message)>;
  // {"code": "1" success, "-1" failure, "-2" cancelled, "-3" verification failed, "-4" payments
  // not allowed, "-5" unknown product; "msg": a text for the player}.
  using PayCompletion = std::function<void(const platform::Value& result)>;
  // 1 stored by the server, 0 refused or not delivered, 2 a field missing (nothing sent).
  using RoleResult = std::function<void(std::int64_t result)>;

  // Installs the HTTP response cache and retries the verification of a purchase that was paid
  // but never verified.
  static void didFinishLaunching();
  // Opens the login window over the game. While one is open, no second window opens: the open
  // one reports to these callbacks instead of the earlier ones.
  static void loadLoginViewResultSuccess(LoginSuccess success, LoginFailure failed);
  // Starts a purchase; `money` is a number or a text.
  static void loadToPayVCWithroleid(const Text& roleid, const std::optional<platform::Value>& money,
                                    const Text& productId, const Text& serverid, const Text& productName,
                                    const Text& productDesc, const Text& attach, PayCompletion completion);
  // Reports the player's role. The five role and zone texts must be present and not empty;
  // attach may be absent (sent as an empty text).
  static void SetUserInfoDataWithRoleId(const Text& roleId, const Text& roleName, const Text& roleLevel,
                                        const Text& zoneId, const Text& zoneName, const Text& attach,
                                        RoleResult block);
  // Ends the session: hides the floating button, stops the play-time reports, tells the server
  // and marks the player logged out. The saved name and password stay for the next login.
  static void LoginOut();
};

}  // namespace keltar
