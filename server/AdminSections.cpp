#include "server/AdminSections.h"

#include <algorithm>
#include <utility>

#include "server/Html.h"
#include "server/OperatorClock.h"
#include "server/Params.h"
#include "server/TableSpec.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// The minor choice of an account's form, opened on the account's current one: the form always
// sends it, so saving only the allowance must not reset it.
std::string minorChoice(const Value& current) {
  std::string value = current.is_null() ? "" : (platform::intValue(current) != 0 ? "1" : "0");
  std::string out = "<label>身份<select name=\"minor\">";
  for (auto [option, label] : {std::pair{"", "按实名"}, std::pair{"1", "未成年"}, std::pair{"0", "成年"}}) {
    out += "<option value=\"" + std::string(option) + "\"" + (value == option ? " selected" : "") + ">" + label +
           "</option>";
  }
  return out + "</select></label>";
}

std::string offsetText(std::int64_t offset) {
  std::int64_t magnitude = offset < 0 ? -offset : offset;
  std::string out = offset < 0 ? "-" : "+";
  if (magnitude >= 86400) out += std::to_string(magnitude / 86400) + "天";
  if (magnitude % 86400 >= 3600) out += std::to_string(magnitude % 86400 / 3600) + "时";
  if (magnitude % 3600 >= 60) out += std::to_string(magnitude % 3600 / 60) + "分";
  if (magnitude < 60) out += std::to_string(magnitude) + "秒";
  return out;
}

}  // namespace

std::string contentName(const std::string& resource) {
  static const std::pair<const char*, const char*> names[] = {{"notices", "公告"},   {"products", "商品"},
                                                               {"activities", "活动"}, {"servers", "区服"},
                                                               {"gifts", "礼包"},     {"messages", "消息"}};
  for (const auto& [key, name] : names) {
    if (resource == key) return name;
  }
  return resource;
}

std::string AdminSection::param(const char* name) const { return keltar::devserver::param(query, name); }

std::string AdminSection::clock(const std::string& back) const {
  Value state = ops.clock().state().body;
  std::int64_t offset = platform::intValue(state["offset_seconds"]);
  std::string at = keltar::devserver::param(state, "at");
  std::string out = "<div class=\"clock\" id=\"clock\"><span>运营时间 <b id=\"operator-time\">" +
                    escape(view.time(platform::intValue(state["now"]))) + "</b> (UTC" + escape(at.substr(19)) + ")";
  if (offset != 0) out += " <span class=\"moved\">已调 " + escape(offsetText(offset)) + "</span>";
  out += "</span>";
  std::string backField = hiddenField("back", back);
  out += view.form("clock-next-day", "now", backField, "下一天");
  Value games = ops.list("games", "").body["rows"];
  auto setsHours = [](const Value& game) {
    const Value* from = platform::member(game, "minor_hours_from");
    const Value* to = platform::member(game, "minor_hours_to");
    return from && to && !from->is_null() && !to->is_null() && *from != *to;
  };
  auto withHours = std::find_if(games.begin(), games.end(), setsHours);
  if (withHours != games.end()) {
    out += view.form("clock-closed-hours", keltar::devserver::param(*withHours, "game_id"), backField,
                     "进入未成年禁玩时段");
  } else {
    // Shown all the same, so the tester learns where the hours are set.
    out += "<button disabled title=\"没有游戏设置未成年可玩时段（游戏页的「未成年可玩起/止(时)」）\">"
           "进入未成年禁玩时段</button>";
  }
  if (offset != 0) out += view.form("clock-real", "now", backField, "回到真实时间");
  out += view.form("clock-set", "now",
                   backField + "<input type=\"datetime-local\" name=\"at\" aria-label=\"设为时间\" value=\"" +
                       escape(at.substr(0, 16)) + "\">",
                   "设为");
  return out + "</div>";
}

std::string AdminSection::overview() const {
  Value counts = ops.stats().body["counts"];
  std::string out = "<h2>概览</h2><div class=\"card\"><dl>";
  for (const auto& [table, count] : counts.items()) {
    static const std::pair<const char*, const char*> names[] = {
        {"accounts", "账号"}, {"sessions", "登录会话"}, {"play_reports", "时长上报"},
        {"orders", "订单"},   {"credits", "到账"},      {"receipts", "收据校验"}};
    std::string name = table;
    for (const auto& [key, label] : names) {
      if (table == key) name = label;
    }
    out += "<dt>" + escape(name) + "</dt><dd>" + escape(count.dump()) + "</dd>";
  }
  out += "</dl></div><p>用「数据」可重置、导出或导入全部数据；用「故障注入」让某个接口出错、变慢或断开；"
         "「请求记录」显示 SDK 发来的每个请求与应答（密码、凭证、签名、会话和验证码显示为 ***）。</p>";
  return out;
}

