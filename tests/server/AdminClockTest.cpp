// The operator's clock through the admin API: moving it moves every rule that reads the time.
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Moves the clock through the admin API and then looks at its effects through the SDK's endpoints:
// codes that expire, a minor's daily allowance and the permitted hours. The fixture's time starts
// at kNoon, 12:00 on 2026-03-10 at +08:00, and the expected times are worked out from that.
class AdminClockTest : public ServerFixture {
 protected:
  Value setClock(const Value& body, int* status = nullptr) { return admin("POST", "clock", body, status); }
  // Sends one play-time report and returns its status. The tests below get -2 for a minor both
  // when the allowance is used up and when the hours are closed.
  int report(const std::string& name) {
    return static_cast<int>(platform::intValue(call("login/setTime", {{"n", name}, {"g", kGameId}})["z"]));
  }
};

TEST_F(AdminClockTest, TheClockMovesByAnOffsetOrToATimeAndBack) {
  Value state = admin("GET", "clock");
  EXPECT_EQ(state["now"], kNoon);
  EXPECT_EQ(state["at"], "2026-03-10T12:00:00+08:00");
  EXPECT_EQ(state["offset_seconds"], 0);

  state = setClock({{"offset_seconds", 3600}});
  // The offset changes "now" alone; "real_now" stays where it was, so the operator can see both.
  EXPECT_EQ(state["now"], kNoon + 3600);
  EXPECT_EQ(state["real_now"], kNoon);
  advance(60);  // real time runs on under the offset
  EXPECT_EQ(admin("GET", "clock")["at"], "2026-03-10T13:01:00+08:00");

  // The first four entries are one instant written in different ways: 21:30 at +08:00 is 13:30 UTC
  // and 08:30 at -05:00. The last one is a real leap day and also moves the clock into the past.
  struct Case {
    const char* at;
    std::int64_t now;
  } times[] = {
      {"2027-01-03T21:30:00+08:00", 1798983000},
      {"2027-01-03T13:30:00Z", 1798983000},
      {"2027-01-03T08:30:00-05:00", 1798983000},
      {"2027-01-03 21:30", 1798983000},  // the operator's zone
      {"2024-02-29T00:00:00+00:00", 1709164800},
  };
  for (const Case& c : times) {
    state = setClock({{"at", c.at}});
    EXPECT_EQ(state["now"], c.now) << c.at << " " << state.dump();
  }
  // A zero offset returns to real time, which is kNoon plus the 60 seconds advanced above. Nothing
  // is left of the moves by "at".
  EXPECT_EQ(setClock({{"offset_seconds", 0}})["now"], kNoon + 60);
}

TEST_F(AdminClockTest, BadMovesAreRefusedAndTheClockStays) {
  // Starts from an offset other than zero, so a refused move that reset the clock would be noticed
  // at the end.
  setClock({{"offset_seconds", 120}});
  // A move needs exactly one of the two fields, with the right type. Refused are text or fractions
  // as an offset, a number as a time, 29 February in 2027 (not a leap year), hour 24, a zone
  // without minutes, a trailing blank, and values too far ahead.
  Value refused[] = {
      Value::object(),
      {{"offset_seconds", 1}, {"at", "2027-01-03T21:30:00+08:00"}},
      {{"offset_seconds", "3600"}},
      {{"offset_seconds", 1.5}},
      {{"offset_seconds", 9000000000000}},
      {{"at", 1798983000}},
      {{"at", "tomorrow"}},
      {{"at", "2027-02-29T10:00:00+08:00"}},
      {{"at", "2027-01-03T24:00:00+08:00"}},
      {{"at", "2027-01-03T21:30:00+08"}},
      {{"at", "2027-01-03T21:30:00+08:00 "}},
      {{"at", "9999-12-31T23:59:59Z"}},
  };
  for (const Value& body : refused) {
    int status = 0;
    Value reply = setClock(body, &status);
    EXPECT_EQ(status, 400) << body.dump();
    EXPECT_EQ(reply["ok"], false) << body.dump();
  }
  EXPECT_EQ(admin("GET", "clock")["offset_seconds"], 120);
}

