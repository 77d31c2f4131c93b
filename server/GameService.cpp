/*
 * Answers role reports and notice requests with a "code" and "msg" object, doing its database work
 * inside withDb(). A report is stored only for a signed-in account and a game whose two ids match;
 * a notice needs just the game id.
 */
#include "server/GameService.h"

#include "server/Account.h"
#include "server/Game.h"
#include "server/Params.h"

namespace keltar::devserver {

using platform::Value;

Value GameService::reportRole(const Value& params) {
  // One answer serves each refusal, so the client cannot tell a missing role id from an expired
  // sign-in or a wrong game.
  Value refused = {{"code", 0}, {"msg", "信息错误"}};
  std::string roleId = param(params, "c");
  if (roleId.empty()) return refused;
  return context_.withDb([&](Database& db) {
    // Taken once, so the sign-in check and updated_at use the same moment.
    std::int64_t now = context_.now();
    std::optional<Account> account = Account::findSignedIn(db, param(params, "z"), now);
    std::optional<Game> game = Game::find(db, param(params, "b"));
    if (!account || !game || game->appId != param(params, "i")) {
      return refused;
    }
    // A repeated report overwrites the name, level, zone name and ext of its row. The zone is part
    // of the key: role 7 in zones 1 and 2 makes two rows.
    db.run("INSERT INTO roles (account_id, game, role_id, role_name, role_level, zone_id, zone_name, "
           "ext, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
           "ON CONFLICT (account_id, game, zone_id, role_id) DO UPDATE SET role_name = "
           "excluded.role_name, role_level = excluded.role_level, zone_name = excluded.zone_name, "
           "ext = excluded.ext, updated_at = excluded.updated_at",
           {account->id, game->row, roleId, param(params, "d"), param(params, "e"),
            param(params, "f"), param(params, "x"), param(params, "h"), now});
    return Value{{"code", 1}, {"msg", "上报成功"}};
  });
}

Value GameService::notice(const Value& params) {
  return context_.withDb([&](Database& db) {
    std::optional<Game> game = Game::find(db, param(params, "c"));
    if (!game) return Value{{"code", 0}, {"msg", "游戏不存在"}};
    Query q(db,
            "SELECT id, status, content FROM notices WHERE game = ? AND active = 1 "
            "ORDER BY id DESC LIMIT 1",
            {game->row});
    if (!q.next()) return Value{{"code", 0}, {"msg", "暂无公告"}};
    return Value{{"code", 1},
                 {"msg", "获取成功"},
                 {"data", {{"id", q.integer(0)}, {"status", q.integer(1)}, {"content", q.text(2)}}}};
  });
}

}  // namespace keltar::devserver
