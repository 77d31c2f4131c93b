// One-key names, registration, login with password or credential, phone registration with its
// SMS code, and the logout report.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "sdk/protocol/Signing.h"
#include "server/Account.h"
#include "server/Database.h"
#include "server/Secrets.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Adds nothing to the fixture but a name for the group. The tests send requests through its
// helpers and open the database themselves only to plant a credential.
class AccountEndpointsTest : public ServerFixture {};

// A field without a text value reads as "<absent>", which keeps it apart from one that is present
// but empty, such as "lmit" in the login reply.
std::string text(const Value& reply, const char* key) { return platform::textValue(reply[key]).value_or("<absent>"); }
// Reads the result code, under "z" unless another key is given; in these tests 1 stands for
// success and 0 for refusal.
std::int64_t status(const Value& reply, const char* key = "z") { return platform::intValue(reply[key]); }

TEST_F(AccountEndpointsTest, OneKeyProposalIsAFreeNameThatRegisters) {
  Value proposal = call("login/oneRegister", {{"z", kAppId}});
  ASSERT_EQ(status(proposal), 1);
  std::string name = text(proposal, "b");
  // The min keeps the start within the string when the name has fewer than 2 characters. The digit
  // test then passes on an empty range, and the size check in the next statement fails the name.
  bool digits = std::all_of(name.begin() + std::min<std::size_t>(2, name.size()), name.end(),
                            [](unsigned char c) { return std::isdigit(c) != 0; });
  EXPECT_TRUE(name.size() == 10 && name.rfind("kt", 0) == 0 && digits) << name;
  EXPECT_EQ(status(registerAccount(name, "secret12")), 1);
}

TEST_F(AccountEndpointsTest, RegistrationHandsOutACredentialThatLogsIn) {
  Value registered = registerAccount("player_one", "secret12");
  ASSERT_EQ(status(registered), 1) << registered.dump();
  EXPECT_EQ(text(registered, "b"), "player_one");
  std::string credential = text(registered, "c");
  EXPECT_NE(credential, "secret12");
  // Short enough for the password field it is shown in after a relaunch.
  EXPECT_EQ(credential.size(), 16u);
  EXPECT_TRUE(std::all_of(credential.begin(), credential.end(),
                          [](unsigned char c) { return std::isalnum(c) != 0; }))
      << credential;

  // The credential is sent in the password's place through the same call, so the endpoint has to
  // accept either.
  Value byCredential = login("player_one", credential);
  EXPECT_EQ(status(byCredential), 1) << byCredential.dump();
  Value byPassword = login("player_one", "secret12");
  EXPECT_EQ(status(byPassword), 1) << byPassword.dump();
}

// Devices keep the credentials of earlier versions ("kc_" and 48 hex digits); they still log in,
// and only their hash is in the database.
TEST_F(AccountEndpointsTest, ACredentialOfAnEarlierVersionStillLogsIn) {
  const std::string old = "kc_" + std::string(48, 'a');
  {
    // The scope ends the test's own Database and Query before the login request is sent.
    Database db(database);
    Query account(db, "SELECT id FROM accounts WHERE username = ?", {std::string(kAdult)});
    ASSERT_TRUE(account.next());
    db.run("INSERT INTO credentials (token_hash, account_id, device, created_at) VALUES (?, ?, ?, ?)",
           {sha256Hex(old), account.integer(0), std::string(kDevice), kNoon});
  }
  Value reply = login(kAdult, old);
  EXPECT_EQ(status(reply), 1) << reply.dump();
  // A login with the long form, 51 characters with its prefix, hands out a credential of the short
  // form.
  EXPECT_EQ(text(reply, "c").size(), 16u);
  // Same prefix and length but another hash: the form alone does not log in.
  EXPECT_EQ(status(login(kAdult, "kc_" + std::string(48, 'b'))), 0);
}

TEST_F(AccountEndpointsTest, LoginReplyCarriesTheSessionSignAndRealNameRules) {
  Value reply = login(kAdult, kAdultPassword);
  ASSERT_EQ(status(reply), 1) << reply.dump();
  EXPECT_EQ(text(reply, "b"), kAdult);
  // The login time equals kNoon exactly, so the server reads the fixture's clock and not the time
  // of day.
  EXPECT_EQ(text(reply, "e"), std::to_string(kNoon));
  // Rebuilds the sign from its parts with the seeded app key. It is the same text that
  // isSignWithUserName hashes, so the time in it must be the one the reply carries.
  EXPECT_EQ(text(reply, "d"), md5String(std::string("username=") + kAdult + "&appkey=" + seedAppKey() +
                                        "&logintime=" + std::to_string(kNoon)));
  EXPECT_EQ(text(reply, "sid").size(), 32u);
  EXPECT_EQ(text(reply, "rz"), "0");  // verified already
  EXPECT_EQ(text(reply, "nrz"), "1");
  EXPECT_EQ(text(reply, "isck"), "1");
  EXPECT_EQ(text(reply, "lmit"), "");
  EXPECT_EQ(text(reply, "ic"), "1");
  EXPECT_TRUE(reply.contains("frz"));
  EXPECT_TRUE(reply.contains("x"));

  // The demo game asks unverified players for their real name and lets them skip it.
  registerAccount("fresh_player", "secret12");
  Value fresh = login("fresh_player", "secret12");
  EXPECT_EQ(text(fresh, "rz"), "1");
  EXPECT_EQ(text(fresh, "frz"), "0");
  EXPECT_EQ(text(fresh, "nrz"), "0");
}