TEST_F(AdminClockTest, SmsCodesAgeOnTheOperatorsClock) {
  const std::string phone = "13711112222";
  call("login/yzm", {{"z", kAppId}, {"b", phone}, {"c", 4}});
  std::string code = smsCode(phone);
  // Real time stands still; 601 seconds on the operator's clock are enough to make the code too
  // old.
  setClock({{"offset_seconds", 601}});
  Value reply = call("login/phoneRegister", {{"z", phone}, {"i", code}, {"b", "secret12"}, {"c", "3"},
                                             {"d", kGameId}, {"e", kDevice}, {"f", kChannel},
                                             {"x", kAppId}, {"h", "17"}});
  EXPECT_EQ(platform::intValue(reply["z"]), 0);
  // Wrong and expired codes share this text. The code sent is the right one, so its age is what
  // was refused.
  EXPECT_EQ(reply["d"], "验证码错误或已过期");
}

TEST_F(AdminClockTest, TheNextDayGivesAMinorTheAllowanceBack) {
  // The allowance is so small that the first report after the login already exceeds it, which
  // gives the -2 below.
  admin("POST", std::string("accounts/") + kMinor, {{"daily_allowance", 120}});
  ASSERT_EQ(platform::intValue(login(kMinor, kMinorPassword)["z"]), 1);
  ASSERT_EQ(report(kMinor), -2);
  // The step is a full 86400 seconds, so it is noon again on the next day and not midnight.
  EXPECT_EQ(admin("POST", "clock/next-day")["now"], kNoon + 86400);
  EXPECT_EQ(admin("GET", std::string("accounts/") + kMinor)["account"]["played_today"], 0);
  EXPECT_EQ(platform::intValue(login(kMinor, kMinorPassword)["z"]), 1);
}

TEST_F(AdminClockTest, IntoTheClosedHoursMovesToWhereTheMinorsHoursEnd) {
  int status = 0;
  admin("POST", "clock/closed-hours", {{"game_id", kGameId}}, &status);
  // A known game without hours is a bad request, while an unknown game below is not found.
  EXPECT_EQ(status, 400);  // the demo game sets no hours
  admin("POST", "clock/closed-hours", {{"game_id", "9999"}}, &status);
  EXPECT_EQ(status, 404);

  ASSERT_TRUE(admin("POST", std::string("games/") + kGameId, {{"minor_hours_from", 8}, {"minor_hours_to", 22}})["ok"]);
  ASSERT_EQ(platform::intValue(login(kMinor, kMinorPassword)["z"]), 1);
  // Noon lies within 8 to 22, so the clock goes ten hours forward to the closing on the same day.
  EXPECT_EQ(admin("POST", "clock/closed-hours", {{"game_id", kGameId}})["at"], "2026-03-10T22:00:00+08:00");
  // The closing hour itself is already closed: at exactly 22:00 the minor is sent off.
  EXPECT_EQ(report(kMinor), -2);
  // At 22:00 already, the next closing is a day later.
  EXPECT_EQ(admin("POST", "clock/closed-hours", {{"game_id", kGameId}})["at"], "2026-03-11T22:00:00+08:00");
}

TEST_F(AdminClockTest, OneAccountByName) {
  Value adult = admin("GET", std::string("accounts/") + kAdult);
  EXPECT_EQ(adult["account"]["username"], kAdult);
  EXPECT_EQ(adult["account"]["minor"], false);
  EXPECT_EQ(adult["account"]["phone"], "13800138000");
  // The hash must not appear in this answer, although the state export does contain it.
  EXPECT_FALSE(adult["account"].contains("password_hash"));
  int status = 0;
  EXPECT_EQ(admin("GET", "accounts/nobody_here", Value::object(), &status)["ok"], false);
  EXPECT_EQ(status, 404);
}

}  // namespace
}  // namespace keltar::devserver::testing
