/*
 * Logs the same adult in and out repeatedly and checks which logins bring up the notice, changing
 * the notices through the admin API between pairs of logins, so each check depends on the logins
 * before it.
 */
#include <gtest/gtest.h>

#include "sdk/core/ShareVale.h"
#include "tests/support/LoginSteps.h"

namespace keltar::testing {
namespace {

class Notice : public LoginFixture {
 protected:
  // Logs the adult in with the password form; whether the notice came up on the way.
  bool logInSeeingNotice() {
    // Without this reset, a success left from the previous login would end both waits at once.
    host = {};
    openLogin();
    EXPECT_TRUE(typeInto("pwdLoginName", kAdult));
    EXPECT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
    EXPECT_TRUE(tapOn("pwdLoginSubmit"));
    EXPECT_TRUE(waitFor([&] { return find("notice") || !host.successes.empty(); }));
    bool seen = find("notice") != nullptr;
    if (seen) {
      EXPECT_TRUE(tapOn("noticeClose"));
    }
    EXPECT_TRUE(waitFor([&] { return !host.successes.empty(); }));
    KeltarSDK::LoginOut();
    settle(1);
    return seen;
  }
};

TEST_F(Notice, OneOfStatusOneShowsAtEveryLoginOtherwiseOncePerNotice) {
  EXPECT_TRUE(logInSeeingNotice());
  EXPECT_FALSE(logInSeeingNotice());

  admin("POST", "notices/1", {{"status", 1}});
  EXPECT_TRUE(logInSeeingNotice());
  EXPECT_TRUE(logInSeeingNotice());

  admin("POST", "notices", {{"game_id", kGameId}, {"content", "停服维护公告"}, {"status", 0}});
  EXPECT_TRUE(logInSeeingNotice());
  // The new notice has been seen once, and status 0 keeps it from coming back.
  EXPECT_FALSE(logInSeeingNotice());
}

}  // namespace
}  // namespace keltar::testing