TEST_F(AccountEndpointsTest, RegistrationRefusals) {
  ASSERT_EQ(status(registerAccount("taken_name", "secret12")), 1);
  // Each row breaks one rule and keeps the other values acceptable, so the refusal can be traced
  // to that rule. The Chinese name, for instance, has 8 characters, so it is not refused for being
  // too short like "abc12" with its 5.
  struct Case {
    const char* name;
    const char* password;
    const char* game;
    const char* app;
  } cases[] = {
      {"taken_name", "secret12", kGameId, kAppId},  // taken
      {"TAKEN_NAME", "secret12", kGameId, kAppId},  // taken, in another case
      {"abc12", "secret12", kGameId, kAppId},       // too short
      {"玩家玩家玩家玩家", "secret12", kGameId, kAppId},  // not ASCII
      {"good_name1", "12345", kGameId, kAppId},     // password too short
      {"good_name2", "secret12", "9999", kAppId},   // unknown game
      {"good_name3", "secret12", kGameId, "2"},     // app of another game
  };
  for (const Case& c : cases) {
    Value reply = call("login/register", {{"z", c.name}, {"b", c.password}, {"c", "3"}, {"d", c.game},
                                          {"e", kDevice}, {"f", kChannel}, {"x", c.app}, {"h", "17"}});
    EXPECT_EQ(status(reply), 0) << c.name;
    EXPECT_FALSE(text(reply, "d").empty()) << c.name;
  }
}

TEST_F(AccountEndpointsTest, LoginRefusals) {
  Value first = login(kAdult, kAdultPassword);
  std::string oldCredential = text(first, "c");
  ASSERT_EQ(status(login(kAdult, oldCredential)), 1);  // replaces the device's credential
  // The fields are strings and not pointers because text() returns a temporary; a pointer into it
  // would dangle once the table is built.
  struct Case {
    std::string name, password;
  } cases[] = {
      {kAdult, "wrong-password"},
      {kAdult, ""},
      {"nobody_here", kAdultPassword},
      {kAdult, oldCredential},  // replaced by the login above
      {kMinor, text(first, "c")},  // another account's credential
  };
  for (const Case& c : cases) {
    Value reply = login(c.name, c.password);
    EXPECT_EQ(status(reply), 0) << c.name << " / " << c.password;
    // A wrong password, an unknown name and a replaced credential get the same message, so the
    // reply does not tell which part was wrong.
    EXPECT_EQ(text(reply, "x"), "账号或密码错误");
  }
  // Name and password are right here, so the refusal comes from the one changed parameter; "9999"
  // is also the unknown game in the registration refusals.
  Value params = loginParams(kAdult, kAdultPassword);
  params["d"] = "9999";
  EXPECT_EQ(status(call("login/dologin", params)), 0);
}

TEST_F(AccountEndpointsTest, AnEarlierLongCredentialStillLogsInAndIsReplacedByAShortOne) {
  const std::string old = "kc_" + std::string(48, 'a');
  // The server is stopped while the row is planted and starts again after the block has ended the
  // test's own Database, so the two do not work on the file at the same time.
  stopServer();
  {
    Database db(database);
    std::optional<Account> adult = Account::find(db, kAdult);
    ASSERT_TRUE(adult);
    db.run("INSERT INTO credentials (token_hash, account_id, device, created_at) VALUES (?, ?, ?, ?)",
           {sha256Hex(old), adult->id, std::string(kDevice), kNoon});
  }
  startServer();
  Value reply = login(kAdult, old);
  ASSERT_EQ(status(reply), 1) << reply.dump();
  EXPECT_EQ(text(reply, "c").size(), 16u);
  EXPECT_EQ(status(login(kAdult, old)), 0);  // the device's credential is the new one now
  EXPECT_EQ(status(login(kAdult, "kc_" + std::string(48, 'b'))), 0);
}

