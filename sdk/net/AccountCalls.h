#pragma once
// The server calls of the account life cycle: login, the two registrations and their SMS code,
// the SMS code of password reset, real-name verification, the notice, the logout report, the
// role report and the play-time report.
//
// Each call builds its request from its arguments and the session (ShareVale), posts it and
// returns at once; results come only through the callbacks, on the main loop. Call them on the
// main thread. A reply that does not decode reads as a reply without success status: failure
// is called with an absent message (and an absent code where there is one).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "sdk/net/GetNotice.h"
#include "sdk/net/LoginResult.h"
#include "sdk/net/RegisterResult.h"
#include "sdk/net/VQBaseResponse.h"
#include "sdk/net/rzResult.h"

namespace keltar {

using CallText = std::optional<std::string>;
// A failure with the server's (or a fixed) message.
using MessageFailure = std::function<void(const CallText& message)>;
// A failure with a message and a code: "501" when the server cannot be reached, otherwise the
// reply's status as received.
using CodedFailure = std::function<void(const CallText& message, const CallText& code)>;

// "login/dologin". Success stores the login time and the saved account in ShareVale first.
// A refusal with -100 gives the update address ("qdurl") as its message.
void LonginWithUsername(const CallText& name, const CallText& password,
                        std::function<void(std::shared_ptr<LoginResult>)> success, CodedFailure failed);

// "login/register".
void registerNewWithUsername(const CallText& name, const CallText& password,
                             std::function<void(std::shared_ptr<RegisterResult>)> success, MessageFailure failed);

// "login/yzm": the SMS code of phone registration. Success carries only the server's message.
void getAuthCodeWithPhoneNumber(const CallText& phoneNumber,
                                std::function<void(std::shared_ptr<RegisterResult>)> success,
                                MessageFailure failed);

// "login/phoneRegister".
void registerNewWithPhoneNumber(const CallText& phoneNumber, const CallText& authCode, const CallText& password,
                                std::function<void(std::shared_ptr<RegisterResult>)> success,
                                MessageFailure failed);

// "Sdkhome/yzm" through the plain client: the SMS code of password reset. Success carries the
// message "验证码已发送"; any transport or parsing failure gives "服务器错误".
void getSdkCodeWithNumber(const CallText& phoneNumber, const CallText& name, const CallText& type,
                          std::function<void(std::shared_ptr<VQBaseResponse>)> success, MessageFailure failed);

// "login/idcheck" for ShareVale's userName.
void postRealNameToServerWithRealName(const CallText& realName, const CallText& userNumber,
                                      std::function<void(std::shared_ptr<rzResult>)> success,
                                      MessageFailure failed);

// "Sdkmsg/getmsg". A refusal gives "获取失败" with the reply's "code".
void GetNoticeWithSuccess(std::function<void(std::shared_ptr<GetNotice>)> success, CodedFailure failed);

// "login/logout". Any reply shows the toast "退出成功"; nothing else happens.
void LonginOutSendToService();

// "User/setRole" with the host's role dictionary ("roleId", "roleName", "roleLevel", "zoneId",
// "zoneName", "ext"). A refusal gives "信息错误".
void SetRoleInfoWithInfoDic(const platform::Value& infoDic, std::function<void()> success, MessageFailure failed);

// "login/setTime": the play-time report. `lockout` is called, with the server's message, only
// when the player's allowed play time is used up (status -2).
void doUploadUserOlineTimeBlock(std::function<void(const CallText& message)> lockout);

}  // namespace keltar
