#pragma once
// The key names of every request and reply body, by endpoint. The scrambled calls use keys of
// one or two letters, so the same letter means different things in different calls; these
// names say what each one carries. Request keys are listed in the order they are set.
#include <string_view>

namespace keltar::wire {

using Key = std::string_view;

// --- Account, session and role (scrambled) --------------------------------------------------

// The session values that the login and both registrations carry after the account's own.
struct SessionKeys {
  static constexpr Key platform = "c";
  static constexpr Key game = "d";
  static constexpr Key device = "e";
  static constexpr Key channel = "f";
  static constexpr Key app = "x";
};

// "login/dologin"
struct LoginRequest : SessionKeys {
  static constexpr Key name = "z";
  static constexpr Key password = "b";
  static constexpr Key hostVersion = "vs";
};
struct LoginReply {
  static constexpr Key status = "z";
  static constexpr Key message = "x";
  static constexpr Key userName = "b";
  static constexpr Key password = "c";
  static constexpr Key sign = "d";
  static constexpr Key sinceTime = "e";
  static constexpr Key realNameNow = "rz";
  static constexpr Key isCancel = "ic";
  static constexpr Key sid = "sid";
  static constexpr Key isck = "isck";
  static constexpr Key mustRealName = "frz";
  static constexpr Key realNameStatus = "nrz";
  static constexpr Key limitTime = "lmit";
  static constexpr Key updateURL = "qdurl";  // with status -100
};

// "login/register" and "login/phoneRegister"
struct RegisterRequest : SessionKeys {
  static constexpr Key name = "z";  // the phone number for a phone registration
  static constexpr Key code = "i";  // phone registration only
  static constexpr Key password = "b";
  static constexpr Key osVersion = "h";
};
struct RegisterReply {
  static constexpr Key status = "z";
  static constexpr Key message = "d";
  static constexpr Key userName = "b";
  static constexpr Key password = "c";
};

// "login/yzm": the SMS code of phone registration (the reply as RegisterReply's status and
// message).
struct RegisterCodeRequest {
  static constexpr Key app = "z";
  static constexpr Key phone = "b";
  static constexpr Key type = "c";
};

// "login/oneRegister": the proposed name of a one-key account.
struct OneRegisterRequest {
  static constexpr Key app = "z";
};
struct OneRegisterReply {
  static constexpr Key status = "z";
  static constexpr Key name = "b";
};

// "login/idcheck"
struct RealNameRequest {
  static constexpr Key realName = "r";
  static constexpr Key userName = "i";
  static constexpr Key idNumber = "id";
  static constexpr Key game = "g";
};
struct RealNameReply {
  static constexpr Key status = "z";
  static constexpr Key message = "b";
  static constexpr Key mustRealName = "frz";
  static constexpr Key realNameStatus = "nrz";
  static constexpr Key limitTime = "lmit";
};

// "Sdkmsg/getmsg"
struct NoticeRequest {
  static constexpr Key userName = "z";
  static constexpr Key channel = "b";
  static constexpr Key game = "c";
};
struct NoticeReply {
  static constexpr Key status = "code";
  static constexpr Key message = "msg";
  static constexpr Key data = "data";
  // Under "data":
  static constexpr Key content = "content";
  static constexpr Key noticeStatus = "status";
  static constexpr Key noticeId = "id";
};

// "login/logout"
struct LogoutRequest {
  static constexpr Key userName = "z";
  static constexpr Key platform = "b";
  static constexpr Key game = "c";
  static constexpr Key channel = "e";
  static constexpr Key app = "f";
  static constexpr Key osVersion = "h";
  static constexpr Key device = "d";
};
// Also the reply that NotifyServer reads, with "c".
struct LogoutReply {
  static constexpr Key status = "z";
  static constexpr Key message = "b";
  static constexpr Key url = "c";
};

// "User/setRole"
struct RoleRequest {
  static constexpr Key userName = "z";
  static constexpr Key game = "b";
  static constexpr Key roleId = "c";
  static constexpr Key roleName = "d";
  static constexpr Key roleLevel = "e";
  static constexpr Key zoneId = "f";
  static constexpr Key zoneName = "x";
  static constexpr Key ext = "h";
  static constexpr Key app = "i";
  static constexpr Key subUserName = "xh";
};
struct RoleReply {
  static constexpr Key status = "code";
};

// "login/setTime"
struct PlayTimeRequest {
  static constexpr Key userName = "n";
  static constexpr Key game = "g";
};
struct PlayTimeReply {
  static constexpr Key status = "z";
  static constexpr Key message = "b";
};

// "Sdkhome/forgetpassword" (its reply as ContentReply's status and message)
struct PasswordResetRequest {
  static constexpr Key phone = "phone";
  static constexpr Key code = "yzm";
  static constexpr Key password = "password";
  static constexpr Key userName = "username";
};

// --- Payment (scrambled) --------------------------------------------------------------------

// "Appstore/index"
struct PayOrderRequest {
  static constexpr Key kind = "z";
  static constexpr Key money = "b";
  static constexpr Key userName = "c";
  static constexpr Key roleId = "d";
  static constexpr Key serverId = "e";
  static constexpr Key game = "f";
  static constexpr Key os = "os";
  static constexpr Key orderId = "x";
  static constexpr Key device = "h";
  static constexpr Key app = "j";
  static constexpr Key channel = "k";
  static constexpr Key productName = "l";
  static constexpr Key productDesc = "y";
  static constexpr Key attach = "n";
};
// Also the reply of "Appstore/result", which is read for its status only.
struct PayReply {
  static constexpr Key status = "z";
  static constexpr Key message = "b";
};

// "Appstore/result"
struct PayResultRequest {
  static constexpr Key orderId = "orderid";
  static constexpr Key receipt = "apple_receipt";
  static constexpr Key money = "iapMoney";
};

// --- The user center's content (plain form parameters, JSON replies) ------------------------

// "Sdkhome/yzm": the SMS code of password reset.
struct ResetCodeRequest {
  static constexpr Key phone = "sj";
  static constexpr Key userName = "username";
  static constexpr Key type = "type";
};

// The parameters of the content calls: the profile, the lists, one message and the gift claim
// ("Card/receive", scrambled).
struct ContentRequest {
  static constexpr Key userName = "username";
  static constexpr Key app = "appid";
  static constexpr Key game = "gid";
  static constexpr Key count = "num";
  static constexpr Key channel = "channel";
  static constexpr Key display = "is_display";
  static constexpr Key page = "pagecode";
  static constexpr Key messageId = "id";
  static constexpr Key giftId = "cardid";
};

// The content replies, the gift claim's and the password reset's: status "a" with message "b".
struct ContentReply {
  static constexpr Key status = "a";
  static constexpr Key message = "b";
  static constexpr Key data = "c";  // the profile; the message list
  static constexpr Key lists = "lists";  // the activity, server and gift lists
  static constexpr Key listPage = "now_page";
  static constexpr Key listPageCount = "total_page";
  static constexpr Key messagePage = "nowpage";
  static constexpr Key messageCount = "allnum";
};

}  // namespace keltar::wire
