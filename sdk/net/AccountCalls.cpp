#include "sdk/net/AccountCalls.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/UiPresenter.h"
#include "sdk/net/FailureCode.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/net/HBXRvkNetTool.h"
#include "sdk/net/RequestFields.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"

namespace keltar {

using platform::Value;
using Reply = std::optional<Value>;

namespace {

constexpr const char* kCannotConnect = "无法连接服务器";
constexpr const char* kNoticeCannotConnect = "无法链接服务器";

std::optional<Value> valueOf(const CallText& text) {
  if (!text) return std::nullopt;
  return Value(*text);
}

// Sets `key` with the absent-as-empty-text rule.
void setField(Value& dict, const CallText& text, std::string_view key) { setObjectForField(dict, valueOf(text), key); }

// Sets `key` only when the text is present.
void assignIfPresent(Value& dict, const CallText& text, const char* key) {
  if (text) dict[key] = *text;
}

// A missing reply or entry reads as refused.
ServerStatus statusOf(const Reply& reply, std::string_view key) {
  return reply ? serverStatus(platform::member(*reply, key)) : ServerStatus::refused;
}

CallText textOf(const Reply& reply, std::string_view key) {
  return reply ? platform::textValue(platform::member(*reply, key)) : std::nullopt;
}

void post(std::string_view path, const Value& parameters, HBXNetSignTool::Success success,
          HBXNetSignTool::Failure failure) {
  HBXNetSignTool::sharedTool().PostWithURLString(std::string(path), parameters, std::move(success),
                                                 std::move(failure));
}

// The session values that login and both registrations carry after the account's own: "c"
// platform code, "d" game, "e" device, "f" channel, "x" app.
void setSessionFields(Value& dict) {
  ShareVale& session = ShareVale::sharedInstance();
  setField(dict, session.phoneType(), "c");
  setField(dict, session.gameID(), "d");
  setField(dict, session.idfaStr(), "e");
  setField(dict, session.chanelid(), "f");
  setField(dict, session.appID(), "x");
}

CallText hostVersion() {
  return platform::textValue(
      platform::member(platform::Bundle::main()->infoDictionary(), "CFBundleShortVersionString"));
}

// The login reply for the diagnostic log, without its credentials: the password "c", and the
// sign "d" and session id "sid", which stand for the logged-in player as much as the password.
void logLoginReply(const Reply& reply) {
  std::string shown = "(null)";
  if (reply) {
    Value copy = *reply;
    if (copy.is_object()) {
      for (const char* key : {"c", "d", "sid"}) copy.erase(key);
    }
    shown = copy.dump(-1, ' ', false, Value::error_handler_t::replace);
  }
  platform::log("登录 = " + shown);
}

void loginSucceeded(const Reply& reply, const std::function<void(std::shared_ptr<LoginResult>)>& success) {
  std::shared_ptr<LoginResult> result = LoginResult::responseWithDic(*reply);
  ShareVale& session = ShareVale::sharedInstance();
  session.setLoginTime(textOf(reply, "e").value_or(""));
  session.saveUserAccount(result->userName(), result->urserPwd());
  if (success) success(std::move(result));
}

// The reply handling both registrations share.
HBXNetSignTool::Success registrationReply(std::function<void(std::shared_ptr<RegisterResult>)> success,
                                          MessageFailure failed) {
  return [success = std::move(success), failed = std::move(failed)](Reply reply) {
    if (statusOf(reply, "z") == ServerStatus::success) {
      if (success) success(RegisterResult::responseWithDic(*reply));
    } else if (failed) {
      failed(textOf(reply, "d"));
    }
  };
}

HBXNetSignTool::Failure fixedFailure(MessageFailure failed, const char* message) {
  return [failed = std::move(failed), message](const platform::HttpError&) {
    if (failed) failed(std::string(message));
  };
}

}  // namespace

void LonginWithUsername(const CallText& name, const CallText& password,
                        std::function<void(std::shared_ptr<LoginResult>)> success, CodedFailure failed) {
  Value dict = Value::object();
  setField(dict, name, "z");
  setField(dict, password, "b");
  setSessionFields(dict);
  assignIfPresent(dict, hostVersion(), "vs");
  post(
      EndpointTable::login, dict,
      [success = std::move(success), failed](Reply reply) {
        logLoginReply(reply);
        const ServerStatus status = statusOf(reply, "z");
        if (status == ServerStatus::success) {
          loginSucceeded(reply, success);
        } else if (failed) {
          failed(textOf(reply, status == ServerStatus::updateRequired ? "qdurl" : "x"), textOf(reply, "z"));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(std::string(kCannotConnect), codeText(FailureCode::serverUnreachable));
      });
}

void registerNewWithUsername(const CallText& name, const CallText& password,
                             std::function<void(std::shared_ptr<RegisterResult>)> success, MessageFailure failed) {
  Value dict = Value::object();
  setField(dict, name, "z");
  setField(dict, password, "b");
  setSessionFields(dict);
  setField(dict, ShareVale::sharedInstance().version(), "h");
  post(EndpointTable::accountRegister, dict, registrationReply(std::move(success), failed),
       fixedFailure(failed, kCannotConnect));
}

void getAuthCodeWithPhoneNumber(const CallText& phoneNumber,
                                std::function<void(std::shared_ptr<RegisterResult>)> success,
                                MessageFailure failed) {
  Value dict = Value::object();
  setField(dict, ShareVale::sharedInstance().appID(), "z");
  setField(dict, phoneNumber, "b");
  setObjectForField(dict, Value(4), "c");
  post(
      EndpointTable::registerCode, dict,
      [success = std::move(success), failed](Reply reply) {
        if (statusOf(reply, "z") == ServerStatus::success) {
          auto result = std::make_shared<RegisterResult>();
          result->setMesage(textOf(reply, "d"));
          if (success) success(std::move(result));
        } else if (failed) {
          failed(textOf(reply, "d"));
        }
      },
      fixedFailure(failed, kCannotConnect));
}

void registerNewWithPhoneNumber(const CallText& phoneNumber, const CallText& authCode, const CallText& password,
                                std::function<void(std::shared_ptr<RegisterResult>)> success,
                                MessageFailure failed) {
  Value dict = Value::object();
  setField(dict, phoneNumber, "z");
  setField(dict, authCode, "i");
  setField(dict, password, "b");
  setSessionFields(dict);
  setField(dict, ShareVale::sharedInstance().version(), "h");
  post(EndpointTable::phoneRegister, dict, registrationReply(std::move(success), failed),
       fixedFailure(failed, kCannotConnect));
}

void getSdkCodeWithNumber(const CallText& phoneNumber, const CallText& name, const CallText& type,
                          std::function<void(std::shared_ptr<VQBaseResponse>)> success, MessageFailure failed) {
  Value params = Value::object();
  assignIfPresent(params, phoneNumber, "sj");
  assignIfPresent(params, name, "username");
  assignIfPresent(params, type, "type");
  HBXRvkNetTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::passwordResetCode), params,
      [success = std::move(success), failed](Value reply) {
        if (serverStatus(platform::member(reply, "a")) == ServerStatus::success) {
          auto result = std::make_shared<VQBaseResponse>();
          result->setMesage(std::string("验证码已发送"));
          if (success) success(std::move(result));
        } else if (failed) {
          failed(platform::textValue(platform::member(reply, "b")));
        }
      },
      fixedFailure(failed, "服务器错误"));
}

