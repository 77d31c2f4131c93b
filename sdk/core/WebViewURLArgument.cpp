// The signed query that the SDK's web pages carry.
#include <cstdio>

#include "platform/dispatch/Clock.h"
#include "sdk/core/SDKSettings.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

namespace {

// A query value: its UTF-8 bytes with everything but the unreserved characters percent-encoded,
// so "&", "=" or "#" in a value cannot change the query.
std::string queryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}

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
  const std::string sign = md5String("username=" + userName + "&appkey=" + key + "&logintime=" + time);

  return "?gid=" + gameID + "&gameid=" + gameID + "&sid=" + queryValue(sid) + "&username=" + queryValue(userName) +
         "&logintime=" + time + "&sign=" + sign + "&device=ios";
}

}  // namespace keltar
