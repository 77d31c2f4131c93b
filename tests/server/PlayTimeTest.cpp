// Play-time reports: adults always play; a minor's allowance and allowed hours end play with -2.
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Tests set an allowance or hours through the admin API, log in and send reports, each of which
// adds 120 seconds to the day. The report that brings the total up to the allowance is already
// answered with -2.
class PlayTimeTest : public ServerFixture {
 protected:
  // Returns the status and keeps the reply's text in lastMessage, which the next report
  // overwrites.
  int report(const std::string& name) {
    Value reply = call("login/setTime", {{"n", name}, {"g", kGameId}});
    lastMessage = platform::textValue(reply["b"]).value_or("");
    return static_cast<int>(platform::intValue(reply["z"]));
  }
  // Counts the stored reports of all accounts together, including those answered with -2.
  std::int64_t storedReports() { return platform::intValue(admin("GET", "stats")["counts"]["play_reports"]); }
  std::string lastMessage;
};

TEST_F(PlayTimeTest, AdultsAreAlwaysAllowed) {
  ASSERT_EQ(platform::intValue(login(kAdult, kAdultPassword)["z"]), 1);
  // Sixty reports make 7200 seconds, twice the 3600 a minor gets by default.
  for (int i = 0; i < 60; ++i) ASSERT_EQ(report(kAdult), 1) << "report " << i + 1;
  EXPECT_EQ(storedReports(), 60);
}

TEST_F(PlayTimeTest, MinorAllowanceRunsOutAfterTheRightNumberOfReports) {
  // With 600 the fourth report makes 480 and passes, the fifth makes 600 and ends play. With 650
  // the fifth still passes at 600 and the sixth makes 720. With 120 the very first report reaches
  // the limit.
  struct Case {
    std::int64_t allowance;
    int lastAllowedReport;  // the next report answers -2
  } cases[] = {{600, 4}, {650, 5}, {120, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowance);
    ASSERT_TRUE(admin("POST", std::string("accounts/") + kMinor, {{"daily_allowance", c.allowance}})["ok"]);
    // The cases share one account, so the time played in the case before has to be cleared.
    ASSERT_TRUE(admin("POST", std::string("accounts/") + kMinor + "/reset-play-time")["ok"]);
    Value session = login(kMinor, kMinorPassword);
    ASSERT_EQ(platform::intValue(session["z"]), 1) << session.dump();
    EXPECT_EQ(session["lmit"], std::to_string(c.allowance));
    for (int i = 1; i <= c.lastAllowedReport; ++i) ASSERT_EQ(report(kMinor), 1) << "report " << i;
    EXPECT_EQ(report(kMinor), -2);
    EXPECT_EQ(lastMessage, "您今日的游戏时间已用完，请明天再来");
    // Once the time is used up, further reports keep getting -2.
    EXPECT_EQ(report(kMinor), -2);
  }
}

TEST_F(PlayTimeTest, UsedUpAllowanceRefusesLoginUntilTheNextDay) {
  admin("POST", std::string("accounts/") + kMinor, {{"daily_allowance", 240}});
  login(kMinor, kMinorPassword);
  report(kMinor);
  // The first report makes 120 of 240, the second reaches 240.
  ASSERT_EQ(report(kMinor), -2);
  Value refused = login(kMinor, kMinorPassword);
  EXPECT_EQ(platform::intValue(refused["z"]), -2);
  EXPECT_EQ(refused["x"], "您今日的游戏时间已用完，请明天再来");

  // The clock starts at noon, so twelve hours lead exactly to the new day, with no reset by the
  // admin.
  advance(12 * 3600);  // midnight in the operator's zone
  Value tomorrow = login(kMinor, kMinorPassword);
  EXPECT_EQ(platform::intValue(tomorrow["z"]), 1) << tomorrow.dump();
  EXPECT_EQ(report(kMinor), 1);
  // Two reports on the first day and one on the second; the refused login adds none.
  EXPECT_EQ(storedReports(), 3);
}

TEST_F(PlayTimeTest, AdminResetGivesTheDayBack) {
  admin("POST", std::string("accounts/") + kMinor, {{"daily_allowance", 120}});
  login(kMinor, kMinorPassword);
  ASSERT_EQ(report(kMinor), -2);
  Value accounts = admin("GET", "accounts");
  for (const Value& row : accounts["rows"]) {
    if (row["username"] != kMinor) continue;
    // The report answered with -2 was still counted.
    EXPECT_EQ(row["played_today"], 120);
    EXPECT_EQ(row["minor"], true);
  }
  admin("POST", std::string("accounts/") + kMinor, {{"daily_allowance", 360}});
  admin("POST", std::string("accounts/") + kMinor + "/reset-play-time");
  // No new login is needed after the reset: the session is still live.
  EXPECT_EQ(report(kMinor), 1);
}

TEST_F(PlayTimeTest, MinorsPlayOnlyInTheGamesHours) {
  ASSERT_TRUE(admin("POST", std::string("games/") + kGameId, {{"minor_hours_from", 20}, {"minor_hours_to", 21}})["ok"]);
  // It is noon, outside the hours from 20 to 21, so even login is refused.
  EXPECT_EQ(platform::intValue(login(kMinor, kMinorPassword)["z"]), -2);
  setTime(kNoon + 8 * 3600 + 1800);  // 20:30
  ASSERT_EQ(platform::intValue(login(kMinor, kMinorPassword)["z"]), 1);
  EXPECT_EQ(report(kMinor), 1);
  advance(3600);  // 21:30
  // The session began within the hours, yet the report is refused: the hours are checked at each
  // report. The message tells this apart from a used-up allowance.
  EXPECT_EQ(report(kMinor), -2);
  EXPECT_EQ(lastMessage, "当前时段未成年人不能进行游戏");
}

TEST_F(PlayTimeTest, AMinorMarkedByTheAdminIsLimited) {
  registerAccount("young_player", "secret12");
  // No identity number was given for this account, so the admin's mark alone makes it a minor.
  admin("POST", "accounts/young_player", {{"minor", true}, {"daily_allowance", 120}});
  login("young_player", "secret12");
  EXPECT_EQ(report("young_player"), -2);
  // Null takes the mark away again. The allowance then stops counting at once, in the same
  // session.
  admin("POST", "accounts/young_player", {{"minor", nullptr}});
  EXPECT_EQ(report("young_player"), 1);
}

// A known account without a session and an unknown name get the same status.
TEST_F(PlayTimeTest, ReportsNeedALiveSession) {
  EXPECT_EQ(report(kAdult), 0);  // never logged in
  EXPECT_EQ(report("nobody_here"), 0);
  EXPECT_EQ(lastMessage, "请先登录");
  Value unknownGame = call("login/setTime", {{"n", kAdult}, {"g", "9999"}});
  EXPECT_EQ(platform::intValue(unknownGame["z"]), 0);
}

}  // namespace
}  // namespace keltar::devserver::testing
