#include "server/SignedQuery.h"

#include "sdk/protocol/Signing.h"
#include "server/Html.h"
#include "server/Params.h"
#include "server/Secrets.h"

namespace keltar::devserver {

namespace {

// Includes each value check reads, so a posted form can pass check again.
constexpr const char* kFields[] = {"gid", "gameid", "sid", "username", "logintime", "sign", "device"};

std::optional<Account> refuse(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return std::nullopt;
}

}  // namespace

std::optional<Account> SignedQuery::check(ServerContext& context, Database& db, const platform::Value& params,
                                          std::string* reason) {
  std::string name = param(params, "username");
  std::string time = param(params, "logintime");
  std::string sign = param(params, "sign");
  std::string expected = md5String("username=" + name + "&appkey=" + context.settings().webSignKey +
                                   "&logintime=" + time);
  if (name.empty() || time.empty() || !constantTimeEqual(sign, expected)) return refuse(reason, "链接签名无效");
  // Compared around now, so that no time in the query can overflow the difference.
  std::int64_t now = context.now();
  std::int64_t signedAt = platform::intValueOfText(time);
  if (signedAt < now - kWindow || signedAt > now + kWindow) return refuse(reason, "链接已过期，请重新打开");
  std::optional<Account> account = Account::find(db, name);
  if (!account) return refuse(reason, "账号不存在");
  Query q(db, "SELECT 1 FROM sessions WHERE sid = ? AND account_id = ? AND logout_time IS NULL",
          {sha256Hex(param(params, "sid")), account->id});
  if (!q.next()) return refuse(reason, "登录已失效，请重新登录");
  return account;
}

std::string SignedQuery::hiddenFields(const platform::Value& params) {
  std::string out;
  for (const char* field : kFields) out += hiddenField(field, param(params, field));
  return out;
}

}  // namespace keltar::devserver
