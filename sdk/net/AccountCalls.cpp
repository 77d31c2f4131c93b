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
#include "sdk/protocol/WireKeys.h"

namespace keltar {

using platform::Value;
using Reply = std::optional<Value>;

namespace {

constexpr const char* kCannotConnect = "无法连接服务器";
constexpr const char* kNoticeCannotConnect = "无法链接服务器";

// Keeps absence as absence, so that setObjectForField decides how a missing value is sent.
std::optional<Value> valueOf(const CallText& text) {
  if (!text) return std::nullopt;
  return Value(*text);
}

// Sets `key` with the absent-as-empty-text rule.
void setField(Value& dict, const CallText& text, std::string_view key) { setObjectForField(dict, valueOf(text), key); }

// Sets `key` only when the text is present.
void assignIfPresent(Value& dict, const CallText& text, std::string_view key) {
  if (text) dict[std::string(key)] = *text;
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

// The session values that login and both registrations carry after the account's own.
void setSessionFields(Value& dict) {
  using K = wire::SessionKeys;
  ShareVale& session = ShareVale::sharedInstance();
  setField(dict, session.phoneType(), K::platform);
  setField(dict, session.gameID(), K::game);
  setField(dict, session.idfaStr(), K::device);
  setField(dict, session.chanelid(), K::channel);
  setField(dict, session.appID(), K::app);
}

CallText hostVersion() {
  return platform::textValue(
      platform::member(platform::Bundle::main()->infoDictionary(), "CFBundleShortVersionString"));
}

// The login reply for the diagnostic log, without its credentials: the password, and the sign
// and session id, which stand for the logged-in player as much as the password.
void logLoginReply(const Reply& reply) {
  using K = wire::LoginReply;
  std::string shown = "(null)";
  if (reply) {
    Value copy = *reply;
    if (copy.is_object()) {
      for (const wire::Key key : {K::password, K::sign, K::sid}) copy.erase(std::string(key));
    }
    shown = copy.dump(-1, ' ', false, Value::error_handler_t::replace);
  }
  platform::log("登录 = " + shown);
}

void loginSucceeded(const Reply& reply, const std::function<void(std::shared_ptr<LoginResult>)>& success) {
  std::shared_ptr<LoginResult> result = LoginResult::responseWithDic(*reply);
  ShareVale& session = ShareVale::sharedInstance();
  session.setLoginTime(textOf(reply, wire::LoginReply::sinceTime).value_or(""));
  session.saveUserAccount(result->userName(), result->urserPwd());
  if (success) success(std::move(result));
}

// The reply handling both registrations share.
HBXNetSignTool::Success registrationReply(std::function<void(std::shared_ptr<RegisterResult>)> success,
                                          MessageFailure failed) {
  return [success = std::move(success), failed = std::move(failed)](Reply reply) {
    if (statusOf(reply, wire::RegisterReply::status) == ServerStatus::success) {
      if (success) success(RegisterResult::responseWithDic(*reply));
    } else if (failed) {
      failed(textOf(reply, wire::RegisterReply::message));
    }
  };
}

HBXNetSignTool::Failure fixedFailure(MessageFailure failed, const char* message) {
  // Keeps the bare pointer, not a copy of the text, so message must outlive the request. String
  // literals and the constants above do. The error's own details are dropped.
  return [failed = std::move(failed), message](const platform::HttpError&) {
    if (failed) failed(std::string(message));
  };
}

}  // namespace

void LonginWithUsername(const CallText& name, const CallText& password,
                        std::function<void(std::shared_ptr<LoginResult>)> success, CodedFailure failed) {
  using K = wire::LoginRequest;
  Value dict = Value::object();
  setField(dict, name, K::name);
  setField(dict, password, K::password);
  setSessionFields(dict);
  assignIfPresent(dict, hostVersion(), K::hostVersion);
  post(
      EndpointTable::login, dict,
      [success = std::move(success), failed](Reply reply) {
        using R = wire::LoginReply;
        logLoginReply(reply);
        const ServerStatus status = statusOf(reply, R::status);
        if (status == ServerStatus::success) {
          loginSucceeded(reply, success);
        } else if (failed) {
          failed(textOf(reply, status == ServerStatus::updateRequired ? R::updateURL : R::message),
                 textOf(reply, R::status));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(std::string(kCannotConnect), codeText(FailureCode::serverUnreachable));
      });
}

void registerNewWithUsername(const CallText& name, const CallText& password,
                             std::function<void(std::shared_ptr<RegisterResult>)> success, MessageFailure failed) {
  using K = wire::RegisterRequest;
  Value dict = Value::object();
  setField(dict, name, K::name);
  setField(dict, password, K::password);
  setSessionFields(dict);
  setField(dict, ShareVale::sharedInstance().version(), K::osVersion);
  post(EndpointTable::accountRegister, dict, registrationReply(std::move(success), failed),
       fixedFailure(failed, kCannotConnect));
}

void getAuthCodeWithPhoneNumber(const CallText& phoneNumber,
                                std::function<void(std::shared_ptr<RegisterResult>)> success,
                                MessageFailure failed) {
  using K = wire::RegisterCodeRequest;
  Value dict = Value::object();
  setField(dict, ShareVale::sharedInstance().appID(), K::app);
  setField(dict, phoneNumber, K::phone);
  setObjectForField(dict, Value(4), K::type);
  post(
      EndpointTable::registerCode, dict,
      [success = std::move(success), failed](Reply reply) {
        using R = wire::RegisterReply;
        if (statusOf(reply, R::status) == ServerStatus::success) {
          auto result = std::make_shared<RegisterResult>();
          result->setMesage(textOf(reply, R::message));
          if (success) success(std::move(result));
        } else if (failed) {
          failed(textOf(reply, R::message));
        }
      },
      fixedFailure(failed, kCannotConnect));
}

void registerNewWithPhoneNumber(const CallText& phoneNumber, const CallText& authCode, const CallText& password,
                                std::function<void(std::shared_ptr<RegisterResult>)> success,
                                MessageFailure failed) {
  using K = wire::RegisterRequest;
  Value dict = Value::object();
  setField(dict, phoneNumber, K::name);
  setField(dict, authCode, K::code);
  setField(dict, password, K::password);
  setSessionFields(dict);
  setField(dict, ShareVale::sharedInstance().version(), K::osVersion);
  post(EndpointTable::phoneRegister, dict, registrationReply(std::move(success), failed),
       fixedFailure(failed, kCannotConnect));
}

void getSdkCodeWithNumber(const CallText& phoneNumber, const CallText& name, const CallText& type,
                          std::function<void(std::shared_ptr<VQBaseResponse>)> success, MessageFailure failed) {
  using K = wire::ResetCodeRequest;
  Value params = Value::object();
  assignIfPresent(params, phoneNumber, K::phone);
  assignIfPresent(params, name, K::userName);
  assignIfPresent(params, type, K::type);
  HBXRvkNetTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::passwordResetCode), params,
      [success = std::move(success), failed](Value reply) {
        using R = wire::ContentReply;
        if (serverStatus(platform::member(reply, R::status)) == ServerStatus::success) {
          auto result = std::make_shared<VQBaseResponse>();
          result->setMesage(std::string("验证码已发送"));
          if (success) success(std::move(result));
        } else if (failed) {
          failed(platform::textValue(platform::member(reply, R::message)));
        }
      },
      fixedFailure(failed, "服务器错误"));
}

void postRealNameToServerWithRealName(const CallText& realName, const CallText& userNumber,
                                      std::function<void(std::shared_ptr<rzResult>)> success,
                                      MessageFailure failed) {
  ShareVale& session = ShareVale::sharedInstance();
  using K = wire::RealNameRequest;
  Value dict = Value::object();
  setField(dict, realName, K::realName);
  setField(dict, session.userName(), K::userName);
  setField(dict, userNumber, K::idNumber);
  assignIfPresent(dict, session.gameID(), K::game);
  post(
      EndpointTable::idCheck, dict,
      [success = std::move(success), failed](Reply reply) {
        if (statusOf(reply, wire::RealNameReply::status) == ServerStatus::success) {
          if (success) success(rzResult::responseWithDic(*reply));
        } else if (failed) {
          failed(textOf(reply, wire::RealNameReply::message));
        }
      },
      fixedFailure(failed, kCannotConnect));
}

void GetNoticeWithSuccess(std::function<void(std::shared_ptr<GetNotice>)> success, CodedFailure failed) {
  ShareVale& session = ShareVale::sharedInstance();
  using K = wire::NoticeRequest;
  Value dict = Value::object();
  setField(dict, session.userName(), K::userName);
  setField(dict, session.chanelid(), K::channel);
  setField(dict, session.gameID(), K::game);
  post(
      EndpointTable::notice, dict,
      [success = std::move(success), failed](Reply reply) {
        if (statusOf(reply, wire::NoticeReply::status) == ServerStatus::success) {
          if (success) success(GetNotice::responseWithDic(*reply));
        } else if (failed) {
          failed(std::string("获取失败"), textOf(reply, wire::NoticeReply::status));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(std::string(kNoticeCannotConnect), codeText(FailureCode::serverUnreachable));
      });
}

void LonginOutSendToService() {
  ShareVale& session = ShareVale::sharedInstance();
  using K = wire::LogoutRequest;
  Value dict = Value::object();
  setField(dict, session.userName(), K::userName);
  setField(dict, session.phoneType(), K::platform);
  setField(dict, session.gameID(), K::game);
  setField(dict, session.chanelid(), K::channel);
  setField(dict, session.appID(), K::app);
  setField(dict, session.version(), K::osVersion);
  setField(dict, session.idfaStr(), K::device);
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
  using K = wire::RoleRequest;
  Value dict = Value::object();
  setField(dict, session.userName(), K::userName);
  setField(dict, session.gameID(), K::game);
  setObjectForField(dict, role("roleId"), K::roleId);
  setObjectForField(dict, role("roleName"), K::roleName);
  setObjectForField(dict, role("roleLevel"), K::roleLevel);
  setObjectForField(dict, role("zoneId"), K::zoneId);
  setObjectForField(dict, role("zoneName"), K::zoneName);
  setObjectForField(dict, role("ext"), K::ext);
  setField(dict, session.appID(), K::app);
  setField(dict, session.subUserName(), K::subUserName);
  post(
      EndpointTable::setRole, dict,
      [success = std::move(success), failed](Reply reply) {
        if (statusOf(reply, wire::RoleReply::status) == ServerStatus::success) {
          if (success) success();
        } else if (failed) {
          failed(std::string("信息错误"));
        }
      },
      fixedFailure(failed, kCannotConnect));
}

void doUploadUserOlineTimeBlock(std::function<void(const CallText& message)> lockout) {
  ShareVale& session = ShareVale::sharedInstance();
  using K = wire::PlayTimeRequest;
  Value dict = Value::object();
  assignIfPresent(dict, session.userName(), K::userName);
  assignIfPresent(dict, session.gameID(), K::game);
  post(
      EndpointTable::playTime, dict,
      [lockout = std::move(lockout)](Reply reply) {
        using R = wire::PlayTimeReply;
        if (statusOf(reply, R::status) == ServerStatus::playTimeUsedUp && lockout) lockout(textOf(reply, R::message));
      },
      [](const platform::HttpError&) {});
}

}  // namespace keltar
