/*
 * Binds the admin's HTTP routes to the operations, clock, fault rules, request log and server
 * state. The routes share handler(), which turns the body into a JSON object, runs the operation
 * and sends its AdminResult as JSON. installAdminApi() registers all the groups; the handlers hold
 * references, so the objects behind `ops` must outlive the router.
 */
#include "server/AdminApi.h"

#include <charconv>

#include "server/Params.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// The parentheses make the kind the first capture, so it reaches the operations as matches[1] and
// an id after it is matches[2].
constexpr const char* kContent = "(notices|products|activities|servers|gifts|messages)";

std::optional<Value> jsonBody(const http::Request& request) {
  // No body counts as an empty object, so GET, DELETE and bare POST requests need not send "{}";
  // an array or a number is refused like malformed text.
  if (request.body.empty()) return Value::object();
  std::optional<Value> body = platform::parseJson(request.body);
  if (!body || !body->is_object()) return std::nullopt;
  return body;
}

using Operation = std::function<AdminResult(const http::Request&, const Value& body)>;

http::Router::Handler handler(Operation operation) {
  // The operation is copied into the lambda, since it is called after the install function has
  // returned.
  return [operation](const http::Request& request, http::Response& response) {
    std::optional<Value> body = jsonBody(request);
    if (!body) return sendAdminResult(response, {400, {{"ok", false}, {"error", "the body is not a JSON object"}}});
    sendAdminResult(response, operation(request, *body));
  };
}

void installAccounts(http::Router& server, AdminOperations& ops) {
  server.Get("/admin/api/accounts", handler([&](auto&, auto&) { return ops.accounts(); }));
  server.Post("/admin/api/accounts", handler([&](auto&, const Value& b) { return ops.createAccount(b); }));
  // "bulk" also fits the "([^/]+)" of the single-account route below, so this route is registered
  // ahead of it.
  server.Post("/admin/api/accounts/bulk", handler([&](auto&, const Value& b) { return ops.bulkAccounts(b); }));
  server.Post("/admin/api/accounts/([^/]+)/reset-play-time",
              handler([&](const http::Request& r, auto&) { return ops.resetPlayTime(r.matches[1]); }));
  server.Post("/admin/api/accounts/([^/]+)/revoke-credentials",
              handler([&](const http::Request& r, auto&) { return ops.revokeCredentials(r.matches[1]); }));
  server.Post("/admin/api/accounts/([^/]+)",
              handler([&](const http::Request& r, const Value& b) { return ops.updateAccount(r.matches[1], b); }));
  server.Get("/admin/api/accounts/([^/]+)",
             handler([&](const http::Request& r, auto&) { return ops.account(r.matches[1]); }));
}

void installClock(http::Router& server, AdminClock& clock) {
  server.Get("/admin/api/clock", handler([&](auto&, auto&) { return clock.state(); }));
  server.Post("/admin/api/clock", handler([&](auto&, const Value& b) { return clock.set(b); }));
  server.Post("/admin/api/clock/next-day", handler([&](auto&, auto&) { return clock.nextDay(); }));
  // Closed hours are asked for by game, so the body names one.
  server.Post("/admin/api/clock/closed-hours", handler([&](auto&, const Value& b) {
                return clock.intoClosedHours(param(b, "game_id"));
              }));
}

