#include "server/WebPages.h"

#include "sdk/protocol/EndpointTable.h"
#include "server/Account.h"
#include "server/HttpSupport.h"
#include "server/Html.h"
#include "server/Params.h"
#include "server/Secrets.h"
#include "server/SignedQuery.h"
#include "server/SmsCodes.h"

namespace keltar::devserver {

using platform::Value;

namespace {

void sendPage(http::Response& response, int status, const std::string& title, const std::string& body) {
  response.status = status;
  response.set_content(htmlPage(title, body), "text/html; charset=utf-8");
}

void sendRefusal(http::Response& response, int status, const std::string& message) {
  sendPage(response, status, "无法打开页面", "<h1>无法打开页面</h1><p class=\"msg\">" + escape(message) + "</p>");
}

// An empty message gives no paragraph at all, which is what a plain GET of a form page shows.
std::string notice(const std::string& message) {
  return message.empty() ? "" : "<p class=\"msg\">" + escape(message) + "</p>";
}

// Request parameters as text values; nothing when one is not UTF-8.
std::optional<Value> pageParams(const http::Request& request, http::Response& response) {
  std::optional<Value> params = formParams(request);
  if (!params) sendRefusal(response, 400, "请求格式错误");
  return params;
}

const char* kAgreement =
    "<h1>用户协议</h1><p>欢迎使用本平台。本页面由本地模拟服务器提供，仅用于开发与测试。</p>"
    "<h2>一、账号</h2><p>请妥善保管账号与密码。未成年人的游戏时间受国家防沉迷规定限制。</p>"
    "<h2>二、隐私</h2><p>模拟服务器只保存测试所需的数据：密码仅以不可逆的散列保存，"
    "身份证号仅保存脱敏后的号码与出生日期。</p>"
    "<h2>三、充值</h2><p>充值订单在服务器验证商店收据后才会到账，每笔订单只到账一次。</p>";

std::string schemeLinks() {
  // The ampersands are written as entities because they stand inside HTML attributes; the browser
  // turns them back before following the link. The group text has non-ASCII characters, so it is
  // percent-encoded.
  return "<ul>"
         "<li><a href=\"mqqapi://card/show_pslcard?src_type=internal&amp;uin=10000\">QQ 客服（mqqapi）</a></li>"
         "<li><a href=\"mqq://im/chat?chat_type=wpa&amp;uin=10000\">QQ 聊天（mqq）</a></li>"
         "<li><a href=\"weixin://dl/chat\">微信（weixin）</a></li>"
         "<li><a href=\"keltarcopy://?" + urlEncode("客服QQ群：123456789") + "\">复制客服QQ群号</a></li>"
         "<li><a href=\"keltarcopy://?KELTAR2026\">复制礼包码 KELTAR2026</a></li>"
         "</ul>";
}

class Pages {
 public:
  Pages(ServerContext& context, Services& services) : context_(context), services_(services) {}

  void service(const http::Request& request, http::Response& response);
  void userSettings(const http::Request& request, http::Response& response);
  void forgotPassword(const http::Request& request, http::Response& response);
  void activity(const http::Request& request, http::Response& response);
  void message(const http::Request& request, http::Response& response);

 private:
  std::optional<Account> signedAccount(const Value& params, http::Response& response);
  std::string settingsAction(const Value& params, const Account& account);
  std::string settingsBody(const Value& params, const Account& account, const std::string& message);

