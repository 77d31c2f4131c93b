#pragma once
/// @file keltar/KeltarSDK.h
/// What a game calls: the set-up, then five entry points, all on the main thread.
///
/// Over a run: setUp once, didFinishLaunching once at launch; loadLoginViewResultSuccess when
/// the player is to log in; after the success callback SetUserInfoDataWithRoleId whenever the
/// role changes and loadToPayVCWithroleid for each purchase; LoginOut, after which the login
/// comes again. The game drives the main loop (keltar/RunLoop.h): every callback runs inside
/// RunLoop::main().pump() or run(). Texts the server leaves out reach the game as empty texts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "keltar/SDKOptions.h"
#include "keltar/Version.h"

namespace keltar {

/// The outcome of a purchase.
struct PayResult {
  /// 1 success, -1 failure, -2 cancelled, -3 the receipt was not verified, -4 payments are not
  /// allowed, -5 an unknown product.
  std::int64_t code = 0;
  std::string message;  ///< a text for the player
};

/// The SDK's five entry points and its set-up.
class KeltarSDK {
 public:
  KeltarSDK() = delete;

  /// A text that may be absent (nothing) or empty ("").
  using Text = std::optional<std::string>;
  /// An amount of money: a number or a text.
  using Money = std::variant<std::int64_t, double, std::string>;
  /// Once per completed login: the login time, the user name, the sign and the real-name status.
  using LoginSuccess = std::function<void(const std::string& loginTime, const std::string& userName,
                                          const std::string& sign, const std::string& rzStatus)>;
  /// On every failed attempt while the login window is open (the server's status, 501 when the
  /// server cannot be reached, -8 for a failed registration), and with -9 "注销" when the player
  /// logs out in the user center.
  using LoginFailure = std::function<void(std::int64_t code, const std::string& message)>;
  /// The purchase's outcome.
  using PayCompletion = std::function<void(const PayResult& result)>;
  /// 1 stored by the server, 0 refused or not delivered, 2 a field missing (nothing sent).
  using RoleResult = std::function<void(std::int64_t result)>;

  /// Sets the SDK up for the game before didFinishLaunching: its identity, the server, the data
  /// and resource folders, the log and where callbacks run (keltar/SDKOptions.h). False, with
  /// the reason in `error`, for a bad option (no data directory, no app key, resources that
  /// cannot be read, a server address that is no http:// or https:// URL); the SDK is then not
  /// set up. May be called again before didFinishLaunching.
  static bool setUp(const SDKOptions& options, std::string* error = nullptr);
  /// Installs the HTTP response cache and retries the verification of a purchase that was paid
  /// but never verified.
  static void didFinishLaunching();
  /// Opens the login window over the game. While one is open, no second window opens: the open
  /// one reports to these callbacks instead of the earlier ones.
  static void loadLoginViewResultSuccess(LoginSuccess success, LoginFailure failed);
  /// Starts a purchase of `productId` for `money` by the role `roleid` on server `serverid`;
  /// `attach` comes back to the game's server with the order.
  static void loadToPayVCWithroleid(const Text& roleid, const std::optional<Money>& money, const Text& productId,
                                    const Text& serverid, const Text& productName, const Text& productDesc,
                                    const Text& attach, PayCompletion completion);
  /// Reports the player's role. The five role and zone texts must be present and not empty;
  /// attach may be absent (sent as an empty text).
  static void SetUserInfoDataWithRoleId(const Text& roleId, const Text& roleName, const Text& roleLevel,
                                        const Text& zoneId, const Text& zoneName, const Text& attach,
                                        RoleResult block);
  /// Ends the session: hides the floating button, stops the play-time reports, tells the server
  /// and marks the player logged out. The saved name and password stay for the next login.
  static void LoginOut();
};

}  // namespace keltar