std::string AdminSection::games() const {
  std::string out = "<h2>游戏</h2>";
  Value games = ops.list("games", "").body["rows"];
  for (const Value& game : games) {
    std::string id = keltar::devserver::param(game, "game_id");
    bool changed = param("changed") == id;
    out += "<div class=\"card" + std::string(changed ? " changed" : "") + "\" id=\"row-" + escape(id) + "\"><h3>" +
           escape(keltar::devserver::param(game, "name")) + "（游戏 " + escape(id) + "，应用 " + escape(keltar::devserver::param(game, "app_id")) +
           "，密钥 " + escape(keltar::devserver::param(game, "app_key")) + "）</h3>";
    std::string fields;
    for (const char* key : {"min_version", "download_url", "bundle_id", "realname_required", "realname_skippable",
                            "minor_daily_seconds", "minor_hours_from", "minor_hours_to", "post_desc", "post_url",
                            "welfare"}) {
      fields += AdminView::field(AdminView::label(key), key, keltar::devserver::param(game, key), "size=\"12\"");
    }
    out += view.form("game", id, fields, "保存", "block") + "</div>";
  }
  return out;
}

std::string AdminSection::accounts() const {
  AdminTable table;
  table.columns = {"username", "phone", "nickname", "real_name", "birth_date", "minor", "daily_allowance",
                   "played_today", "coins", "created_at"};
  table.key = "username";
  table.changed = param("changed");
  table.actions = [this](const Value& account) {
    std::string name = keltar::devserver::param(account, "username");
    std::string fields = minorChoice(account["minor_override"]) +
                         AdminView::field("每日时长(秒，空：游戏默认)", "daily_allowance",
                                          keltar::devserver::param(account, "daily_allowance"), "size=\"6\" inputmode=\"numeric\"");
    return "<details><summary>操作</summary>" + view.form("account", name, fields, "保存", "block") + " " +
           view.form("reset-play-time", name, "", "重置今日时长") + " " +
           view.form("revoke", name, "", "吊销登录凭证") + " <a href=\"" +
           escape(view.href("/admin/requests", "account=" + urlEncode(name))) + "\">请求记录</a></details>";
  };
  std::string out = "<h2>账号</h2>" + view.table(ops.accounts().body["rows"], table);
  out += "<h3>新建账号</h3><div class=\"card\">" +
         view.form("create-account", "new",
                   AdminView::field("账号", "username") +
                       AdminView::field("密码", "password", "", "type=\"password\" autocomplete=\"new-password\"") +
                       AdminView::field("手机号", "phone", "", "inputmode=\"numeric\""),
                   "新建账号", "block") +
         "</div>";
  return out;
}

std::string AdminSection::content() const {
  std::string links;
  std::string out;
  for (const TableSpec& kind : TableSpec::all()) {
    std::string resource = kind.resource;
    if (resource == "games") continue;
    std::string name = contentName(resource);
    links += "<a href=\"#" + resource + "\">" + escape(name) + "</a> ";
    AdminTable table;
    table.key = "id";
    table.changed = param("table") == resource ? param("changed") : "";
    table.actions = [this, resource](const Value& row) {
      return view.form("delete", resource + "/" + keltar::devserver::param(row, "id"), "", "删除", "inline");
    };
    std::string fields;
    if (kind.perGame) fields += AdminView::field("游戏", "game_id", "1001", "size=\"6\"");
    if (kind.perAccount) fields += AdminView::field("账号（空：所有人）", "username", "", "size=\"12\"");
    for (const ColumnSpec& column : kind.columns) fields += AdminView::field(AdminView::label(column.name), column.name);
    out += "<h2 id=\"" + resource + "\">" + escape(name) + "</h2>" + view.table(ops.list(resource, "").body["rows"], table) +
           "<details class=\"card\"><summary>添加" + escape(name) + "</summary>" +
           view.form("create", resource, fields, "添加", "block") + "</details>";
  }
  return "<p>" + links + "</p>" + out;
}

std::string AdminSection::sms() const {
  AdminTable table;
  table.columns = {"phone", "purpose", "code", "created_at", "used_at"};
  return "<h2>短信验证码（模拟发送）</h2><p class=\"muted\">模拟器不发短信：每条验证码都列在这里并打印到标准输出。</p>" +
         view.table(ops.smsCodes().body["rows"], table);
}

std::string AdminSection::orders() const {
  AdminTable orders;
  orders.columns = {"order_id", "username", "game_id", "money", "product_id", "state", "created_at", "credited_at"};
  orders.key = "order_id";
  orders.details = true;
  AdminTable receipts;
  receipts.columns = {"order_id", "transaction_id", "product_id", "store_money", "purchase_time", "received_at",
                      "outcome"};
  receipts.details = true;
  AdminTable credits;
  credits.columns = {"order_id", "account_id", "product_id", "money", "credited_at"};
  return "<h2>订单</h2>" + view.table(ops.orders().body["rows"], orders) + "<h2>收据校验</h2>" +
         view.table(ops.receipts().body["rows"], receipts) + "<h2>到账</h2>" +
         view.table(ops.credits().body["rows"], credits);
}

}  // namespace keltar::devserver
