// The admin page's workbench sections: the request log, the fault rules and the state.
#include <cstdio>

#include "server/AdminSections.h"
#include "server/Html.h"
#include "server/Params.h"

namespace keltar::devserver {

using platform::Value;

namespace {

std::string pretty(const Value& value) {
  if (value.is_string()) return escape(value.get<std::string>());
  return escape(value.dump(2, ' ', false, platform::Value::error_handler_t::replace));
}

std::string endpointChoice(const std::map<std::string, bool>& endpoints, const std::string& chosen,
                           const std::string& any) {
  std::string out = "<select name=\"path\"><option value=\"" + escape(any) + "\">" +
                    (any.empty() ? "全部" : "*（所有接口）") + "</option>";
  for (const auto& [path, scrambled] : endpoints) {
    out += "<option" + std::string(path == chosen ? " selected" : "") + ">" + escape(path) + "</option>";
  }
  return out + "</select>";
}

// The page shows the newest of the log's requests (each may carry two 16 KB bodies).
constexpr std::size_t kShownRequests = 200;

// One exchange: time, method, path, status ("未应答" when a fault sent nothing), duration,
// account, fault, and the decoded request and reply behind a summary.
std::string requestRow(const AdminView& view, const Value& r) {
  using keltar::devserver::param;
  std::int64_t status = platform::intValue(r["status"]);
  std::int64_t at = platform::intValue(r["at"]);
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.1f", r["duration_ms"].is_number() ? r["duration_ms"].get<double>() : 0.0);
  std::string path = param(r, "endpoint").empty() ? param(r, "path") : param(r, "endpoint");
  std::string fault = param(r, "fault");
  return "<tr id=\"request-" + param(r, "id") + "\"><td title=\"" + escape(view.time(at)) + "\">" +
         escape(view.timeOfDay(at)) + "</td><td>" + escape(param(r, "method")) + "</td><td>" + escape(path) +
         "</td><td" + (status >= 400 || status == 0 ? " class=\"fault\"" : "") + ">" +
         (status == 0 ? std::string("未应答") : std::to_string(status)) + "</td><td>" + duration + "</td><td>" +
         escape(param(r, "account")) + "</td><td>" +
         (fault.empty() ? "" : "<span class=\"fault\">" + escape(fault) + "</span>") +
         "</td><td><details><summary>请求与应答</summary><h4>请求参数</h4><pre class=\"request\">" +
         pretty(r["request"]) + "</pre><h4>应答</h4><pre class=\"reply\">" + pretty(r["reply"]) +
         "</pre></details></td></tr>";
}

}  // namespace

std::string AdminSection::requests() const {
  std::string path = param("path");
  std::string account = param("account");
  bool autoRefresh = param("auto") == "1";
  std::string filter = "<form class=\"block card\" method=\"get\" action=\"/admin/requests\">" +
                       (view.token().empty() ? "" : hiddenField("token", view.token())) + "<label>接口" +
                       endpointChoice(ops.faults().endpoints(), path, "") + "</label>" +
                       AdminView::field("账号", "account", account, "size=\"14\"") +
                       "<label>自动刷新<input type=\"checkbox\" name=\"auto\" value=\"1\"" +
                       (autoRefresh ? " checked" : "") + "></label><button>筛选</button></form>";
  Value records = ops.requests().list(kShownRequests, path, account).body["requests"];
  std::string rows;
  for (const Value& record : records) rows += requestRow(view, record);
  std::string table = records.empty() ? "<p class=\"muted\">（还没有请求）</p>"
                                      : "<div class=\"scroll\"><table id=\"requests\"><tr><th>时间</th><th>方法</th>"
                                        "<th>接口</th><th>状态</th><th>耗时(ms)</th><th>账号</th><th>故障</th><th></th></tr>" +
                                            rows + "</table></div>";
  return "<h2>请求记录</h2><p class=\"muted\">保留最近 " + std::to_string(RequestLog::kCapacity) +
         " 个请求（不含管理页面），这里显示最新的 " + std::to_string(kShownRequests) +
         " 个；密码、凭证、签名、会话和验证码显示为 ***。</p>" + filter + table +
         view.form("requests-clear", "all", "", "清空记录", "inline");
}

std::string AdminSection::faults() const {
  AdminTable table;
  table.columns = {"id", "path", "kind", "description", "count", "fired", "remaining"};
  table.key = "id";
  table.changed = param("changed");
  table.actions = [this](const Value& rule) { return view.form("fault-delete", keltar::devserver::param(rule, "id"), "", "删除"); };
  std::string kinds = "<label>类型<select name=\"kind\">";
  for (std::string_view kind : faultKindNames()) kinds += "<option>" + escape(kind) + "</option>";
  kinds += "</select></label>";
  std::string fields = "<label>接口" + endpointChoice(ops.faults().endpoints(), "", "*") + "</label>" + kinds +
                       AdminView::field("数值（状态码或毫秒）", "value", "", "size=\"8\" inputmode=\"numeric\"") +
                       AdminView::field("分片字节（slow-body）", "piece_bytes", "", "size=\"6\" inputmode=\"numeric\"") +
                       AdminView::field("应答正文（status）", "body", "", "size=\"14\"") +
                       AdminView::field("次数（空：直到删除）", "count", "", "size=\"6\" inputmode=\"numeric\"");
  return "<h2>故障注入</h2><p class=\"muted\">规则按接口路径匹配 SDK 的请求；接口总是照常执行，规则只改变送回客户端的内容："
         "status 改状态码（可附正文）、delay 延迟、stall 长时间不应答后断开、drop 直接断开、reset 发送 TCP RST、"
         "empty 空正文、undecodable 非应答格式、truncated 截断 gzip、wrong-key 用另一张密钥表、slow-body 慢慢发送正文。</p>" +
         view.table(ops.faults().list().body["rules"], table) + "<h3>添加规则</h3><div class=\"card\">" +
         view.form("fault-add", "new", fields, "添加规则", "block") + "</div>" +
         view.form("faults-clear", "all", "", "删除全部规则", "inline");
}

std::string AdminSection::state() const {
  std::string exportLink = "<a class=\"button\" download=\"keltar-devserver-state.json\" href=\"" +
                           escape(view.href("/admin/api/export")) + "\">导出全部数据（JSON）</a>";
  std::string importForm =
      "<form class=\"block\" id=\"import\"><label>数据文件<input type=\"file\" name=\"file\" "
      "accept=\"application/json,.json\" required></label><button>导入并替换</button></form>"
      "<script>document.getElementById('import').addEventListener('submit',async e=>{e.preventDefault();"
      "const f=e.target.file.files[0];if(!f)return;"
      "const r=await fetch('/admin/api/import',{method:'POST',headers:{'Content-Type':'application/json'," +
      std::string(view.token().empty() ? "" : "'X-Admin-Token':'" + escape(view.token()) + "'") +
      "},body:await f.text()});const j=await r.json().catch(()=>({error:'HTTP '+r.status}));"
      "location.href='/admin/state?msg='+encodeURIComponent(r.ok?'已导入':'失败：'+j.error)" +
      (view.token().empty() ? "" : "+'&token='+encodeURIComponent('" + escape(view.token()) + "')") + ";});</script>";
  return "<h2>数据</h2><div class=\"card\"><h3>重置</h3><p>清除全部账号、内容、订单和会话。</p>" +
         view.form("reset", "seed", "", "重置为演示数据") + " " + view.form("reset", "empty", "", "清空全部数据") +
         "</div><div class=\"card\"><h3>导出</h3><p>游戏、账号（含密码哈希）、内容、订单、收据与到账，不含会话和验证码。</p>" +
         exportLink + "</div><div class=\"card\"><h3>导入</h3><p>用导出的文件替换全部数据；文件有误时什么也不改变。</p>" +
         importForm + "</div>";
}

}  // namespace keltar::devserver
