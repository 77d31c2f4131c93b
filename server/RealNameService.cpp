/*
 * Ties a real name and identity number to a signed-in account, once. The name and number are
 * checked for form, the masked number and birth date are stored, and the account is then read back
 * to tell whether the player is a minor. For a minor in a known game the answer also carries the
 * seconds left today, taken from PlayTime::state.
 */
#include "server/RealNameService.h"

#include "server/Account.h"
#include "server/Game.h"
#include "server/IdentityNumber.h"
#include "server/Params.h"
#include "server/PlayTime.h"

namespace keltar::devserver {

using platform::Value;

namespace {

Value failure(const std::string& message) { return {{"z", 0}, {"b", message}}; }

}  // namespace

bool isPlausibleRealName(std::string_view name) {
  std::size_t length = platform::utf16Length(name);
  if (length < 2 || length > 30 || !platform::isValidUtf8(name)) return false;
  for (char c : name) {
    // Where char is signed, the bytes of a Chinese character are negative and would count as
    // control characters without this cast.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || (c >= '0' && c <= '9')) return false;
  }
  return true;
}

Value RealNameService::verify(const Value& params) {
  std::string realName = param(params, "r");
  std::string number = param(params, "id");
  return context_.withDb([&](Database& db) {
    std::int64_t now = context_.now();
    std::optional<Account> account = Account::findSignedIn(db, param(params, "i"), now);
    if (!account) return failure("请先登录");
    // A verified account is refused before anything is written, so a second request cannot replace
    // the birth date.
    if (account->isVerified()) return failure("该账号已完成实名认证");
    if (!isPlausibleRealName(realName)) return failure("请输入正确的姓名");
    std::string today = context_.dayOf(now);
    std::optional<IdentityNumber> id = IdentityNumber::parse(number, today);
    if (!id) return failure("身份证号码不正确");
    db.run("UPDATE accounts SET real_name = ?, id_number_masked = ?, birth_date = ? WHERE id = ?",
           {realName, id->masked, id->birthDate, account->id});
    // The copy in memory still lacks the birth date just stored; isMinor needs the fresh row.
    account = Account::findById(db, account->id);
    bool minor = account->isMinor(today);
    // Stays empty for an adult or when the game is not found.
    std::string limit;
    if (std::optional<Game> game = Game::find(db, param(params, "g")); game && minor) {
      limit = std::to_string(PlayTime::state(context_, db, *account, *game, now).remaining());
    }
    return Value{{"z", 1},
                 {"b", "实名认证成功"},
                 {"frz", "0"},
                 {"nrz", minor ? "2" : "1"},
                 {"lmit", limit}};
  });
}

}  // namespace keltar::devserver
