/*
 * Checks how the reply models pick their fields out of a decoded JSON dictionary, without any
 * network. Each model is built by its own responseWithDic, and the same short key can mean
 * different things: "b" is the user name in LoginResult and RegisterResult but the message in
 * rzResult, LoginOut and NotifyServer. Texts are optional strings, numbers are kept as text, and
 * values of other types leave a field absent. The exceptions are frz, which becomes a boolean, and
 * the notice's status, which falls back to "0".
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "sdk/net/GetNotice.h"
#include "sdk/net/LoginOutResponse.h"
#include "sdk/net/LoginResult.h"
#include "sdk/net/NotifyServer.h"
#include "sdk/net/RegisterResult.h"
#include "sdk/net/VQBaseResponse.h"
#include "sdk/net/rzResult.h"

namespace keltar {
namespace {

using platform::Value;
using Text = std::optional<std::string>;

// Bad JSON in a test fails with its text and yields a null value, so the test goes on without
// reading an empty optional.
Value json(const char* text) {
  std::optional<Value> parsed = platform::parseJson(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(Value());
}

TEST(ReplyModels, LoginResultMapsEveryKeyAndKeepsNumbersAsText) {
  // Numbers must keep their plain form: 1700000000 stays ten digits and 6.5 keeps its fraction.
  auto r = LoginResult::responseWithDic(json(R"({
    "z": 1, "x": "ok", "b": "player01", "c": "pw", "d": "sig", "e": 1700000000,
    "rz": 1, "ic": 0, "sid": "s-9", "isck": 2, "frz": "1", "nrz": "3", "lmit": 6.5})"));
  EXPECT_EQ(r->code(), Text("1"));
  EXPECT_EQ(r->mesage(), Text("ok"));
  EXPECT_EQ(r->userName(), Text("player01"));
  EXPECT_EQ(r->urserPwd(), Text("pw"));
  EXPECT_EQ(r->sign(), Text("sig"));
  EXPECT_EQ(r->sinceTime(), Text("1700000000"));
  EXPECT_EQ(r->rz(), Text("1"));
  // A zero is a value: it gives the text "0" and not an absent field.
  EXPECT_EQ(r->isCancel(), Text("0"));
  EXPECT_EQ(r->sid(), Text("s-9"));
  EXPECT_EQ(r->isck(), Text("2"));
  EXPECT_TRUE(r->isMustRZ());
  EXPECT_EQ(r->rzStatus(), Text("3"));
  EXPECT_EQ(r->lmitTime(), Text("6.5"));
}

TEST(ReplyModels, LoginResultFieldsCanBeUpdatedLater) {
  // Starts from "a" and false so that the first two setters make a visible change. There is no nrz
  // entry, so the status is absent before and after its setter.
  auto r = LoginResult::responseWithDic(json(R"({"lmit": "a", "frz": 0})"));
  r->setLmitTime("b");
  r->setIsMustRZ(true);
  r->setRzStatus(std::nullopt);
  EXPECT_EQ(r->lmitTime(), Text("b"));
  EXPECT_TRUE(r->isMustRZ());
  EXPECT_EQ(r->rzStatus(), std::nullopt);
}

TEST(ReplyModels, FrzFollowsTheBooleanRuleInBothModels) {
  // A text counts by its first meaningful character after leading spaces, a sign and zeros: " 01"
  // reaches the 1 and is true, "000" runs out and is false, and "  x1" stops at the x. A number is
  // true unless it is zero, so 0.5 is not cut down to 0. Arrays and objects are false even when
  // they have content.
  const struct {
    const char* frz;  // JSON of the "frz" entry; nullptr: no entry
    bool expected;
  } cases[] = {
      {R"("1")", true},  {R"("true")", true}, {R"("YES")", true},  {R"(" 01")", true},
      {R"("-7")", true}, {"1", true},         {"0.5", true},       {"true", true},
      {R"("0")", false}, {R"("")", false},    {R"("no")", false},  {nullptr, false},
      {"0", false},      {"null", false},     {"[1]", false},      {R"({"a":1})", false},
      {R"("000")", false}, {R"("  x1")", false},
  };
  for (const auto& c : cases) {
    // The entry is pasted in as raw JSON, so a row with inner quotes tests a text and one without
    // tests a number, literal or container.
    const std::string body = c.frz ? std::string(R"({"frz": )") + c.frz + "}" : "{}";
    SCOPED_TRACE(body);
    EXPECT_EQ(LoginResult::responseWithDic(json(body.c_str()))->isMustRZ(), c.expected);
    EXPECT_EQ(rzResult::responseWithDic(json(body.c_str()))->isMustRZ(), c.expected);
  }
}

TEST(ReplyModels, RegisterResultMapsItsKeysAndNeverFillsSignOrSinceTime) {
  auto r = RegisterResult::responseWithDic(
      json(R"({"z": "1", "b": "new01", "c": 123456, "d": "注册成功", "e": "1700000000", "sign": "x"})"));
  EXPECT_EQ(r->code(), Text("1"));
  EXPECT_EQ(r->userName(), Text("new01"));
  EXPECT_EQ(r->userPwd(), Text("123456"));
  EXPECT_EQ(r->mesage(), Text("注册成功"));
  // The reply holds both "sign" and "e", the latter being the time key in LoginResult, yet this
  // model reads neither.
  EXPECT_EQ(r->sign(), std::nullopt);
  EXPECT_EQ(r->sinceTime(), std::nullopt);
}

TEST(ReplyModels, RzResultLoginOutAndNotifyServerMapTheirKeys) {
  // One reply feeds three models. "b" and "x" hold different messages, so a model reading the
  // wrong one would be noticed.
  const Value reply = json(R"({"z": -2, "b": "msg-b", "c": "http://h/x", "x": "msg-x",
                               "frz": "Y", "nrz": 1, "lmit": "30"})");
  auto rz = rzResult::responseWithDic(reply);
  EXPECT_EQ(rz->code(), Text("-2"));
  EXPECT_EQ(rz->mesage(), Text("msg-b"));
  EXPECT_TRUE(rz->isMustRZ());
  EXPECT_EQ(rz->rzStatus(), Text("1"));
  EXPECT_EQ(rz->lmitTime(), Text("30"));

  auto out = LoginOut::responseWithDic(reply);
  EXPECT_EQ(out->code(), Text("-2"));
  EXPECT_EQ(out->mesage(), Text("msg-b"));

  auto notify = NotifyServer::responseWithDic(reply);
  EXPECT_EQ(notify->code(), Text("-2"));
  EXPECT_EQ(notify->messge(), Text("msg-b"));
  EXPECT_EQ(notify->url(), Text("http://h/x"));
  // NotifyServer has two similarly named accessors: messge() is filled from "b", while mesage()
  // stays absent.
  EXPECT_EQ(notify->mesage(), std::nullopt);
}

TEST(ReplyModels, BaseResponseIgnoresTheDictionary) {
  // The dictionary offers the code and message keys used by the other models, and the base class
  // still reads none of them; its message has to be set by hand.
  auto r = VQBaseResponse::responseWithDic(
      json(R"({"z": 1, "x": "a", "b": "b", "code": 1, "msg": "m"})"));
  EXPECT_EQ(r->code(), std::nullopt);
  EXPECT_EQ(r->mesage(), std::nullopt);
  r->setMesage("无法连接服务器");
  EXPECT_EQ(r->mesage(), Text("无法连接服务器"));
}

TEST(ReplyModels, NoticeReadsItsFieldsUnderData) {
  // The three fields are read only from an object under "data". The same names at the top level,
  // or inside an array under "data", are ignored. A missing or unusable status becomes "0", while
  // content and id stay absent.
  const struct {
    const char* reply;
    Text content;
    Text status;
    Text noticeId;
  } cases[] = {
      {R"({"code": 1, "msg": "m", "data": {"content": "公告", "status": 1, "id": 42}})", "公告", "1", "42"},
      {R"({"data": {"content": "c", "status": "2", "id": "n7"}})", "c", "2", "n7"},
      {R"({"data": {"content": "c"}})", "c", "0", std::nullopt},
      {R"({"code": 1})", std::nullopt, "0", std::nullopt},
      {R"({"data": "text"})", std::nullopt, "0", std::nullopt},
      {R"({"data": [{"status": 1}]})", std::nullopt, "0", std::nullopt},
      {R"({"data": {"status": [1], "content": {"a": 1}, "id": null}})", std::nullopt, "0", std::nullopt},
      {R"({"status": 1, "content": "top level", "id": 1})", std::nullopt, "0", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    auto n = GetNotice::responseWithDic(json(c.reply));
    EXPECT_EQ(n->content(), c.content);
    EXPECT_EQ(n->status(), c.status);
    EXPECT_EQ(n->noticeId(), c.noticeId);
  }
  // Code and message do come from the top level, under "code" and "msg" and not the one-letter
  // keys of the other models.
  auto n = GetNotice::responseWithDic(json(R"({"code": 1, "msg": "m"})"));
  EXPECT_EQ(n->code(), Text("1"));
  EXPECT_EQ(n->mesage(), Text("m"));
}

// Arrays, objects and null where a text is expected, and replies that are not dictionaries,
// leave every field absent and every boolean false.
TEST(ReplyModels, WrongJsonTypesGiveAbsentFields) {
  // The first reply has the known keys with unusable types. The other two are arrays, one around a
  // good dictionary and one starting with a key's name, and the models must not search inside
  // them.
  const char* replies[] = {
      R"({"z": [1], "x": {"a": 1}, "b": null, "c": [], "d": {}, "e": [""], "rz": null, "ic": [],
          "sid": {}, "isck": null, "frz": [1], "nrz": {}, "lmit": null, "code": [], "msg": {},
          "data": null})",
      R"([{"z": 1, "b": "name", "frz": 1}])",
      R"(["z", 1])",
  };
  for (const char* text : replies) {
    SCOPED_TRACE(text);
    const Value reply = json(text);
    auto login = LoginResult::responseWithDic(reply);
    // Taking these addresses needs accessors that return references to the fields; returning by
    // value would not compile.
    for (const Text* field : {&login->code(), &login->mesage(), &login->userName(), &login->urserPwd(),
                              &login->sign(), &login->sinceTime(), &login->rz(), &login->isCancel(),
                              &login->sid(), &login->isck(), &login->rzStatus(), &login->lmitTime()}) {
      EXPECT_EQ(*field, std::nullopt);
    }
    EXPECT_FALSE(login->isMustRZ());
    auto reg = RegisterResult::responseWithDic(reply);
    EXPECT_EQ(reg->userName(), std::nullopt);
    EXPECT_EQ(reg->userPwd(), std::nullopt);
    EXPECT_EQ(reg->mesage(), std::nullopt);
    auto rz = rzResult::responseWithDic(reply);
    EXPECT_FALSE(rz->isMustRZ());
    EXPECT_EQ(rz->rzStatus(), std::nullopt);
    EXPECT_EQ(rz->code(), std::nullopt);
    auto notice = GetNotice::responseWithDic(reply);
    EXPECT_EQ(notice->content(), std::nullopt);
    // The default status holds for unusable replies too, so callers can compare it without a check
    // for absence.
    EXPECT_EQ(notice->status(), Text("0"));
    EXPECT_EQ(notice->code(), std::nullopt);
    EXPECT_EQ(notice->mesage(), std::nullopt);
    auto notify = NotifyServer::responseWithDic(reply);
    EXPECT_EQ(notify->messge(), std::nullopt);
    EXPECT_EQ(notify->url(), std::nullopt);
    EXPECT_EQ(LoginOut::responseWithDic(reply)->code(), std::nullopt);
  }
  // These values are built directly because JSON text has no form for binary data. The text "z"
  // equals a key's name but must not be taken for an entry.
  for (const Value& scalar : {Value(), Value("z"), Value(1), Value(true), Value::binary({1, 2})}) {
    EXPECT_EQ(LoginResult::responseWithDic(scalar)->userName(), std::nullopt);
    EXPECT_EQ(GetNotice::responseWithDic(scalar)->status(), Text("0"));
  }
}

}  // namespace
}  // namespace keltar
