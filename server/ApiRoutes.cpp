/*
 * Fills one table of endpoints and serves it through two pattern routes, one for POST and one for
 * GET. Each service method is first wrapped into a common endpoint shape, then into an HTTP
 * handler that is either scrambled (POST only) or plain (both methods). At request time the two
 * path segments captured by the route are the key into the table. The wrappers hold the services
 * by reference, so the services must outlive the server's use of these routes.
 */
#include "server/ApiRoutes.h"

#include <memory>
#include <unordered_map>

#include "server/HttpSupport.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// The endpoints by path: one route dispatches them all through a table, so a request costs one
// pattern match rather than one per endpoint.
struct Table {
  // Keys are the two path segments without a leading slash, such as "Home/index", and match
  // exactly, case included.
  std::unordered_map<std::string, httplib::Server::Handler> post;
  std::unordered_map<std::string, httplib::Server::Handler> get;
};

// The lambda's copy of the shared pointer keeps the table alive after installApiRoutes returns.
httplib::Server::Handler dispatcher(std::shared_ptr<Table> table, bool isPost) {
  return [table, isPost](const httplib::Request& request, httplib::Response& response) {
    const auto& handlers = isPost ? table->post : table->get;
    // matches[0] is the whole path and matches[1] the captured group: "/sdkapicoupon/Card/lists"
    // looks up "Card/lists".
    auto found = handlers.find(request.matches[1]);
    if (found == handlers.end()) {
      // A GET for a scrambled endpoint also ends here, because those are entered in the post map
      // only.
      response.status = 404;
      return;
    }
    found->second(request, response);
  };
}

// Drops the second argument for service methods that build no links.
template <class Service>
Endpoint bound(Service& service, Value (Service::*method)(const Value&)) {
  return [&service, method](const Value& params, const std::string&) { return (service.*method)(params); };
}

// Overload resolution picks this one for methods that take the link base, such as
// ContentService::profile.
template <class Service>
Endpoint bound(Service& service, Value (Service::*method)(const Value&, const std::string&)) {
  return [&service, method](const Value& params, const std::string& base) {
    return (service.*method)(params, base);
  };
}

// Assignment through [] means that a path registered twice keeps its last endpoint.
void scrambled(Table& table, ServerContext& context, const std::string& path, Endpoint endpoint) {
  table.post[path] = scrambledEndpoint(context, std::move(endpoint));
}

void plain(Table& table, const std::string& path, Endpoint endpoint) {
  httplib::Server::Handler handler = plainEndpoint(std::move(endpoint));
  table.post[path] = handler;
  table.get[path] = handler;
}

}  // namespace

void installApiRoutes(httplib::Server& server, ServerContext& context, Services& services) {
  auto table = std::make_shared<Table>();
  Table& t = *table;
  AccountService& accounts = services.accounts;
  scrambled(t, context, "login/oneRegister", bound(accounts, &AccountService::proposeName));
  scrambled(t, context, "login/dologin", bound(accounts, &AccountService::login));
  scrambled(t, context, "login/register", bound(accounts, &AccountService::registerAccount));
  scrambled(t, context, "login/phoneRegister", bound(accounts, &AccountService::registerPhone));
  scrambled(t, context, "login/yzm", bound(accounts, &AccountService::sendRegisterCode));
  scrambled(t, context, "login/logout", bound(accounts, &AccountService::logout));
  scrambled(t, context, "login/idcheck", bound(services.realName, &RealNameService::verify));
  scrambled(t, context, "login/setTime", bound(services.playTime, &PlayTime::report));
  scrambled(t, context, "Sdkmsg/getmsg", bound(services.game, &GameService::notice));
  scrambled(t, context, "User/setRole", bound(services.game, &GameService::reportRole));
  PasswordReset& reset = services.passwordReset;
  scrambled(t, context, "Sdkhome/forgetpassword", bound(reset, &PasswordReset::reset));
  plain(t, "Sdkhome/yzm", bound(reset, &PasswordReset::sendCode));
  scrambled(t, context, "Appstore/index", bound(services.payments, &PaymentService::order));
  scrambled(t, context, "Appstore/result", bound(services.payments, &PaymentService::verify));
  ContentService& content = services.content;
  scrambled(t, context, "Card/receive", bound(content, &ContentService::claimGift));
  plain(t, "Home/index", bound(content, &ContentService::profile));
  plain(t, "News/lists", bound(content, &ContentService::activities));
  plain(t, "Server/lists", bound(content, &ContentService::servers));
  plain(t, "Card/lists", bound(content, &ContentService::gifts));
  plain(t, "Mynews/listnews", bound(content, &ContentService::messages));
  plain(t, "Mynews/news", bound(content, &ContentService::readMessage));
  // Both segments must be non-empty, and a path with a third segment does not match.
  server.Post("/sdkapicoupon/([^/]+/[^/]+)", dispatcher(table, true));
  server.Get("/sdkapicoupon/([^/]+/[^/]+)", dispatcher(table, false));
}

}  // namespace keltar::devserver