TEST_F(AccountEndpointsTest, EachDeviceKeepsItsOwnCredential) {
  Value here = login(kAdult, kAdultPassword);
  Value params = loginParams(kAdult, kAdultPassword);
  params["e"] = "OTHER-DEVICE";
  Value there = call("login/dologin", params);
  EXPECT_NE(text(here, "c"), text(there, "c"));
  // The other device logged in after this credential was handed out. If the server kept one
  // credential for the whole account, that login would have replaced it and this one would fail.
  EXPECT_EQ(status(login(kAdult, text(here, "c"))), 1);
}

TEST_F(AccountEndpointsTest, PhoneRegistrationWithTheCodeSent) {
  const std::string phone = "13712345678";
  Value sent = call("login/yzm", {{"z", kAppId}, {"b", phone}, {"c", 4}});
  ASSERT_EQ(status(sent), 1);
  EXPECT_EQ(text(sent, "d"), "验证码已发送");
  std::string code = smsCode(phone);
  ASSERT_EQ(code.size(), 6u);

  auto registerPhone = [&](const std::string& number, const std::string& withCode) {
    return call("login/phoneRegister", {{"z", number}, {"i", withCode}, {"b", "secret12"}, {"c", "3"},
                                        {"d", kGameId}, {"e", kDevice}, {"f", kChannel}, {"x", kAppId},
                                        {"h", "17"}});
  };
  // Picks a code that is sure to differ from the one sent: "000000", or "111111" if "000000" was
  // sent. It has the same length, so it is refused for its value and not its form.
  std::string wrong = code == "000000" ? "111111" : "000000";
  // The wrong code is tried first, so the success that follows also shows that one failed attempt
  // does not use up the code sent.
  EXPECT_EQ(status(registerPhone(phone, wrong)), 0);
  Value registered = registerPhone(phone, code);
  ASSERT_EQ(status(registered), 1) << registered.dump();
  EXPECT_EQ(text(registered, "b"), phone);
  // The phone number has become the user name, so it logs in with its credential like other names
  // do.
  EXPECT_EQ(status(login(phone, text(registered, "c"))), 1);

  EXPECT_EQ(status(call("login/yzm", {{"z", kAppId}, {"b", phone}, {"c", 4}})), 0);  // registered now
  EXPECT_EQ(status(call("login/yzm", {{"z", kAppId}, {"b", "1234"}, {"c", 4}})), 0);
}

TEST_F(AccountEndpointsTest, SmsCodeExpires) {
  const std::string phone = "13711112222";
  call("login/yzm", {{"z", kAppId}, {"b", phone}, {"c", 4}});
  std::string code = smsCode(phone);
  // The clock moves between sending the code and using it. The code itself is the right one, so
  // its age alone makes the server refuse it.
  advance(601);
  Value reply = call("login/phoneRegister", {{"z", phone}, {"i", code}, {"b", "secret12"}, {"c", "3"},
                                             {"d", kGameId}, {"e", kDevice}, {"f", kChannel},
                                             {"x", kAppId}, {"h", "17"}});
  EXPECT_EQ(status(reply), 0);
  EXPECT_EQ(text(reply, "d"), "验证码错误或已过期");
}

TEST_F(AccountEndpointsTest, LogoutEndsTheDevicesSession) {
  login(kAdult, kAdultPassword);
  Value report = {{"n", kAdult}, {"g", kGameId}};
  // The report must succeed before the logout; otherwise its refusal at the end could have another
  // cause than the ended session.
  ASSERT_EQ(status(call("login/setTime", report)), 1);
  Value logout = call("login/logout", {{"z", kAdult}, {"b", "3"}, {"c", kGameId}, {"e", kChannel},
                                       {"f", kAppId}, {"h", "17"}, {"d", kDevice}});
  EXPECT_EQ(status(logout), 1);
  EXPECT_EQ(text(logout, "b"), "退出成功");
  EXPECT_EQ(status(call("login/setTime", report)), 0);
}

TEST_F(AccountEndpointsTest, NeitherPasswordsNorCredentialsAreStoredInTheClear) {
  Value registered = registerAccount("careful_one", "Pl41nText!");
  std::string credential = text(registered, "c");
  // Stops the server first, so that it does not write to the files while they are read.
  stopServer();
  std::string bytes;
  // Recent rows may still be in the write-ahead log, so that file is searched together with the
  // database. If there is no such file, the stream adds nothing to the bytes.
  for (const char* suffix : {"", "-wal"}) {
    std::ifstream in(database.string() + suffix, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    bytes += content.str();
  }
  // Finding the user name proves that the right data was read; without it the two searches that
  // must find nothing would also pass on empty input.
  EXPECT_NE(bytes.find("careful_one"), std::string::npos);
  EXPECT_EQ(bytes.find("Pl41nText!"), std::string::npos);
  EXPECT_EQ(bytes.find(credential), std::string::npos);
  // The password is present only in the form of an Argon2id hash, which begins with this marker.
  EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
}

}  // namespace
}  // namespace keltar::devserver::testing
