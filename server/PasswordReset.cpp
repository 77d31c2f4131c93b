#include "server/PasswordReset.h"

#include <variant>

#include "server/Account.h"
#include "server/Credentials.h"
#include "server/Params.h"
#include "server/Secrets.h"
#include "server/SmsCodes.h"

namespace keltar::devserver {

using platform::Value;

namespace {

Value resetAnswer(int status, const std::string& message) { return {{"a", status}, {"b", message}}; }

// The account whose password the phone may reset, or the reason why there is none.
std::variant<Account, std::string> accountOf(Database& db, const std::string& phone,
                                             const std::string& username) {
  if (!isValidPhone(phone)) return std::string("请输入正确的手机号");
  // An empty username means the account bound to the phone. A named account must still match the
  // phone below, or a code sent to one phone could reset another phone's account.
  std::optional<Account> account = username.empty() ? Account::findByPhone(db, phone) : Account::find(db, username);
  if (!account) return std::string(username.empty() ? "该手机号未绑定账号" : "账号不存在");
  if (account->phone != phone) return std::string("手机号与账号绑定的手机号不一致");
  return *account;
}

}  // namespace

Value PasswordReset::sendCode(const Value& params) {
  std::string phone = param(params, "sj");
  return context_.withDb([&](Database& db) {
    auto account = accountOf(db, phone, param(params, "username"));
    if (auto* reason = std::get_if<std::string>(&account)) return resetAnswer(0, *reason);
    if (!SmsCodes::issue(context_, db, phone, "reset")) return resetAnswer(0, SmsCodes::kTooFrequent);
    return resetAnswer(1, "验证码已发送");
  });
}

Value PasswordReset::reset(const Value& params) {
  std::string phone = param(params, "phone");
  std::string username = param(params, "username");
  std::string password = param(params, "password");
  std::string code = param(params, "yzm");
  if (code.empty()) return resetAnswer(0, "请输入验证码");
  if (!isValidPassword(password)) return resetAnswer(0, "密码须为6-32位字符");
  auto found = context_.withDb([&](Database& db) { return accountOf(db, phone, username); });
  if (auto* reason = std::get_if<std::string>(&found)) return resetAnswer(0, *reason);
  std::optional<std::string> hash = hashPassword(password);
  if (!hash) return resetAnswer(0, "服务器错误");
  return context_.withDb([&](Database& db) {
    auto account = accountOf(db, phone, username);
    if (auto* reason = std::get_if<std::string>(&account)) return resetAnswer(0, *reason);
    if (auto refusal = SmsCodes::consume(context_, db, phone, "reset", code)) return resetAnswer(0, *refusal);
    std::int64_t id = std::get<Account>(account).id;
    Transaction transaction(db);
    db.run("UPDATE accounts SET password_hash = ? WHERE id = ?", {*hash, id});
    Credentials::revokeAll(db, id, context_.now());
    transaction.commit();
    return resetAnswer(1, "密码修改成功");
  });
}

}  // namespace keltar::devserver
