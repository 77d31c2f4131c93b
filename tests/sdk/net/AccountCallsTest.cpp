// Login, registrations, SMS codes and real-name verification against the operator emulator.
#include "sdk/net/AccountCalls.h"

#include <gtest/gtest.h>

#include "platform/foundation/Value.h"
#include "sdk/core/ShareVale.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar::testing {
namespace {

using platform::Value;

// What a call's callbacks received.
template <class Model>
struct Result {
  // Set as the last step of each callback, so a waiter that sees it finds the other fields filled.
  // It also marks a call as ended when a success brings a null model.
  bool done = false;
  std::shared_ptr<Model> model;
  CallText message;
  CallText code;
};

template <class Model>
std::function<void(std::shared_ptr<Model>)> onSuccess(Result<Model>& r) {
  return [&r](std::shared_ptr<Model> model) {
    r.model = std::move(model);
    r.done = true;
  };
}

template <class Model>
MessageFailure onFailure(Result<Model>& r) {
  return [&r](const CallText& message) {
    r.message = message;
    r.done = true;
  };
}

template <class Model>
CodedFailure onCodedFailure(Result<Model>& r) {
  return [&r](const CallText& message, const CallText& code) {
    r.message = message;
    r.code = code;
    r.done = true;
  };
}

// The helpers turn a callback-style call into a plain function: start it, wait, hand the result
// back by value. The callbacks write to the helper's local result, so the wait has to come before
// the return.
class AccountCallsTest : public EmulatorFixture {
 protected:
  Result<LoginResult> login(const std::string& name, const std::string& password) {
    Result<LoginResult> r;
    LonginWithUsername(name, password, onSuccess(r), onCodedFailure(r));
    EXPECT_TRUE(waitFor([&] { return r.done; }));
    return r;
  }
  Result<RegisterResult> registerName(const std::string& name, const std::string& password) {
    Result<RegisterResult> r;
    registerNewWithUsername(name, password, onSuccess(r), onFailure(r));
    EXPECT_TRUE(waitFor([&] { return r.done; }));
    return r;
  }
  Result<RegisterResult> requestCode(const std::string& phone) {
    Result<RegisterResult> r;
    getAuthCodeWithPhoneNumber(phone, onSuccess(r), onFailure(r));
    EXPECT_TRUE(waitFor([&] { return r.done; }));
    return r;
  }
  Result<RegisterResult> registerPhone(const std::string& phone, const std::string& code) {
    Result<RegisterResult> r;
    registerNewWithPhoneNumber(phone, code, "secret12", onSuccess(r), onFailure(r));
    EXPECT_TRUE(waitFor([&] { return r.done; }));
    return r;
  }
  Result<rzResult> realName(const std::string& name, const std::string& number) {
    Result<rzResult> r;
    postRealNameToServerWithRealName(name, number, onSuccess(r), onFailure(r));
    EXPECT_TRUE(waitFor([&] { return r.done; }));
    return r;
  }
};

TEST_F(AccountCallsTest, LoginOfASeededAccountStoresTheSessionAndLogsNoCredentials) {
  const Result<LoginResult> r = login(kAdult, kAdultPassword);
  ASSERT_TRUE(r.model) << r.message.value_or("-");
  EXPECT_EQ(r.model->userName(), kAdult);
  // Asserted rather than expected, because the value is dereferenced further down.
  ASSERT_TRUE(r.model->urserPwd());
  ASSERT_TRUE(r.model->sinceTime());
  EXPECT_FALSE(r.model->sign().value_or("").empty());
  EXPECT_EQ(r.model->rzStatus(), "1");

  ShareVale& session = ShareVale::sharedInstance();
  EXPECT_EQ(session.loginTime(), r.model->sinceTime());
  const std::optional<Value> accounts = session.getAccountList();
  // The size is read only if the list exists, and the assertion guards the [0] accesses below.
  ASSERT_TRUE(accounts && accounts->size() == 1u);
  EXPECT_EQ((*accounts)[0]["account"], kAdult);
  // The list has to hold the credential from the reply; the comparison is not with the password
  // typed in.
  EXPECT_EQ((*accounts)[0]["password"], *r.model->urserPwd());
  EXPECT_EQ((*accounts)[0]["loginTime"], *r.model->sinceTime());

  int logged = 0;
  for (const std::string& line : env.log().lines()) {
    if (line.rfind("登录 = {", 0) != 0) continue;
    ++logged;
    EXPECT_NE(line.find(kAdult), std::string::npos) << line;
    for (const auto& secret : {r.model->urserPwd(), r.model->sign(), r.model->sid()}) {
      // The secret must be present before it is dereferenced. An empty one would fail the next
      // check too, since an empty text is found at position 0 of any line.
      ASSERT_TRUE(secret);
      EXPECT_EQ(line.find(*secret), std::string::npos) << line;
    }
    // The keys have to be gone as well as the values, so an entry with a masked value would still
    // fail.
    for (const char* key : {"\"c\"", "\"d\"", "\"sid\""}) EXPECT_EQ(line.find(key), std::string::npos) << line;
  }
  // Without this count the loop above would pass on a log that has no login line at all.
  EXPECT_EQ(logged, 1);
}

TEST_F(AccountCallsTest, LoginRefusalsGiveTheServersMessageAndStatus) {
  const Result<LoginResult> wrong = login(kAdult, "wrong-password");
  EXPECT_FALSE(wrong.model);
  EXPECT_EQ(wrong.message, "账号或密码错误");
  EXPECT_EQ(wrong.code, "0");

  ASSERT_TRUE(admin("POST", std::string("games/") + kGameId,
                    {{"min_version", "2.0"}, {"download_url", "https://download.example/new"}})["ok"]);
  // The credentials are right this time, so the refusal comes from the raised minimum version. The
  // message then holds the new download address instead of a sentence, and the code is "-100"
  // instead of "0".
  const Result<LoginResult> old = login(kAdult, kAdultPassword);
  EXPECT_FALSE(old.model);
  EXPECT_EQ(old.message, "https://download.example/new");
  EXPECT_EQ(old.code, "-100");

  // Checked after both refusals: neither may store an account or a login time.
  EXPECT_FALSE(ShareVale::sharedInstance().getAccountList());
  EXPECT_FALSE(ShareVale::sharedInstance().loginTime());
}

TEST_F(AccountCallsTest, ARegisteredAccountLogsInWithItsCredential) {
  const Result<RegisterResult> made = registerName("kt20260310", "secret12");
  ASSERT_TRUE(made.model) << made.message.value_or("-");
  EXPECT_EQ(made.model->userName(), "kt20260310");
  ASSERT_TRUE(made.model->userPwd());
  EXPECT_FALSE(made.model->sign());
  EXPECT_TRUE(made.model->mesage());

  // Logs in with the credential the registration returned, not with the typed "secret12".
  const Result<LoginResult> in = login("kt20260310", *made.model->userPwd());
  ASSERT_TRUE(in.model) << in.message.value_or("-");
  EXPECT_EQ(in.model->rz(), "1");  // the demo game asks new players for their real name

  const Result<RegisterResult> taken = registerName("kt20260310", "secret12");
  EXPECT_FALSE(taken.model);
  // The wording is left open; value_or("") makes an absent message and an empty one fail alike.
  EXPECT_FALSE(taken.message.value_or("").empty());
}

TEST_F(AccountCallsTest, PhoneRegistrationWithTheCodeSent) {
  const std::string phone = "13712345678";
  const Result<RegisterResult> sent = requestCode(phone);
  ASSERT_TRUE(sent.model) << sent.message.value_or("-");
  EXPECT_EQ(sent.model->mesage(), "验证码已发送");
  EXPECT_FALSE(sent.model->userName());
  const std::string code = smsCode(phone);
  ASSERT_EQ(code.size(), 6u);

  // Picks a code that is sure to be wrong: "000000", or "111111" if the code sent happens to be
  // "000000".
  const Result<RegisterResult> wrongCode = registerPhone(phone, code == "000000" ? "111111" : "000000");
  EXPECT_FALSE(wrongCode.model);
  EXPECT_FALSE(wrongCode.message.value_or("").empty());

  // The same code has to work after the wrong attempt, so a failed try must not use it up.
  const Result<RegisterResult> made = registerPhone(phone, code);
  ASSERT_TRUE(made.model) << made.message.value_or("-");
  EXPECT_EQ(made.model->userName(), phone);

  const Result<RegisterResult> again = requestCode(phone);  // registered now
  EXPECT_FALSE(again.model);
  EXPECT_FALSE(again.message.value_or("").empty());
}

TEST_F(AccountCallsTest, PasswordResetCodeCarriesTheFixedMessage) {
  Result<VQBaseResponse> sent;
  getSdkCodeWithNumber(std::string(kAdultPhone), std::string(), std::string("5"), onSuccess(sent), onFailure(sent));
  ASSERT_TRUE(waitFor([&] { return sent.done; }));
  ASSERT_TRUE(sent.model) << sent.message.value_or("-");
  EXPECT_EQ(sent.model->mesage(), "验证码已发送");
  EXPECT_EQ(smsCode(kAdultPhone).size(), 6u);

  // A new result is needed: done is already true in the first one, and the wait would end at once.
  Result<VQBaseResponse> unknown;
  getSdkCodeWithNumber(std::string("13000000000"), std::nullopt, std::string("5"), onSuccess(unknown),
                       onFailure(unknown));
  ASSERT_TRUE(waitFor([&] { return unknown.done; }));
  EXPECT_FALSE(unknown.model);
  EXPECT_FALSE(unknown.message.value_or("").empty());
}

TEST_F(AccountCallsTest, RealNameOfTheLoggedInPlayer) {
  const Result<RegisterResult> made = registerName("young_player", "secret12");
  ASSERT_TRUE(made.model);
  // The real-name request names the player by the session's user name, so a login has to come
  // first.
  ASSERT_TRUE(logIn("young_player", "secret12"));

  // The last digit is a check digit. The weighted sum of the first 17 is 174, which leaves 9
  // modulo 11 and calls for a 3, so a number ending in 4 is refused.
  const Result<rzResult> wrongNumber = realName("王小二", "110101199003071234");
  EXPECT_FALSE(wrongNumber.model);
  EXPECT_EQ(wrongNumber.message, "身份证号码不正确");

  // A valid number: the weighted sum 145 leaves 2 modulo 11, which calls for X. The birth date in
  // it, 2015-06-01, makes the player a minor, hence status "2" and a time limit.
  const Result<rzResult> minor = realName("李小明", "11010120150601234X");
  ASSERT_TRUE(minor.model) << minor.message.value_or("-");
  EXPECT_EQ(minor.model->mesage(), "实名认证成功");
  EXPECT_EQ(minor.model->rzStatus(), "2");
  EXPECT_EQ(minor.model->lmitTime(), "3600");

  // The number used next is valid, so the refusal is about the unknown player and not about the
  // number.
  ShareVale::sharedInstance().setUserName(std::string("nobody_here"));
  EXPECT_EQ(realName("王小二", "110101199003071233").message, "请先登录");
}

}  // namespace
}  // namespace keltar::testing
