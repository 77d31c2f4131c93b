// The signed query that the SDK's web pages carry.
#include <cstdio>

#include "platform/dispatch/Clock.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/protocol/SDKSettings.h"
#include "sdk/protocol/Signing.h"

namespace keltar {

namespace {

// A query value: its UTF-8 bytes with everything but the unreserved characters percent-encoded,
// so "&", "=" or "#" in a value cannot change the query.
std::string queryValue(std::string_view value) { return percentEncoded(value, "-._~"); }

}  // namespace

std::string getWebViewURLArgument() {
  ShareVale& session = ShareVale::sharedInstance();
  const std::string userName = session.userName().value_or("");
  const std::string gameID = queryValue(session.gameID().value_or(""));
  const std::string sid = session.sid().value_or("");
  const SettingsValues* settings = SDKSettings::shared().values();
  const std::string key = settings ? settings->webSignKey : std::string{};

  char time[64];
  std::snprintf(time, sizeof time, "%.0f", platform::clock().now());
  const std::string sign = loginSign(userName, key, time);

  return "?gid=" + gameID + "&gameid=" + gameID + "&sid=" + queryValue(sid) + "&username=" + queryValue(userName) +
         "&logintime=" + time + "&sign=" + sign + "&device=ios";
}

}  // namespace keltar
