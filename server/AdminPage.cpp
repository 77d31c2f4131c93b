#include "server/AdminPage.h"

#include <charconv>
#include <memory>
#include <utility>

#include "server/AdminSections.h"
#include "server/AdminView.h"
#include "server/Html.h"
#include "server/HttpSupport.h"
#include "server/Params.h"

namespace keltar::devserver {

using platform::Value;

namespace {

constexpr const char* kSections = "(games|accounts|content|sms|orders|requests|faults|state)";

// Where a form's change is shown: the section, and the row to highlight.
struct Outcome {
  AdminResult result;
  std::string section;
  std::string changed;
  std::string table;  // the content table changed
};

// A form cannot send null, so for the given keys a blank becomes null, which updateAccount reads
// as "clear this setting". Keys that were not posted are not added.
Value withoutEmpty(const Value& form, std::initializer_list<const char*> keys) {
  Value out = form;
  for (const char* key : keys) {
    if (out.contains(key) && out[key] == "") out[key] = nullptr;
  }
  return out;
}

// The rule of the faults section's form: VALUE goes to the kind's own field; empty fields are left
// out.
Value faultRequest(const Value& form) {
  std::string kind = param(form, "kind");
  Value rule = {{"path", param(form, "path")}, {"kind", kind}};
  auto number = [&](const char* key, std::string_view field) {
    std::string text = param(form, key);
    if (text.empty() || field.empty()) return;
    std::int64_t value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    rule[std::string(field)] = failure == std::errc() && end == text.data() + text.size() ? Value(value) : Value(text);
  };
  number("value", faultValueField(kind));
  number("count", "count");
  if (kind == "slow-body") number("piece_bytes", "piece_bytes");
  if (kind == "status" && !param(form, "body").empty()) rule["body"] = param(form, "body");
  return rule;
}

class Page {
 public:
  Page(AdminOperations& ops, std::string token, int utcOffset) : ops_(ops), view_(std::move(token), utcOffset) {}

  std::string render(const std::string& section, const Value& query);
  Outcome submit(const std::string& action, const std::string& target, const Value& form);

 private:
  Outcome clock(const std::string& action, const std::string& target, const Value& form);

  AdminOperations& ops_;
  AdminView view_;
};

std::string Page::render(const std::string& section, const Value& query) {
  AdminSection s{ops_, view_, query};
  std::string body = section == "games"      ? s.games()
                     : section == "accounts" ? s.accounts()
                     : section == "content"  ? s.content()
                     : section == "sms"      ? s.sms()
                     : section == "orders"   ? s.orders()
                     : section == "requests" ? s.requests()
                     : section == "faults"   ? s.faults()
                     : section == "state"    ? s.state()
                                             : s.overview();
  std::string head = section == "requests" && s.param("auto") == "1" ? "<meta http-equiv=\"refresh\" content=\"3\">" : "";
  return view_.page(section, body, s.clock(section), s.param("msg"), head);
}

Outcome Page::clock(const std::string& action, const std::string& target, const Value& form) {
  std::string back = param(form, "back");
  AdminClock& clock = ops_.clock();
  if (action == "clock-next-day") return {clock.nextDay(), back, "", ""};
  if (action == "clock-closed-hours") return {clock.intoClosedHours(target), back, "", ""};
  if (action == "clock-real") return {clock.set({{"offset_seconds", 0}}), back, "", ""};
  return {clock.set({{"at", param(form, "at")}}), back, "", ""};
}

Outcome Page::submit(const std::string& action, const std::string& target, const Value& form) {
  Value fields = form;
  fields.erase("token");
  if (action.rfind("clock-", 0) == 0) return clock(action, target, fields);
  if (action == "game") return {ops_.updateGame(target, fields), "games", target, ""};
  if (action == "account") {
    return {ops_.updateAccount(target, withoutEmpty(fields, {"minor", "daily_allowance"})), "accounts", target, ""};
  }
  if (action == "reset-play-time") return {ops_.resetPlayTime(target), "accounts", target, ""};
  if (action == "revoke") return {ops_.revokeCredentials(target), "accounts", target, ""};
  if (action == "create-account") return {ops_.createAccount(fields), "accounts", param(fields, "username"), ""};
  if (action == "create") {
    Value row = Value::object();
    for (const auto& [key, value] : fields.items()) {
      if (value != "") row[key] = value;
    }
    AdminResult result = ops_.create(target, row);
    return {result, "content", platform::textValue(platform::member(result.body, "id")).value_or(""), target};
  }
  if (action == "delete") {
    std::size_t slash = target.find('/');
    std::string resource = target.substr(0, slash);
    return {ops_.remove(resource, slash == std::string::npos ? 0 : adminId(target.substr(slash + 1))), "content", "",
            resource};
  }
  if (action == "fault-add") {
    AdminResult result = ops_.faults().add(faultRequest(fields));
    std::string id = result.status == 200 ? platform::textValue(result.body["rule"]["id"]).value_or("") : "";
    return {result, "faults", id, ""};
  }
  if (action == "fault-delete") return {ops_.faults().remove(adminId(target)), "faults", "", ""};
  if (action == "faults-clear") return {ops_.faults().clear(), "faults", "", ""};
  if (action == "requests-clear") {
    ops_.requests().clear();
    return {ok(), "requests", "", ""};
  }
  if (action == "reset") return {ops_.state().reset({{"seed", target == "seed"}}), "state", "", ""};
  return {error(404, "未知操作"), "", "", ""};
}

// The section changed, without the token: the page's cookie carries it, and a redirect's target
// stays in the history and in logs.
std::string redirectTo(const Outcome& outcome) {
  bool done = outcome.result.status == 200;
  std::string message = done ? "已保存" : "失败：" + platform::textValue(outcome.result.body["error"]).value_or("");
  std::string query = "msg=" + urlEncode(message);
  if (done && !outcome.table.empty()) query += "&table=" + urlEncode(outcome.table);
  if (done && !outcome.changed.empty()) query += "&changed=" + urlEncode(outcome.changed);
  std::string anchor = done && !outcome.changed.empty() ? "#row-" + urlEncode(outcome.changed)
                       : !outcome.table.empty()         ? "#" + outcome.table
                                                        : "";
  return (outcome.section.empty() ? "/admin" : "/admin/" + outcome.section) + "?" + query + anchor;
}

}  // namespace

void installAdminPage(http::Router& server, AdminOperations& operations, const std::string& token) {
  auto page = std::make_shared<Page>(operations, token, operations.utcOffsetSeconds());
  auto show = [page](const std::string& section, const http::Request& request, http::Response& response) {
    std::optional<Value> query = formParams(request);
    response.set_content(page->render(section, query.value_or(Value::object())), "text/html; charset=utf-8");
  };
  server.Get("/admin", [show](const http::Request& request, http::Response& response) {
    show("", request, response);
  });
  server.Get(std::string("/admin/") + kSections, [show](const http::Request& request, http::Response& response) {
    show(request.matches[1], request, response);
  });
  server.Post("/admin/form/([a-z-]+)/(.+)", [page](const http::Request& request, http::Response& response) {
    std::optional<Value> form = formParams(request);
    Outcome outcome = form ? page->submit(request.matches[1], request.matches[2], *form)
                           : Outcome{error(400, "请求格式错误"), "", "", ""};
    response.set_redirect(redirectTo(outcome), 303);
  });
}

}  // namespace keltar::devserver
