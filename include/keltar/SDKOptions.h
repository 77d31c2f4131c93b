#pragma once
/// @file keltar/SDKOptions.h
/// What a game tells the SDK once, before anything else: KeltarSDK::setUp takes these options.
#include <functional>
#include <string>

#include "keltar/Version.h"

namespace keltar {

/// The level of a log line. The SDK's own trace of what it does is info; its failures are
/// warning (it carries on, a feature degraded) or error (a feature cannot work).
enum class LogLevel { debug = 0, info = 1, warning = 2, error = 3 };

/// How the simulated store answers a payment sheet.
enum class StoreAnswer {
  ask = 0,      ///< the sheet waits for an answer (Automation answers it; cancelled without a taker)
  approve = 1,  ///< the purchase goes through
  cancel = 2,   ///< the player cancels
  fail = 3,     ///< the store fails
  defer = 4,    ///< the purchase waits for a parent's approval, then goes through
};

/// The options of KeltarSDK::setUp. Texts left empty are not given; only the data directory and
/// an app key (here or in the game's VQ.plist) are required.
struct SDKOptions {
  // The game's identity (the values of its VQ.plist; each given one wins over the file)
  std::string appKey;  ///< "KELTAR_APPKEY": the key the operator gave the game (signs requests)
  std::string gameId;  ///< "KELTAR_GAMEID"
  std::string appId;   ///< "KELTAR_APPID"
  std::string agent;   ///< "KELTAR_AGENT": the channel
  std::string vqPlist;  ///< a VQ.plist to read the identity from (else the app bundle's)

  // The game's app bundle and what its information dictionary says
  /// The game's app bundle folder, when it has one: Info.plist, VQ.plist, StoreCatalogue.plist
  /// (the store's products), VQAppInfo/Channel/ and, optionally, its own VQSDK.bundle.
  std::string appBundle;
  std::string appVersion;  ///< the game's version, sent as "vs" (it decides a forced update)
  std::string bundleId;    ///< the game's bundle id (the operator checks receipts against it)

  // The operator's server (all empty: the SDK bundle's settings)
  /// The server's root ("http://127.0.0.1:8420/"); the API base and page addresses lie under it.
  std::string serverURL;
  std::string apiBaseURL;     ///< overrides the API base ("<root>sdkapicoupon/")
  std::string userPageURL;    ///< overrides the user page ("<root>appview/User/sdkuser")
  std::string forgotPageURL;  ///< overrides the password page ("<root>appview/User/forgetpwd")

  /// The device's data: saved accounts, pending purchases, the key store, caches. Required;
  /// created when missing.
  std::string dataDir;
  /// The SDK's resources (a VQSDK.bundle folder). Empty: the app bundle's VQSDK.bundle, then the
  /// installed one (share/keltar/VQSDK.bundle).
  std::string resourcesDir;
  /// Where the installed share/keltar lies; the package sets the default (KELTAR_SDK_DATA_DIR).
  std::string installedDataDir = KELTAR_SDK_DATA_DIR;
  /// The simulated store's settings (its receipt key, shared with the operator emulator).
  /// Empty: StoreSimulation.plist of the installed data.
  std::string storeSettingsFile;
  /// How the simulated store answers payment sheets.
  StoreAnswer storeAnswer = StoreAnswer::approve;

  /// Gets every log line with its level, on any thread. Empty: lines go to standard error.
  std::function<void(LogLevel level, const std::string& line)> log;
  /// Every callback of the five entry points, the purchase completion included, runs on the main
  /// loop (inside RunLoop::pump or run). Off: the purchase completion may run on the store's
  /// thread, as in earlier versions.
  bool callbacksOnMainLoop = true;
};

}  // namespace keltar
