#include "server/ContentService.h"

#include <algorithm>
#include <cctype>

#include "server/Account.h"
#include "server/Game.h"
#include "server/HttpSupport.h"
#include "server/Params.h"
#include "server/Secrets.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// "a" is 0 for failure and 1 in the success replies; a failure has no data or paging keys, so
// clients must test "a" first.
Value contentFailure(const std::string& message) { return {{"a", 0}, {"b", message}}; }

// Division rounded up: 21 rows at size 10 give (21 + 9) / 10 = 3 pages, and no rows give 0 pages.
// The size must be at least 1.
std::int64_t pageCount(std::int64_t rows, std::int64_t size) { return (rows + size - 1) / size; }

// The query ends with this function, so its cached statement is free again when the caller goes
// on.
std::int64_t count(Database& db, const std::string& sql, const std::vector<SqlValue>& params) {
  Query q(db, sql, params);
  return q.next() ? q.integer(0) : 0;
}

// The account a request names, when it has a live session.
std::optional<Account> signedIn(Database& db, const Value& params, std::int64_t now) {
  return Account::findSignedIn(db, param(params, "username"), now);
}

// Takes two parameters in this order: account id, then channel. A message with a null account goes
// to everybody, and one with an empty channel goes to every channel; otherwise both must match.
// The leading space lets it follow a SELECT list directly.
constexpr const char* kVisibleMessages =
    " FROM messages m WHERE (m.account_id IS NULL OR m.account_id = ?) AND "
    "(m.channel = '' OR m.channel = ?)";

// The account id is bound twice, first for visibility and last for the read mark. A message counts
// as unread while message_reads has no row for it and this account.
std::int64_t unreadMessages(Database& db, std::int64_t accountId, const std::string& channel) {
  return count(db,
               std::string("SELECT COUNT(*)") + kVisibleMessages +
                   " AND NOT EXISTS (SELECT 1 FROM message_reads r WHERE r.message = m.id AND "
                   "r.account_id = ?)",
               {accountId, channel, accountId});
}

}  // namespace

// The path is appended to the base as it is, so the base has to end with a slash.
std::string ContentService::activityLink(std::int64_t id, const std::string& url, const std::string& base) {
  if (!url.empty()) return absoluteLink(base, url);
  return base + "appview/News/show?id=" + std::to_string(id);
}

std::string ContentService::messageKey(std::int64_t id) const {
  return sha256Hex(context_.settings().serverSecret + "/message/" + std::to_string(id)).substr(0, 16);
}

std::string ContentService::messageLink(std::int64_t id, const std::string& url,
                                        const std::string& base) const {
  // A message with its own link gets no key; only the emulator's page carries one.
  if (!url.empty()) return absoluteLink(base, url);
  return base + "appview/Mynews/show?id=" + std::to_string(id) + "&key=" + messageKey(id);
}

Value ContentService::profile(const Value& params, const std::string& base) {
  return context_.withDb([&](Database& db) {
    std::optional<Account> account = signedIn(db, params, context_.now());
    if (!account) return contentFailure("请先登录");
    std::optional<Game> game = Game::find(db, param(params, "gid"));
    if (!game) return contentFailure("游戏不存在");
    // Only whether a phone is bound goes into the reply, under two keys; the number itself is not
    // sent.
    int bound = account->phone ? 1 : 0;
    Value user = {{"avatar", absoluteLink(base, account->avatar)},
                  {"nicename", account->nickname},
                  {"money", account->coins},
                  {"ismobile", bound},
                  {"id_card", account->isVerified() ? 1 : 0},
                  {"mobile", bound},
                  {"weidu", unreadMessages(db, account->id, param(params, "cpsId"))}};
    Value post = {{"t_desc", game->postDesc}, {"url", absoluteLink(base, game->postUrl)}};
    return Value{{"a", 1},
                 {"b", ""},
                 {"c", {{"uinfo", user}, {"post", post}, {"ginfo", {{"fanli", game->welfare}}}}}};
  });
}

