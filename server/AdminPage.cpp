#include "server/AdminPage.h"

#include <charconv>
#include <utility>

#include "server/HttpSupport.h"
#include "server/Html.h"
#include "server/TableSpec.h"

namespace keltar::devserver {

using platform::Value;

namespace {

std::string cell(const Value& v) {
  if (v.is_null()) return "<td></td>";
  return "<td>" + escape(platform::textValue(v).value_or(v.dump())) + "</td>";
}

// The minor choice of an account's form, opened on the account's current one: the form always
// sends it, so saving only the allowance must not reset it.
std::string minorChoice(const Value& current) {
  std::string value = current.is_null() ? "" : (platform::intValue(current) != 0 ? "1" : "0");
  std::string out = "<select name=\"minor\">";
  for (auto [option, label] : {std::pair{"", "按实名"}, std::pair{"1", "未成年"}, std::pair{"0", "成年"}}) {
    out += "<option value=\"" + std::string(option) + "\"" + (value == option ? " selected" : "") + ">" + label +
           "</option>";
  }
  return out + "</select>";
}

class Page {
 public:
  Page(AdminOperations& ops, std::string token) : ops_(ops), token_(std::move(token)) {}

  std::string render(const std::string& message);
  // Handles a form post; gives the message to show.
  std::string submit(const std::string& action, const std::string& target, const Value& form);
  std::string home() const { return token_.empty() ? "/admin" : "/admin?token=" + urlEncode(token_); }

 private:
  std::string form(const std::string& action, const std::string& target, const std::string& fields,
                   const std::string& button, const char* cssClass = "inline") const;
  std::string table(const Value& rows, const std::string& resource) const;
  std::string addForm(const TableSpec& kind) const;
  std::string gamesSection();
  std::string accountsSection();
  std::string contentSection(const TableSpec& kind);
  std::string readOnlySection(const char* title, const AdminResult& result) const;

