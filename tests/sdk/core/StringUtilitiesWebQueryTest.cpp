/*
 * Checks the argument string that is appended to web page addresses. A small parser splits the
 * string again and decodes its values, so the tests compare keys, their order and the original
 * values instead of encoded text. The signature is checked by handing the decoded parts back to
 * the SDK's own check. The test environment's clock holds the login time at a known second.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/protocol/SDKSettings.h"
#include "sdk/protocol/Signing.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// Turns each escape into one byte, so "g%201" becomes "g 1". A percent sign without two characters
// behind it is copied as it is, and so is a plus sign. The two characters must be hex digits, as
// std::stoi throws when it finds none.
std::string percentDecoded(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size()) {
      out += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

// The pieces of "?k=v&k=v..." in order, values percent-decoded.
Query parsedQuery(const std::string& query) {
  Query pieces;
  if (query.empty() || query[0] != '?') return pieces;
  std::size_t at = 1;
  // The bound includes the end of the text, so a trailing "&" yields one more empty piece and a
  // stray separator shows up in the list of keys.
  while (at <= query.size()) {
    const std::size_t end = std::min(query.find('&', at), query.size());
    const std::string piece = query.substr(at, end - at);
    const std::size_t equals = piece.find('=');
    // Only the first "=" splits, and a piece without one becomes a key with an empty value.
    pieces.emplace_back(piece.substr(0, equals), equals == std::string::npos ? "" : percentDecoded(piece.substr(equals + 1)));
    at = end + 1;
  }
  return pieces;
}

// Returns a reference into the query, which must outlive it. The first of several equal keys wins,
// and the marker text keeps a missing key apart from an empty value.
const std::string& valueOf(const Query& query, const std::string& key) {
  static const std::string none = "<absent>";
  for (const auto& [k, v] : query) {
    if (k == key) return v;
  }
  return none;
}

std::vector<std::string> keysOf(const Query& query) {
  std::vector<std::string> keys;
  for (const auto& piece : query) keys.push_back(piece.first);
  return keys;
}

const std::vector<std::string> kKeys = {"gid", "gameid", "sid", "username", "logintime", "sign", "device"};

class StringUtilitiesWebQuery : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
};

TEST_F(StringUtilitiesWebQuery, ValuesThatLookLikeQuerySyntaxStayOneValue) {
  SettingsValues settings;
  settings.webSignKey = "testkey99";
  SDKSettings::shared().setValues(settings);
  ShareVale& session = ShareVale::sharedInstance();
  session.setGameID("g 1");
  session.setUserName("a&b=c#d");
  session.setSid("s/中?");

  const std::string query = getWebViewURLArgument();
  EXPECT_EQ(query.find('#'), std::string::npos) << query;
  const Query pieces = parsedQuery(query);
  // An unescaped "&" in the user name would cut it short and add a key "b" here.
  EXPECT_EQ(keysOf(pieces), kKeys) << query;
  EXPECT_EQ(valueOf(pieces, "gid"), "g 1");
  EXPECT_EQ(valueOf(pieces, "gameid"), "g 1");
  // The decoded bytes must be UTF-8 again, unlike those of URLEncodedString.
  EXPECT_EQ(valueOf(pieces, "sid"), "s/中?");
  EXPECT_EQ(valueOf(pieces, "username"), "a&b=c#d");
  EXPECT_EQ(valueOf(pieces, "logintime"), "1767225600");
  EXPECT_EQ(valueOf(pieces, "device"), "ios");
  // The signature covers the user name as it was set, not its encoded form.
  EXPECT_TRUE(isSignWithUserName(valueOf(pieces, "sign"), "a&b=c#d", "testkey99", "1767225600"));
}

TEST_F(StringUtilitiesWebQuery, AbsentSessionValuesAreSentEmptyWithTheBundledKey) {
  const SettingsValues* settings = SDKSettings::shared().values();
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->webSignKey.size(), 9u);

  const std::string query = getWebViewURLArgument();
  const Query pieces = parsedQuery(query);
  EXPECT_EQ(keysOf(pieces), kKeys) << query;
  // The first 31 characters reach just into "&logintime", past the four empty values.
  EXPECT_EQ(query.substr(0, 31), "?gid=&gameid=&sid=&username=&lo");
  EXPECT_TRUE(isSignWithUserName(valueOf(pieces, "sign"), "", settings->webSignKey, "1767225600"));
}

}  // namespace
}  // namespace keltar