Value ContentService::activities(const Value& params, const std::string& base) {
  // Keeps the size within 1 to 50: 200 becomes 50 and 0 becomes 1. The lower bound also keeps
  // pageCount from dividing by zero.
  std::int64_t size = std::clamp<std::int64_t>(platform::intValue(platform::member(params, "num")), 1, 50);
  // A missing size would otherwise be clamped like a number; here it gets the default of 10.
  if (param(params, "num").empty()) size = kPageSize;
  std::int64_t page = pageParam(params, "pagecode");
  return context_.withDb([&](Database& db) {
    std::optional<Game> game = Game::find(db, param(params, "gid"));
    if (!game) return contentFailure("游戏不存在");
    Value rows = Value::array();
    // The offset skips the earlier pages: page 3 at size 20 starts after 40 rows.
    Query q(db,
            "SELECT id, tag, title, url, time, pic FROM activities WHERE game = ? ORDER BY id DESC "
            "LIMIT ? OFFSET ?",
            {game->row, size, (page - 1) * size});
    while (q.next()) {
      rows.push_back({{"id", q.integer(0)},
                      {"tag", q.text(1)},
                      {"post_title", q.text(2)},
                      {"url", activityLink(q.integer(0), q.text(3), base)},
                      {"time", q.text(4)},
                      {"pic", absoluteLink(base, q.text(5))}});
    }
    // Counted separately because the query above sees one page only; a page past the end has empty
    // lists but still the right total.
    std::int64_t total = count(db, "SELECT COUNT(*) FROM activities WHERE game = ?", {game->row});
    return Value{{"a", 1}, {"b", ""}, {"now_page", page}, {"total_page", pageCount(total, size)},
                 {"lists", rows}};
  });
}

Value ContentService::servers(const Value& params) {
  std::int64_t page = pageParam(params, "pagecode");
  // Only the exact text "0" asks for rows with is_display 0; a missing or different value means 1.
  std::int64_t display = param(params, "is_display") == "0" ? 0 : 1;
  return context_.withDb([&](Database& db) {
    std::optional<Game> game = Game::find(db, param(params, "gid"));
    if (!game) return contentFailure("游戏不存在");
    Value rows = Value::array();
    // The id as last sort key gives servers with the same day and hour a fixed order, so none is
    // repeated or skipped between pages.
    Query q(db,
            "SELECT servername, day, hour FROM servers WHERE game = ? AND is_display = ? "
            "ORDER BY day DESC, hour DESC, id DESC LIMIT ? OFFSET ?",
            {game->row, display, kPageSize, (page - 1) * kPageSize});
    while (q.next()) rows.push_back({{"servername", q.text(0)}, {"day", q.text(1)}, {"hour", q.text(2)}});
    // Needs both conditions of the list query, or the page total would include servers of the
    // other display state.
    std::int64_t total = count(db, "SELECT COUNT(*) FROM servers WHERE game = ? AND is_display = ?",
                               {game->row, display});
    return Value{{"a", 1}, {"b", ""}, {"now_page", page}, {"total_page", pageCount(total, kPageSize)},
                 {"lists", rows}};
  });
}

Value ContentService::gifts(const Value& params) {
  std::int64_t page = pageParam(params, "pagecode");
  return context_.withDb([&](Database& db) {
    std::optional<Account> account = signedIn(db, params, context_.now());
    if (!account) return contentFailure("请先登录");
    std::optional<Game> game = Game::find(db, param(params, "gid"));
    if (!game) return contentFailure("游戏不存在");
    Value rows = Value::array();
    // Parameters bind by their position in the text, so the account id of the subquery comes
    // before the game of the outer WHERE. The code column is NULL for a pack this account has not
    // claimed, which text() turns into an empty string.
    Query q(db,
            "SELECT p.id, p.name, p.excerpt, (SELECT COUNT(*) FROM gift_claims c WHERE c.pack = p.id), "
            "(SELECT code FROM gift_claims c WHERE c.pack = p.id AND c.account_id = ?) "
            "FROM gift_packs p WHERE p.game = ? ORDER BY p.id DESC LIMIT ? OFFSET ?",
            {account->id, game->row, kPageSize, (page - 1) * kPageSize});
    while (q.next()) {
      rows.push_back({{"id", q.integer(0)},
                      {"name", q.text(1)},
                      {"excerpt", q.text(2)},
                      {"remain_num", q.integer(3)},
                      {"code", q.text(4)}});
    }
    std::int64_t total = count(db, "SELECT COUNT(*) FROM gift_packs WHERE game = ?", {game->row});
    return Value{{"a", 1}, {"b", ""}, {"now_page", page}, {"total_page", pageCount(total, kPageSize)},
                 {"lists", rows}};
  });
}