  AdminOperations& ops_;
  std::string token_;
};

std::string Page::form(const std::string& action, const std::string& target, const std::string& fields,
                       const std::string& button, const char* cssClass) const {
  return "<form class=\"" + std::string(cssClass) + "\" method=\"post\" action=\"/admin/form/" + escape(action) +
         "/" + escape(urlEncode(target)) + "\">" + (token_.empty() ? "" : hiddenField("token", token_)) + fields +
         "<button>" + escape(button) + "</button></form>";
}

std::string Page::table(const Value& rows, const std::string& resource) const {
  if (!rows.is_array() || rows.empty()) return "<p>（无）</p>";
  std::string out = "<table><tr>";
  for (const auto& [key, value] : rows.front().items()) out += "<th>" + escape(key) + "</th>";
  out += resource.empty() ? "</tr>" : "<th></th></tr>";
  for (const Value& row : rows) {
    out += "<tr>";
    for (const auto& [key, value] : row.items()) out += cell(value);
    if (!resource.empty()) {
      std::string id = platform::textValue(row["id"]).value_or("");
      out += "<td>" + form("delete", resource + "/" + id, "", "删除") + "</td>";
    }
    out += "</tr>";
  }
  return out + "</table>";
}

std::string Page::addForm(const TableSpec& kind) const {
  std::string fields;
  if (kind.perGame) fields += "game_id <input name=\"game_id\" size=\"6\" value=\"1001\"> ";
  if (kind.perAccount) fields += "username <input name=\"username\" size=\"12\" placeholder=\"空：所有人\"> ";
  for (const ColumnSpec& column : kind.columns) {
    fields += std::string(column.name) + " <input name=\"" + column.name + "\" size=\"10\"> ";
  }
  return form("create", kind.resource, fields, "添加", "block");
}

std::string Page::gamesSection() {
  std::string out = "<h2>游戏</h2>";
  AdminResult games = ops_.list("games", "");
  out += table(games.body["rows"], "");
  for (const Value& game : games.body["rows"]) {
    std::string id = platform::textValue(game["game_id"]).value_or("");
    std::string fields;
    for (const char* key : {"min_version", "download_url", "bundle_id", "realname_required", "realname_skippable",
                            "minor_daily_seconds", "minor_hours_from", "minor_hours_to", "post_desc", "post_url",
                            "welfare"}) {
      fields += std::string(key) + " <input name=\"" + key + "\" size=\"10\" value=\"" +
                escape(platform::textValue(game[key]).value_or("")) + "\"> ";
    }
    out += "<p>游戏 " + escape(id) + "：" + form("game", id, fields, "保存") + "</p>";
  }
  return out;
}

std::string Page::accountsSection() {
  std::string out = "<h2>账号</h2>";
  AdminResult accounts = ops_.accounts();
  out += table(accounts.body["rows"], "");
  for (const Value& account : accounts.body["rows"]) {
    std::string name = platform::textValue(account["username"]).value_or("");
    std::string allowance = platform::textValue(account["daily_allowance"]).value_or("");
    std::string fields = minorChoice(account["minor_override"]) +
                         " 每日时长（秒，空：游戏默认）<input name=\"daily_allowance\" size=\"6\" value=\"" +
                         escape(allowance) + "\"> ";
    out += "<p>" + escape(name) + "：" + form("account", name, fields, "保存") + " " +
           form("reset-play-time", name, "", "重置今日时长") + " " + form("revoke", name, "", "吊销登录凭证") +
           "</p>";
  }
  out += form("create-account", "new",
              "username <input name=\"username\"> password <input name=\"password\" type=\"password\"> "
              "phone <input name=\"phone\"> ",
              "新建账号", "block");
  return out;
}

std::string Page::contentSection(const TableSpec& kind) {
  return std::string("<h2>") + kind.resource + "</h2>" + table(ops_.list(kind.resource, "").body["rows"], kind.resource) +
         addForm(kind);
}

std::string Page::readOnlySection(const char* title, const AdminResult& result) const {
  return std::string("<h2>") + title + "</h2>" + table(result.body["rows"], "");
}

std::string Page::render(const std::string& message) {
  std::string body = "<h1>keltar-devserver 管理</h1>";
  if (!message.empty()) body += "<p class=\"msg\">" + escape(message) + "</p>";
  body += gamesSection() + accountsSection();
  for (const TableSpec& kind : TableSpec::all()) {
    if (std::string(kind.resource) != "games") body += contentSection(kind);
  }
  body += readOnlySection("短信验证码（模拟发送）", ops_.smsCodes());
  body += readOnlySection("订单", ops_.orders());
  body += readOnlySection("收据校验", ops_.receipts());
  body += readOnlySection("到账", ops_.credits());
  return htmlPage("keltar-devserver 管理", body);
}

Value withoutEmpty(const Value& form, std::initializer_list<const char*> keys) {
  Value out = form;
  for (const char* key : keys) {
    if (out.contains(key) && out[key] == "") out[key] = nullptr;
  }
  return out;
}

std::string Page::submit(const std::string& action, const std::string& target, const Value& form) {
  Value fields = form;
  fields.erase("token");
  AdminResult result;
  if (action == "game") {
    result = ops_.updateGame(target, fields);
  } else if (action == "account") {
    result = ops_.updateAccount(target, withoutEmpty(fields, {"minor", "daily_allowance"}));
  } else if (action == "reset-play-time") {
    result = ops_.resetPlayTime(target);
  } else if (action == "revoke") {
    result = ops_.revokeCredentials(target);
  } else if (action == "create-account") {
    result = ops_.createAccount(fields);
  } else if (action == "create") {
    Value row = Value::object();
    for (const auto& [key, value] : fields.items()) {
      if (value != "") row[key] = value;
    }
    result = ops_.create(target, row);
  } else if (action == "delete") {
    std::size_t slash = target.find('/');
    std::int64_t id = 0;
    if (slash != std::string::npos) std::from_chars(target.data() + slash + 1, target.data() + target.size(), id);
    result = ops_.remove(target.substr(0, slash), id);
  } else {
    return "未知操作";
  }
  return result.status == 200 ? "已保存" : "失败：" + platform::textValue(result.body["error"]).value_or("");
}

}  // namespace

void installAdminPage(http::Router& server, AdminOperations& operations, const std::string& token) {
  auto page = std::make_shared<Page>(operations, token);
  server.Get("/admin", [page](const http::Request& request, http::Response& response) {
    response.set_content(page->render(request.get_param_value("msg")), "text/html; charset=utf-8");
  });
  server.Post("/admin/form/([a-z-]+)/(.+)", [page](const http::Request& request, http::Response& response) {
    std::optional<Value> form = formParams(request);
    std::string message = form ? page->submit(request.matches[1], request.matches[2], *form) : "请求格式错误";
    std::string home = page->home();
    response.set_redirect(home + (home.find('?') == std::string::npos ? "?msg=" : "&msg=") + urlEncode(message), 303);
  });
}

}  // namespace keltar::devserver
