/*
 * Answers registration, login and logout requests with a value whose "z" tells the outcome, 1 for
 * success. Database work goes through context_.withDb(), while password hashing and checking run
 * between two such calls, so what the first call found is looked up again in the next. Both
 * registrations end in create(); login() goes through authenticate() and then loginReply(), which
 * opens the session. Registration and login each issue a credential, which authenticate() accepts
 * in place of the password.
 */
#include "server/AccountService.h"

#include "sdk/protocol/Signing.h"
#include "server/Credentials.h"
#include "server/HttpSupport.h"
#include "server/Params.h"
#include "server/PlayTime.h"
#include "server/Secrets.h"
#include "server/SmsCodes.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// Replies of the registrations and the SMS code carry their message as "d".
Value registrationFailure(const std::string& message) { return {{"z", 0}, {"d", message}}; }
// The login reply carries its message as "x".
Value loginFailure(int status, const std::string& message) { return {{"z", status}, {"x", message}}; }

// "0" no real name, "1" a verified adult, "2" a verified minor.
std::string realNameStatus(const Account& account, const std::string& today) {
  if (!account.isVerified()) return "0";
  return account.isMinor(today) ? "2" : "1";
}

}  // namespace

Value AccountService::proposeName(const Value&) {
  return context_.withDb([&](Database& db) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      // Ten characters, within the 6 to 20 allowed for account names. The name is not reserved, so
      // create() checks it again.
      std::string name = "kt" + randomDigits(8);
      if (!Account::find(db, name)) return Value{{"z", 1}, {"b", name}};
    }
    return Value{{"z", 0}, {"b", ""}};
  });
}

Value AccountService::registerAccount(const Value& params) {
  return create({param(params, "z"), param(params, "b"), std::nullopt, param(params, "d"),
                 param(params, "x"), param(params, "f"), param(params, "e")},
                "");
}

Value AccountService::registerPhone(const Value& params) {
  std::string phone = param(params, "z");
  if (!isValidPhone(phone)) return registrationFailure("请输入正确的手机号");
  std::string code = param(params, "i");
  if (code.empty()) return registrationFailure("请输入验证码");
  // The number serves as both account name and phone; having a phone also makes create() skip the
  // account-name rule and ask for the code.
  return create({phone, param(params, "b"), phone, param(params, "d"), param(params, "x"),
                 param(params, "f"), param(params, "e")},
                code);
}

Value AccountService::create(const NewAccount& account, const std::string& smsCode) {
  if (!account.phone && !isValidAccountName(account.name)) {
    return registrationFailure("用户名须为6-20位字母、数字或下划线");
  }
  if (!isValidPassword(account.password)) return registrationFailure("密码须为6-32位字符");
  auto conflict = [&](Database& db) -> std::optional<std::string> {
    if (!Game::find(db, account.gameId, account.appId)) return "游戏不存在";
    // Eleven digits also make a valid account name, so a number can be taken as a name as well as
    // a phone.
    if (Account::find(db, account.name)) return account.phone ? "该手机号已注册" : "用户名已存在";
    if (account.phone && Account::findByPhone(db, *account.phone)) return "该手机号已注册";
    return std::nullopt;
  };
  // A first look, so a registration that must fail does not pay for a hash.
  if (auto reason = context_.withDb(conflict)) return registrationFailure(*reason);
  std::optional<std::string> hash = hashPassword(account.password);
  if (!hash) return registrationFailure("注册失败，请稍后再试");
  return context_.withDb([&](Database& db) {
    // Asked again because another request may have taken the name while the hash was computed. The
    // code is consumed only after this, so a conflict does not use it up.
    if (auto reason = conflict(db)) return registrationFailure(*reason);
    std::int64_t now = context_.now();
    if (account.phone) {
      if (auto refusal = SmsCodes::consume(context_, db, *account.phone, "register", smsCode)) {
        return registrationFailure(*refusal);
      }
    }
    Transaction transaction(db);
    db.run("INSERT INTO accounts (username, password_hash, phone, created_at, app_id, channel, device) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {account.name, *hash, account.phone ? SqlValue(*account.phone) : SqlValue(nullptr), now,
            account.appId, account.channel, account.device});
    // The new account's id is read before any further insert can change it, and account and
    // credential are committed together.
    std::string credential = Credentials::issue(db, db.lastInsertId(), account.device, now);
    transaction.commit();
    return Value{{"z", 1}, {"d", "注册成功"}, {"b", account.name}, {"c", credential}};
  });
}

Value AccountService::sendRegisterCode(const Value& params) {
  std::string phone = param(params, "b");
  if (!isValidPhone(phone)) return registrationFailure("请输入正确的手机号");
  return context_.withDb([&](Database& db) {
    if (Account::findByPhone(db, phone) || Account::find(db, phone)) {
      return registrationFailure("该手机号已注册");
    }
    if (!SmsCodes::issue(context_, db, phone, "register")) return registrationFailure(SmsCodes::kTooFrequent);
    return Value{{"z", 1}, {"d", "验证码已发送"}};
  });
}