// Checks run in a fixed order: session, pack, earlier claim, stock. The earlier claim comes before
// the stock so that an account can still get its code back after the pack has run out.
Value ContentService::claimGift(const Value& params) {
  std::int64_t pack = platform::intValue(platform::member(params, "cardid"));
  return context_.withDb([&](Database& db) {
    std::int64_t now = context_.now();
    std::optional<Account> account = signedIn(db, params, now);
    if (!account) return contentFailure("请先登录");
    // Declared outside the block because the query that fills it ends there. It stays empty for a
    // NULL total, which means no limit.
    std::optional<std::int64_t> total;
    {
      Query q(db, "SELECT total FROM gift_packs WHERE id = ?", {pack});
      if (!q.next()) return contentFailure("礼包不存在");
      total = q.optionalInteger(0);
    }
    {
      Query q(db, "SELECT code FROM gift_claims WHERE pack = ? AND account_id = ?", {pack, account->id});
      if (q.next()) return contentFailure("您已领取过该礼包，礼包码：" + q.text(0));
    }
    // With a total of 100, the claim that finds 99 rows passes and the next, finding 100, is
    // refused. A total of 0 refuses everyone.
    if (total && count(db, "SELECT COUNT(*) FROM gift_claims WHERE pack = ?", {pack}) >= *total) {
      return contentFailure("礼包已领完");
    }
    std::string code = "KT" + randomHex(5);
    // Changes only the letters a to f of the hex part, so the code is in upper case throughout.
    std::transform(code.begin(), code.end(), code.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    db.run("INSERT INTO gift_claims (pack, account_id, code, claimed_at) VALUES (?, ?, ?, ?)",
           {pack, account->id, code, now});
    return Value{{"a", 1}, {"b", "领取成功，礼包码：" + code}, {"c", {{"code", code}}}};
  });
}

Value ContentService::messages(const Value& params, const std::string& base) {
  std::int64_t page = pageParam(params, "pagecode");
  std::string channel = param(params, "channel");
  return context_.withDb([&](Database& db) {
    std::optional<Account> account = signedIn(db, params, context_.now());
    if (!account) return contentFailure("请先登录");
    Value rows = Value::array();
    // The account id is bound twice: first for the EXISTS read mark, which stands in the SELECT
    // list, then for the visibility clause, followed by the channel and the page.
    Query q(db,
            std::string("SELECT m.id, m.title, m.content, m.addtime, m.url, EXISTS (SELECT 1 FROM "
                        "message_reads r WHERE r.message = m.id AND r.account_id = ?)") +
                kVisibleMessages + " ORDER BY m.id DESC LIMIT ? OFFSET ?",
            {account->id, account->id, channel, kPageSize, (page - 1) * kPageSize});
    while (q.next()) {
      rows.push_back({{"id", q.integer(0)},
                      {"status", q.integer(5) ? "1" : "0"},
                      {"title", q.text(1)},
                      {"content", q.text(2)},
                      {"addtime", q.text(3)},
                      {"url", messageLink(q.integer(0), q.text(4), base)}});
    }
    std::int64_t total = count(db, std::string("SELECT COUNT(*)") + kVisibleMessages, {account->id, channel});
    return Value{{"a", 1}, {"b", ""}, {"c", rows}, {"nowpage", page},
                 {"allnum", pageCount(total, kPageSize)}};
  });
}

// Fetching a message also marks it as read. A message addressed to another account gets the same
// answer as one that does not exist.
Value ContentService::readMessage(const Value& params, const std::string& base) {
  std::int64_t id = platform::intValue(platform::member(params, "id"));
  return context_.withDb([&](Database& db) {
    std::int64_t now = context_.now();
    std::optional<Account> account = signedIn(db, params, now);
    if (!account) return contentFailure("请先登录");
    Value message;
    {
      Query q(db,
              "SELECT id, title, content, addtime, url FROM messages WHERE id = ? AND "
              "(account_id IS NULL OR account_id = ?)",
              {id, account->id});
      if (!q.next()) return contentFailure("消息不存在");
      // The status is "1" although the mark is written only below: the reply describes the message
      // as it stands after this call.
      message = {{"id", q.integer(0)}, {"status", "1"}, {"title", q.text(1)}, {"content", q.text(2)},
                 {"addtime", q.text(3)}, {"url", messageLink(q.integer(0), q.text(4), base)}};
    }
    // When the read row already exists under the table's key, IGNORE keeps it with its first read
    // time instead of failing.
    db.run("INSERT OR IGNORE INTO message_reads (message, account_id, read_at) VALUES (?, ?, ?)",
           {id, account->id, now});
    return Value{{"a", 1}, {"b", ""}, {"c", message}};
  });
}

}  // namespace keltar::devserver
