#include "server/AdminView.h"

#include <map>
#include <utility>

#include "server/Html.h"
#include "server/OperatorClock.h"

namespace keltar::devserver {

using platform::Value;

namespace {

constexpr std::size_t kCutCharacters = 40;

const std::vector<std::pair<std::string, std::string>>& sections() {
  static const std::vector<std::pair<std::string, std::string>> all = {
      {"", "概览"},        {"games", "游戏"},    {"accounts", "账号"},         {"content", "内容"},
      {"sms", "短信验证码"}, {"orders", "订单与收据"}, {"requests", "请求记录"}, {"faults", "故障注入"},
      {"state", "数据"},
  };
  return all;
}

const std::map<std::string, std::string>& labels() {
  static const std::map<std::string, std::string> all = {
      {"id", "编号"}, {"username", "账号"}, {"phone", "手机号"}, {"nickname", "昵称"}, {"avatar", "头像"},
      {"coins", "平台币"}, {"real_name", "实名"}, {"id_number_masked", "身份证号"}, {"birth_date", "出生日期"},
      {"minor_override", "身份设定"}, {"daily_allowance", "每日时长(秒)"}, {"created_at", "创建时间"},
      {"played_today", "今日已玩(秒)"}, {"minor", "未成年"}, {"game_id", "游戏"}, {"app_id", "应用"},
      {"name", "名称"}, {"app_key", "密钥"}, {"bundle_id", "Bundle ID"}, {"min_version", "最低版本"},
      {"download_url", "下载地址"}, {"realname_required", "要求实名"}, {"realname_skippable", "实名可跳过"},
      {"minor_daily_seconds", "未成年每日时长(秒)"}, {"minor_hours_from", "未成年可玩起(时)"},
      {"minor_hours_to", "未成年可玩止(时)"}, {"welfare", "福利"}, {"post_desc", "推广文案"}, {"post_url", "推广链接"},
      {"content", "内容"}, {"status", "状态"}, {"active", "启用"}, {"product_id", "商品ID"}, {"money", "金额"},
      {"tag", "标签"}, {"title", "标题"}, {"body", "正文"}, {"url", "链接"}, {"time", "时间"}, {"pic", "图片"},
      {"servername", "区服名"}, {"day", "日期"}, {"hour", "时刻"}, {"is_display", "已开服"}, {"excerpt", "简介"},
      {"total", "总数"}, {"channel", "渠道"}, {"addtime", "添加时间"}, {"purpose", "用途"}, {"code", "验证码"},
      {"used_at", "使用时间"}, {"order_id", "订单号"}, {"account_id", "账号编号"}, {"kind", "类型"},
      {"role_id", "角色"}, {"server_id", "区服"}, {"os", "系统"}, {"device", "设备"}, {"product_name", "商品名"},
      {"product_desc", "商品描述"}, {"attach", "附加"}, {"state", "状态"}, {"transaction_id", "交易号"},
      {"store_money", "商店金额"}, {"credited_at", "到账时间"}, {"purchase_time", "购买时间"},
      {"received_at", "收到时间"}, {"outcome", "结果"}, {"game", "游戏编号"}, {"at", "时间"},
      {"method", "方法"}, {"path", "路径"}, {"duration_ms", "耗时(ms)"}, {"account", "账号"}, {"fault", "故障"},
      {"count", "次数"}, {"fired", "已触发"}, {"description", "参数"}, {"remaining", "剩余"}, {"expires_at", "过期时间"},
  };
  return all;
}

bool isSeconds(const std::string& column) {
  return column == "at" || (column.size() > 3 && column.compare(column.size() - 3, 3, "_at") == 0) ||
         column == "login_time";
}

// The first `count` characters of UTF-8 text.
std::string prefix(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; at < text.size() && n < count; ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

constexpr const char* kStyle =
    "*{box-sizing:border-box}"
    "body{font-family:'Noto Sans CJK SC',sans-serif;margin:0;color:#222;background:#f4f5f7;font-size:14px}"
    "header{background:#263238;color:#fff;padding:8px 12px;display:flex;flex-wrap:wrap;gap:8px;align-items:center}"
    "header h1{font-size:16px;margin:0 12px 0 0}"
    ".clock{display:flex;flex-wrap:wrap;gap:6px;align-items:center;font-size:13px}"
    ".clock b{font-variant-numeric:tabular-nums}.clock .moved{color:#ffcc80}"
    "nav{background:#fff;border-bottom:1px solid #ddd;padding:0 8px;display:flex;flex-wrap:wrap}"
    "nav a{padding:9px 10px;color:#37474f;text-decoration:none;border-bottom:3px solid transparent}"
    "nav a.here{border-color:#ff7f00;color:#000;font-weight:bold}"
    "main{padding:12px;max-width:1280px}"
    "h2{font-size:17px;margin:18px 0 8px}h3{font-size:15px;margin:14px 0 6px}"
    ".card{background:#fff;border:1px solid #ddd;border-radius:6px;padding:10px;margin:8px 0}"
    ".scroll{overflow-x:auto;max-width:100%}"
    "table{border-collapse:collapse;font-size:13px;background:#fff;width:100%}"
    "td,th{border-bottom:1px solid #e5e5e5;padding:5px 6px;text-align:left;vertical-align:top}"
    "th{background:#eceff1;white-space:nowrap;font-weight:600}"
    "tr.changed td{background:#fff3c4;transition:background 2s}"
    ".cut{display:inline-block;max-width:16em;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;"
    "vertical-align:bottom}"
    "form.inline{display:inline}form.block{display:flex;flex-wrap:wrap;gap:6px 12px;align-items:flex-end}"
    "label{display:inline-flex;flex-direction:column;font-size:12px;color:#555;gap:2px}"
    "input,select,textarea{font-size:13px;padding:4px;border:1px solid #bbb;border-radius:4px;max-width:100%}"
    "button{font-size:13px;padding:5px 10px;border:1px solid #ff7f00;background:#ff7f00;color:#fff;"
    "border-radius:4px;cursor:pointer}"
    "a.button{display:inline-block;padding:6px 12px;background:#ff7f00;color:#fff;text-decoration:none;"
    "border-radius:4px}"
    "button:disabled{opacity:.5;cursor:not-allowed}button.quiet{background:#fff;color:#e65100}header button{border-color:#ffb74d}"
    ".msg{padding:8px 10px;background:#e8f5e9;border:1px solid #66bb6a;border-radius:4px;margin:0 0 8px}"
    ".msg.failed{background:#ffebee;border-color:#e57373}"
    "details summary{cursor:pointer;color:#1565c0}dl{margin:4px 0;display:grid;grid-template-columns:auto 1fr;"
    "gap:2px 8px}dt{color:#666}dd{margin:0;word-break:break-all}"
    "pre{white-space:pre-wrap;word-break:break-all;background:#f7f7f7;padding:6px;margin:4px 0;font-size:12px}"
    ".muted{color:#777}.fault{color:#c62828;font-weight:bold}"
    "@media (max-width:600px){main{padding:8px}nav a{padding:7px 6px}}";

}  // namespace

std::string AdminView::label(const std::string& column) {
  auto found = labels().find(column);
  return found == labels().end() ? column : found->second;
}

std::string AdminView::href(const std::string& path, const std::string& query) const {
  std::string all = query;
  if (!token_.empty()) all += (all.empty() ? "" : "&") + std::string("token=") + urlEncode(token_);
  return path + (all.empty() ? "" : "?" + all);
}

std::string AdminView::form(const std::string& action, const std::string& target, const std::string& fields,
                            const std::string& button, const std::string& cssClass) const {
  return "<form class=\"" + cssClass + "\" method=\"post\" action=\"/admin/form/" + escape(action) + "/" +
         escape(urlEncode(target)) + "\">" + (token_.empty() ? "" : hiddenField("token", token_)) + fields +
         "<button>" + escape(button) + "</button></form>";
}

std::string AdminView::field(const std::string& label, const std::string& name, const std::string& value,
                             const std::string& attributes) {
  return "<label>" + escape(label) + "<input name=\"" + escape(name) + "\" value=\"" + escape(value) + "\" " +
         attributes + "></label>";
}

std::string AdminView::time(std::int64_t seconds) const { return OperatorClock::readable(seconds, utcOffset_); }

std::string AdminView::timeOfDay(std::int64_t seconds) const {
  return OperatorClock::format(seconds, utcOffset_).substr(11, 8);
}

std::string AdminView::cell(const std::string& column, const Value& value) const {
  if (value.is_null()) return "<span class=\"muted\">—</span>";
  if (value.is_boolean()) return value.get<bool>() ? "是" : "否";
  if (value.is_number_integer() && isSeconds(column)) {
    return "<span title=\"" + std::to_string(platform::intValue(value)) + "\">" + time(platform::intValue(value)) +
           "</span>";
  }
  if (value.is_number_integer() && column == "purchase_time") return time(platform::intValue(value) / 1000);
  std::string text = platform::textValue(value).value_or(value.dump());
  std::string shown = prefix(text, kCutCharacters);
  if (shown.size() == text.size()) return escape(text);
  return "<span class=\"cut\" title=\"" + escape(text) + "\">" + escape(shown) + "…</span>";
}

std::string AdminView::table(const Value& rows, const AdminTable& options) const {
  if (!rows.is_array() || rows.empty()) return "<p class=\"muted\">（无）</p>";
  std::vector<std::string> columns = options.columns;
  if (columns.empty()) {
    for (const auto& [key, value] : rows.front().items()) columns.push_back(key);
  }
  std::string out = "<div class=\"scroll\"><table><tr>";
  for (const std::string& column : columns) out += "<th>" + escape(label(column)) + "</th>";
  if (options.details || options.actions) out += "<th></th>";
  out += "</tr>";
  for (const Value& row : rows) {
    std::string key = options.key.empty() ? "" : platform::textValue(platform::member(row, options.key)).value_or("");
    bool changed = !key.empty() && key == options.changed;
    out += "<tr" + (key.empty() ? std::string() : " id=\"row-" + escape(key) + "\"") +
           (changed ? " class=\"changed\"" : "") + ">";
    for (const std::string& column : columns) {
      const Value* value = platform::member(row, column);
      out += "<td>" + (value ? cell(column, *value) : std::string()) + "</td>";
    }
    if (options.details || options.actions) {
      out += "<td>";
      if (options.actions) out += options.actions(row);
      if (options.details) {
        out += "<details><summary>详情</summary><dl>";
        for (const auto& [column, value] : row.items()) {
          out += "<dt>" + escape(label(column)) + "</dt><dd>" +
                 escape(platform::textValue(value).value_or(value.is_null() ? "" : value.dump())) + "</dd>";
        }
        out += "</dl></details>";
      }
      out += "</td>";
    }
    out += "</tr>";
  }
  return out + "</table></div>";
}

std::string AdminView::page(const std::string& section, const std::string& body, const std::string& clock,
                            const std::string& message, const std::string& head) const {
  std::string title = "管理";
  std::string nav;
  for (const auto& [path, name] : sections()) {
    bool here = path == section;
    if (here) title = name;
    nav += "<a href=\"" + escape(href(path.empty() ? "/admin" : "/admin/" + path)) + "\"" +
           (here ? " class=\"here\"" : "") + ">" + escape(name) + "</a>";
  }
  std::string note;
  if (!message.empty()) {
    bool failed = message.rfind("失败", 0) == 0;
    note = std::string("<p class=\"msg") + (failed ? " failed" : "") + "\" role=\"status\">" + escape(message) + "</p>";
  }
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
         escape(title) + " · keltar-devserver</title><link rel=\"icon\" href=\"data:,\"><style>" + kStyle +
         "</style>" + head + "</head><body><header><h1>keltar-devserver 管理</h1>" + clock + "</header><nav>" + nav +
         "</nav><main>" + note + body + "</main></body></html>\n";
}

}  // namespace keltar::devserver