void postRealNameToServerWithRealName(const CallText& realName, const CallText& userNumber,
                                      std::function<void(std::shared_ptr<rzResult>)> success,
                                      MessageFailure failed) {
  ShareVale& session = ShareVale::sharedInstance();
  Value dict = Value::object();
  setField(dict, realName, "r");
  setField(dict, session.userName(), "i");
  setField(dict, userNumber, "id");
  assignIfPresent(dict, session.gameID(), "g");
  post(
      EndpointTable::idCheck, dict,
      [success = std::move(success), failed](Reply reply) {
        if (statusOf(reply, "z") == ServerStatus::success) {
          if (success) success(rzResult::responseWithDic(*reply));
        } else if (failed) {
          failed(textOf(reply, "b"));
        }
      },
      fixedFailure(failed, kCannotConnect));
}

void GetNoticeWithSuccess(std::function<void(std::shared_ptr<GetNotice>)> success, CodedFailure failed) {
  ShareVale& session = ShareVale::sharedInstance();
  Value dict = Value::object();
  setField(dict, session.userName(), "z");
  setField(dict, session.chanelid(), "b");
  setField(dict, session.gameID(), "c");
  post(
      EndpointTable::notice, dict,
      [success = std::move(success), failed](Reply reply) {
        if (statusOf(reply, "code") == ServerStatus::success) {
          if (success) success(GetNotice::responseWithDic(*reply));
        } else if (failed) {
          failed(std::string("获取失败"), textOf(reply, "code"));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(std::string(kNoticeCannotConnect), codeText(FailureCode::serverUnreachable));
      });
}

void LonginOutSendToService() {
  ShareVale& session = ShareVale::sharedInstance();
  Value dict = Value::object();
  setField(dict, session.userName(), "z");
  setField(dict, session.phoneType(), "b");
  setField(dict, session.gameID(), "c");
  setField(dict, session.chanelid(), "e");
  setField(dict, session.appID(), "f");
  setField(dict, session.version(), "h");
  setField(dict, session.idfaStr(), "d");
  post(
      EndpointTable::logout, dict, [](Reply) { UiPresenter::current()->showMessage("退出成功"); },
      [](const platform::HttpError&) {});
}

void SetRoleInfoWithInfoDic(const platform::Value& infoDic, std::function<void()> success, MessageFailure failed) {
  auto role = [&infoDic](const char* key) -> std::optional<Value> {
    if (const Value* v = platform::member(infoDic, key)) return *v;
    return std::nullopt;
  };
  ShareVale& session = ShareVale::sharedInstance();
  Value dict = Value::object();
  setField(dict, session.userName(), "z");
  setField(dict, session.gameID(), "b");
  setObjectForField(dict, role("roleId"), "c");
  setObjectForField(dict, role("roleName"), "d");
  setObjectForField(dict, role("roleLevel"), "e");
  setObjectForField(dict, role("zoneId"), "f");
  setObjectForField(dict, role("zoneName"), "x");
  setObjectForField(dict, role("ext"), "h");
  setField(dict, session.appID(), "i");
  setField(dict, session.subUserName(), "xh");
  post(
      EndpointTable::setRole, dict,
      [success = std::move(success), failed](Reply reply) {
        if (statusOf(reply, "code") == ServerStatus::success) {
          if (success) success();
        } else if (failed) {
          failed(std::string("信息错误"));
        }
      },
      fixedFailure(failed, kCannotConnect));
}

void doUploadUserOlineTimeBlock(std::function<void(const CallText& message)> lockout) {
  ShareVale& session = ShareVale::sharedInstance();
  Value dict = Value::object();
  assignIfPresent(dict, session.userName(), "n");
  assignIfPresent(dict, session.gameID(), "g");
  post(
      EndpointTable::playTime, dict,
      [lockout = std::move(lockout)](Reply reply) {
        if (statusOf(reply, "z") == ServerStatus::playTimeUsedUp && lockout) lockout(textOf(reply, "b"));
      },
      [](const platform::HttpError&) {});
}

}  // namespace keltar
