// Real-name verification: identity numbers with their check character and birth date decide
// adult or minor; the game's rules decide whether login asks for it.
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// The tests register an account, log it in and send a name and number to login/idcheck. Its reply
// shows the verdict at once, and a later login shows what was stored for the account.
class RealNameTest : public ServerFixture {
 protected:
  Value verify(const std::string& name, const std::string& realName, const std::string& number) {
    return call("login/idcheck", {{"r", realName}, {"i", name}, {"id", number}, {"g", kGameId}});
  }
  // A fresh account with a live session.
  std::string freshPlayer(const std::string& name) {
    registerAccount(name, "secret12");
    login(name, "secret12");
    return name;
  }
};

TEST_F(RealNameTest, IdentityNumbers) {
  // Digits 7 to 14 are the birth date and the last character is the check. For 110101199003071233
  // the weighted sum of the first 17 digits is 174, and 174 mod 11 is 9, which stands for the
  // check character 3; the same number ending in 4 is therefore refused. X stands for a check
  // value of ten.
  struct Case {
    const char* number;
    int status;
    const char* nrz;  // real-name status on success
  } cases[] = {
      {"110101199003071233", 1, "1"},  // adult
      {"11010120150601234X", 1, "2"},  // minor
      {"11010120150601234x", 1, "2"},  // lower-case check character
      {"11010120080310123X", 1, "1"},  // 18 today (2026-03-10)
      {"110101200803111235", 1, "2"},  // 18 tomorrow
      {"110101199003071234", 0, ""},   // wrong check character
      {"110101199002301236", 0, ""},   // 30 February, valid check character
      {"110101202701011232", 0, ""},   // born in the future
      {"11010119900307123", 0, ""},    // 17 characters
      {"11010119900307123A", 0, ""},
      {"", 0, ""},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // A verified account cannot be verified again, so each case gets its own.
    std::string name = freshPlayer("id_player" + std::to_string(index++));
    Value reply = verify(name, "王小二", c.number);
    EXPECT_EQ(platform::intValue(reply["z"]), c.status) << reply.dump();
    if (c.status == 1) {
      EXPECT_EQ(reply["nrz"], c.nrz);
      EXPECT_EQ(reply["b"], "实名认证成功");
      EXPECT_TRUE(reply.contains("frz"));
      // A minor is told the daily allowance in seconds; for an adult the field is empty.
      EXPECT_EQ(reply["lmit"], std::string(c.nrz) == "2" ? "3600" : "");
    } else {
      EXPECT_EQ(reply["b"], "身份证号码不正确");
    }
  }
}

TEST_F(RealNameTest, RefusalsOtherThanTheNumber) {
  std::string name = freshPlayer("id_refusals");
  EXPECT_EQ(verify(name, "", "110101199003071233")["b"], "请输入正确的姓名");
  // A digit in the name is refused just like an empty name.
  EXPECT_EQ(verify(name, "王2", "110101199003071233")["b"], "请输入正确的姓名");
  EXPECT_EQ(verify("nobody_here", "王小二", "110101199003071233")["b"], "请先登录");
  // Must succeed, because the next line needs an account that is already verified. The second
  // number is valid as well, so the refusal is about the account.
  ASSERT_EQ(platform::intValue(verify(name, "王小二", "110101199003071233")["z"]), 1);
  EXPECT_EQ(verify(name, "王小二", "11010120150601234X")["b"], "该账号已完成实名认证");
}

TEST_F(RealNameTest, VerifiedMinorIsLimitedAtTheNextLogin) {
  std::string name = freshPlayer("young_one");
  // Before verification login asks for it with rz 1. Afterwards rz turns to 0 and the minor's
  // limit appears.
  ASSERT_EQ(login(name, "secret12")["rz"], "1");
  verify(name, "李小明", "11010120150601234X");
  Value reply = login(name, "secret12");
  EXPECT_EQ(reply["rz"], "0");
  EXPECT_EQ(reply["nrz"], "2");
  EXPECT_EQ(reply["lmit"], "3600");
}

TEST_F(RealNameTest, GameRulesDecideWhatLoginAsks) {
  registerAccount("rules_player", "secret12");
  // rz follows whether verification is required and ic whether it may be skipped. frz is 1 just
  // for the case where it is required and cannot be skipped.
  struct Case {
    bool required, skippable;
    const char *rz, *frz, *ic;
  } cases[] = {
      {true, true, "1", "0", "1"},
      {true, false, "1", "1", "0"},
      {false, true, "0", "0", "1"},
  };
  for (const Case& c : cases) {
    admin("POST", std::string("games/") + kGameId,
          {{"realname_required", c.required}, {"realname_skippable", c.skippable}});
    // The account is never verified, so the differences between the replies come from the game's
    // rules alone.
    Value reply = login("rules_player", "secret12");
    EXPECT_EQ(reply["rz"], c.rz);
    EXPECT_EQ(reply["frz"], c.frz);
    EXPECT_EQ(reply["ic"], c.ic);
  }
}

}  // namespace
}  // namespace keltar::devserver::testing