std::optional<Account> AccountService::authenticate(const std::string& name, const std::string& password,
                                                    bool* exists) {
  std::optional<Account> account;
  bool byCredential = context_.withDb([&](Database& db) {
    account = Account::find(db, name);
    return account && Credentials::accepts(db, account->id, password);
  });
  *exists = account.has_value();
  if (!account) return std::nullopt;
  if (byCredential || verifyPassword(account->passwordHash, password)) return account;
  return std::nullopt;
}

Value AccountService::login(const Value& params) {
  std::string name = param(params, "z");
  std::string password = param(params, "b");
  std::optional<Value> refusal = context_.withDb([&](Database& db) -> std::optional<Value> {
    std::optional<Game> game = Game::find(db, param(params, "d"), param(params, "x"));
    if (!game) return loginFailure(0, "游戏不存在");
    // An empty minimum sets no limit. With a minimum of "1.2.0", a client reporting "1.1.0" gets
    // -100 and the download address before its password is looked at.
    if (!game->minVersion.empty() && compareVersions(param(params, "vs"), game->minVersion) < 0) {
      Value reply = loginFailure(-100, "请更新到最新版本");
      reply["qdurl"] = game->downloadUrl;
      return reply;
    }
    return std::nullopt;
  });
  if (refusal) return *refusal;
  if (name.empty() || password.empty()) return loginFailure(0, "账号或密码错误");
  const std::string& address = clientAddress();
  // Asked before the password is checked, so a refused attempt costs no hash and is not recorded
  // as a failure.
  if (guard_.refuses(name, address, context_.now())) return loginFailure(0, "尝试次数过多，请稍后再试");
  bool exists = false;
  std::optional<Account> account = authenticate(name, password, &exists);
  if (!account) {
    // A name without an account is passed on as empty. The reply is the same as for a wrong
    // password, so it does not tell whether the name exists.
    guard_.failed(exists ? name : "", address, context_.now());
    return loginFailure(0, "账号或密码错误");
  }
  guard_.succeeded(name, address);
  return context_.withDb([&](Database& db) {
    // Read afresh: either may have been changed or removed during the password check, and the
    // reply must use current values.
    std::optional<Game> game = Game::find(db, param(params, "d"), param(params, "x"));
    std::optional<Account> current = Account::findById(db, account->id);
    if (!game || !current) return loginFailure(0, "账号或密码错误");
    return loginReply(db, *current, *game, params);
  });
}

Value AccountService::loginReply(Database& db, const Account& account, const Game& game,
                                 const Value& params) {
  std::int64_t now = context_.now();
  PlayTime::State play = PlayTime::state(context_, db, account, game, now);
  // Comes before the inserts, so a player who may not play now gets neither a session nor a
  // credential.
  if (!play.mayPlay()) return loginFailure(-2, PlayTime::refusal(play));
  std::string device = param(params, "e");
  std::string sid = randomHex(16);
  std::string time = std::to_string(now);
  Transaction transaction(db);
  // The table keeps the hash of the sid and the client gets the sid itself, so a lookup must hash
  // the client's value first.
  db.run("INSERT INTO sessions (sid, account_id, game, device, channel, client_version, login_time) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)",
         {sha256Hex(sid), account.id, game.row, device, param(params, "f"), param(params, "vs"), now});
  std::string credential = Credentials::issue(db, account.id, device, now);
  transaction.commit();
  std::string status = realNameStatus(account, context_.dayOf(now));
  // A game that requires the real name but lets it be skipped gives an unverified player "rz" 1,
  // "frz" 0 and "ic" 1.
  bool askRealName = game.realNameRequired && !account.isVerified();
  // "d" signs a text such as "username=kt12345678&appkey=K&logintime=1700000000"; "e" carries the
  // same number, so whoever holds the key can recompute the signature.
  return Value{{"z", 1},
               {"x", "登录成功"},
               {"b", account.username},
               {"c", credential},
               {"d", md5String("username=" + account.username + "&appkey=" + game.appKey +
                               "&logintime=" + time)},
               {"e", time},
               {"rz", askRealName ? "1" : "0"},
               {"frz", askRealName && !game.realNameSkippable ? "1" : "0"},
               {"nrz", status},
               {"isck", status},
               {"sid", sid},
               {"lmit", play.minor ? std::to_string(play.remaining()) : ""},
               {"ic", game.realNameSkippable ? "1" : "0"}};
}

Value AccountService::logout(const Value& params) {
  return context_.withDb([&](Database& db) {
    std::optional<Account> account = Account::find(db, param(params, "z"));
    if (!account) return Value{{"z", 0}, {"b", "账号不存在"}};
    // Closes only the sessions still open on this device, so an earlier logout time stays as it
    // was; when none is open the answer is success all the same.
    db.run("UPDATE sessions SET logout_time = ? WHERE account_id = ? AND device = ? AND "
           "logout_time IS NULL",
           {context_.now(), account->id, param(params, "d")});
    return Value{{"z", 1}, {"b", "退出成功"}};
  });
}

}  // namespace keltar::devserver