void installContent(http::Router& server, AdminOperations& ops) {
  // Games are not among the kinds in kContent: they have no delete route here, and an update takes
  // the path text as its key rather than a numeric id.
  server.Get("/admin/api/games", handler([&](auto&, auto&) { return ops.list("games", ""); }));
  server.Post("/admin/api/games", handler([&](auto&, const Value& b) { return ops.create("games", b); }));
  server.Post("/admin/api/games/([^/]+)",
              handler([&](const http::Request& r, const Value& b) { return ops.updateGame(r.matches[1], b); }));
  std::string content = std::string("/admin/api/") + kContent;
  server.Get(content, handler([&](const http::Request& r, auto&) {
               return ops.list(r.matches[1], r.get_param_value("game_id"));
             }));
  server.Post(content, handler([&](const http::Request& r, const Value& b) { return ops.create(r.matches[1], b); }));
  // "/admin/api/gifts/12" gives matches[1] "gifts" and matches[2] "12"; letters in place of the id
  // do not match the route.
  server.Post(content + "/([0-9]+)", handler([&](const http::Request& r, const Value& b) {
                return ops.update(r.matches[1], adminId(r.matches[2]), b);
              }));
  server.Delete(content + "/([0-9]+)", handler([&](const http::Request& r, auto&) {
                  return ops.remove(r.matches[1], adminId(r.matches[2]));
                }));
}

void installFaults(http::Router& server, FaultRules& faults) {
  server.Get("/admin/api/faults", handler([&](auto&, auto&) { return faults.list(); }));
  server.Post("/admin/api/faults", handler([&](auto&, const Value& b) { return faults.add(b); }));
  server.Delete("/admin/api/faults", handler([&](auto&, auto&) { return faults.clear(); }));
  // Here the id is the first capture, as the path has no kind before it.
  server.Delete("/admin/api/faults/([0-9]+)",
                handler([&](const http::Request& r, auto&) { return faults.remove(adminId(r.matches[1])); }));
}

void installRequests(http::Router& server, RequestLog& requests) {
  server.Get("/admin/api/requests", handler([&](const http::Request& r, auto&) {
               std::string limit = r.has_param("limit") ? r.get_param_value("limit") : "500";
               std::int64_t n = adminId(limit);
               // Comparing with the number written back refuses other spellings: to_string() does
               // not produce "050", so that gets a 400 although 50 is in range. The range test
               // also keeps negative numbers out of the size_t cast below.
               if (n < 1 || n > static_cast<std::int64_t>(RequestLog::kCapacity) || std::to_string(n) != limit) {
                 return error(400, "limit must be a whole number from 1 to 500");
               }
               return requests.list(static_cast<std::size_t>(n), r.get_param_value("path"),
                                    r.get_param_value("account"));
             }));
  server.Delete("/admin/api/requests", handler([&](auto&, auto&) {
                  requests.clear();
                  return ok();
                }));
}

}  // namespace

void sendAdminResult(http::Response& response, const AdminResult& result) {
  response.status = result.status;
  std::optional<std::string> json = platform::writeJson(result.body);
  // If the body cannot be written as JSON, this fixed text goes out with the status already set,
  // so the client still gets JSON it can parse.
  response.set_content(json.value_or(R"({"ok":false,"error":"unwritable reply"})"),
                       "application/json; charset=utf-8");
}

void installAdminApi(http::Router& server, AdminOperations& ops) {
  installAccounts(server, ops);
  installContent(server, ops);
  installClock(server, ops.clock());
  installFaults(server, ops.faults());
  installRequests(server, ops.requests());
  // The lambdas capture this reference, not a copy; it names the object that ops.state() returned,
  // so it stays usable after this function returns.
  ServerState& state = ops.state();
  server.Get("/admin/api/export", handler([&](auto&, auto&) { return state.exportState(); }));
  server.Post("/admin/api/import", handler([&](auto&, const Value& b) { return state.importState(b); }));
  server.Post("/admin/api/reset", handler([&](auto&, const Value& b) { return state.reset(b); }));
  server.Get("/admin/api/sms", handler([&](auto&, auto&) { return ops.smsCodes(); }));
  server.Get("/admin/api/orders", handler([&](auto&, auto&) { return ops.orders(); }));
  server.Get("/admin/api/receipts", handler([&](auto&, auto&) { return ops.receipts(); }));
  server.Get("/admin/api/credits", handler([&](auto&, auto&) { return ops.credits(); }));
  server.Get("/admin/api/stats", handler([&](auto&, auto&) { return ops.stats(); }));
}

}  // namespace keltar::devserver