  ServerContext& context_;
  Services& services_;
};

// The account whose signed query this is; nothing, and the refusal sent, when the sign fails.
std::optional<Account> Pages::signedAccount(const Value& params, http::Response& response) {
  std::string reason;
  std::optional<Account> account =
      context_.withDb([&](Database& db) { return SignedQuery::check(context_, db, params, &reason); });
  if (!account) sendRefusal(response, 403, reason);
  return account;
}

void Pages::service(const http::Request& request, http::Response& response) {
  std::optional<Value> params = pageParams(request, response);
  if (!params) return;
  std::optional<Account> account = signedAccount(*params, response);
  if (!account) return;
  sendPage(response, 200, "客服中心",
           "<h1>客服中心</h1><p>您好，" + escape(account->username) +
               "。客服在线时间：每日 9:00-22:00。</p>" + schemeLinks());
}

std::string Pages::settingsAction(const Value& params, const Account& account) {
  std::string action = param(params, "action");
  if (action == "nickname") {
    std::string nickname = param(params, "nickname");
    if (platform::utf16Length(nickname) > 20) return "昵称不能超过20个字";
    context_.withDb([&](Database& db) {
      db.run("UPDATE accounts SET nickname = ? WHERE id = ?", {nickname, account.id});
    });
    return "昵称已修改";
  }
  std::string phone = param(params, "phone");
  if (!isValidPhone(phone)) return "请输入正确的手机号";
  return context_.withDb([&](Database& db) -> std::string {
    std::optional<Account> owner = Account::findByPhone(db, phone);
    if (owner && owner->id != account.id) return "该手机号已绑定其他账号";
    if (action == "code") {
      return SmsCodes::issue(context_, db, phone, "bind") ? "验证码已发送" : SmsCodes::kTooFrequent;
    }
    if (auto refusal = SmsCodes::consume(context_, db, phone, "bind", param(params, "code"))) return *refusal;
    db.run("UPDATE accounts SET phone = ? WHERE id = ?", {phone, account.id});
    return "手机号绑定成功";
  });
}

std::string Pages::settingsBody(const Value& params, const Account& account, const std::string& message) {
  std::string hidden = SignedQuery::hiddenFields(params);
  std::string phone = account.phone ? account.phone->substr(0, 3) + "****" + account.phone->substr(7) : "未绑定";
  std::string realName = account.isVerified() ? "已认证（" + escape(*account.idNumberMasked) + "）" : "未认证";
  // The phone the code was asked for stays in both forms, so it is not typed twice.
  std::string typed = escape(param(params, "phone"));
  return "<h1>用户设置</h1>" + notice(message) + "<table>" + "<tr><th>账号</th><td>" +
         escape(account.username) + "</td></tr><tr><th>昵称</th><td>" + escape(account.nickname) +
         "</td></tr><tr><th>平台币</th><td>" + std::to_string(account.coins) +
         "</td></tr><tr><th>手机号</th><td>" + escape(phone) + "</td></tr><tr><th>实名</th><td>" + realName +
         "</td></tr></table>"
         "<h2>修改昵称</h2><form method=\"post\">" + hidden + hiddenField("action", "nickname") +
         "<input name=\"nickname\" value=\"" + escape(account.nickname) + "\"><button>保存</button></form>"
         "<h2>绑定手机</h2><form method=\"post\">" + hidden + hiddenField("action", "code") +
         "<input name=\"phone\" placeholder=\"手机号\" value=\"" + typed + "\"><button>获取验证码</button></form>"
         "<form method=\"post\">" + hidden + hiddenField("action", "bind") +
         "<input name=\"phone\" placeholder=\"手机号\" value=\"" + typed + "\"><input name=\"code\" placeholder=\"验证码\">"
         "<button>绑定</button></form>";
}

void Pages::userSettings(const http::Request& request, http::Response& response) {
  std::optional<Value> params = pageParams(request, response);
  if (!params) return;
  std::optional<Account> account = signedAccount(*params, response);
  if (!account) return;
  std::string message;
  if (request.method == "POST") {
    message = settingsAction(*params, *account);
    account = context_.withDb([&](Database& db) { return Account::findById(db, account->id); });
  }
  sendPage(response, 200, "用户设置", settingsBody(*params, *account, message));
}

void Pages::forgotPassword(const http::Request& request, http::Response& response) {
  std::optional<Value> params = pageParams(request, response);
  if (!params) return;
  std::string message;
  if (request.method == "POST") {
    Value reply = param(*params, "action") == "code"
                      ? services_.passwordReset.sendCode({{"sj", param(*params, "phone")}, {"username", ""}})
                      : services_.passwordReset.reset({{"phone", param(*params, "phone")},
                                                       {"yzm", param(*params, "code")},
                                                       {"password", param(*params, "password")},
                                                       {"username", ""}});
    message = param(reply, "b");
  }
  std::string phone = escape(param(*params, "phone"));
  sendPage(response, 200, "忘记密码",
           "<h1>忘记密码</h1>" + notice(message) +
               "<p>通过账号绑定的手机号重置密码。</p><form method=\"post\">" + hiddenField("action", "code") +
               "<input name=\"phone\" placeholder=\"手机号\" value=\"" + phone +
               "\"><button>获取验证码</button></form><form method=\"post\">" + hiddenField("action", "reset") +
               "<input name=\"phone\" placeholder=\"手机号\" value=\"" + phone +
               "\"><br><input name=\"code\" placeholder=\"验证码\"><br>"
               "<input name=\"password\" type=\"password\" placeholder=\"新密码（6-32位）\"><br>"
               "<button>重置密码</button></form>");
}

void Pages::activity(const http::Request& request, http::Response& response) {
  std::int64_t id = platform::intValueOfText(request.get_param_value("id"));
  std::optional<std::string> body = context_.withDb([&](Database& db) -> std::optional<std::string> {
    Query q(db, "SELECT tag, title, time, body, pic FROM activities WHERE id = ?", {id});
    if (!q.next()) return std::nullopt;
    std::string pic = q.text(4).empty() ? "" : "<p><img alt=\"\" style=\"max-width:100%\" src=\"" +
                                                   escape(absoluteLink(requestBase(request), q.text(4))) + "\"></p>";
    return "<h1>" + escape(q.text(1)) + "</h1><p>【" + escape(q.text(0)) + "】 " + escape(q.text(2)) + "</p>" +
           pic + "<p>" + escape(q.text(3)) + "</p>";
  });
  if (!body) return sendRefusal(response, 404, "活动不存在");
  sendPage(response, 200, "活动详情", *body);
}

void Pages::message(const http::Request& request, http::Response& response) {
  std::int64_t id = platform::intValueOfText(request.get_param_value("id"));
  if (!constantTimeEqual(request.get_param_value("key"), services_.content.messageKey(id))) {
    return sendRefusal(response, 404, "消息不存在");
  }
  std::optional<std::string> body = context_.withDb([&](Database& db) -> std::optional<std::string> {
    Query q(db, "SELECT title, addtime, content, body FROM messages WHERE id = ?", {id});
    if (!q.next()) return std::nullopt;
    return "<h1>" + escape(q.text(0)) + "</h1><p>" + escape(q.text(1)) + "</p><p>" + escape(q.text(2)) +
           "</p><p>" + escape(q.text(3)) + "</p>";
  });
  if (!body) return sendRefusal(response, 404, "消息不存在");
  sendPage(response, 200, "消息", *body);
}

}  // namespace

void installWebPages(http::Router& server, ServerContext& context, Services& services) {
  auto pages = std::make_shared<Pages>(context, services);
  auto both = [&server](const std::string& path, http::Router::Handler handler) {
    server.Get(path, handler);
    server.Post(path, handler);
  };
  both("/sdkapicoupon/" + std::string(EndpointTable::customerServicePage), [pages](auto& q, auto& r) { pages->service(q, r); });
  both("/appview/User/sdkuser", [pages](auto& q, auto& r) { pages->userSettings(q, r); });
  both("/appview/User/forgetpwd", [pages](auto& q, auto& r) { pages->forgotPassword(q, r); });
  server.Get("/appview/News/show", [pages](auto& q, auto& r) { pages->activity(q, r); });
  server.Get("/appview/Mynews/show", [pages](auto& q, auto& r) { pages->message(q, r); });
  both("/sdkapicoupon/" + std::string(EndpointTable::agreementPage),
       [](auto&, http::Response& r) { sendPage(r, 200, "用户协议", kAgreement); });
  server.Get("/appview/Test/schemes", [](auto&, http::Response& r) {
    sendPage(r, 200, "链接测试", "<h1>链接测试</h1><p>以下链接由 SDK 的网页界面交给系统或复制到剪贴板。</p>" + schemeLinks());
  });
}

}  // namespace keltar::devserver
