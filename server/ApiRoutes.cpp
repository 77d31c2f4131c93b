#include "server/ApiRoutes.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "sdk/protocol/EndpointTable.h"
#include "server/HttpSupport.h"

namespace keltar::devserver {

using platform::Value;

namespace {

// The endpoints by path: one route dispatches them all through a table, so a request costs one
// pattern match rather than one per endpoint.
struct Table {
  std::unordered_map<std::string, http::Router::Handler> post;
  std::unordered_map<std::string, http::Router::Handler> get;
};

http::Router::Handler dispatcher(std::shared_ptr<Table> table, bool isPost) {
  return [table, isPost](const http::Request& request, http::Response& response) {
    const auto& handlers = isPost ? table->post : table->get;
    auto found = handlers.find(request.matches[1]);
    if (found == handlers.end()) {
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

void scrambled(Table& table, ServerContext& context, std::string_view path, Endpoint endpoint) {
  table.post[std::string(path)] = scrambledEndpoint(context, std::move(endpoint));
}

void plain(Table& table, std::string_view path, Endpoint endpoint) {
  http::Router::Handler handler = plainEndpoint(std::move(endpoint));
  table.post[std::string(path)] = handler;
  table.get[std::string(path)] = handler;
}

}  // namespace

std::map<std::string, bool> installApiRoutes(http::Router& server, ServerContext& context, Services& services) {
  auto table = std::make_shared<Table>();
  Table& t = *table;
  AccountService& accounts = services.accounts;
  scrambled(t, context, EndpointTable::oneRegister, bound(accounts, &AccountService::proposeName));
  scrambled(t, context, EndpointTable::login, bound(accounts, &AccountService::login));
  scrambled(t, context, EndpointTable::accountRegister, bound(accounts, &AccountService::registerAccount));
  scrambled(t, context, EndpointTable::phoneRegister, bound(accounts, &AccountService::registerPhone));
  scrambled(t, context, EndpointTable::registerCode, bound(accounts, &AccountService::sendRegisterCode));
  scrambled(t, context, EndpointTable::logout, bound(accounts, &AccountService::logout));
  scrambled(t, context, EndpointTable::idCheck, bound(services.realName, &RealNameService::verify));
  scrambled(t, context, EndpointTable::playTime, bound(services.playTime, &PlayTime::report));
  scrambled(t, context, EndpointTable::notice, bound(services.game, &GameService::notice));
  scrambled(t, context, EndpointTable::setRole, bound(services.game, &GameService::reportRole));
  PasswordReset& reset = services.passwordReset;
  scrambled(t, context, EndpointTable::passwordReset, bound(reset, &PasswordReset::reset));
  plain(t, EndpointTable::passwordResetCode, bound(reset, &PasswordReset::sendCode));
  scrambled(t, context, EndpointTable::payOrder, bound(services.payments, &PaymentService::order));
  scrambled(t, context, EndpointTable::payResult, bound(services.payments, &PaymentService::verify));
  ContentService& content = services.content;
  scrambled(t, context, EndpointTable::giftClaim, bound(content, &ContentService::claimGift));
  plain(t, EndpointTable::userProfile, bound(content, &ContentService::profile));
  plain(t, EndpointTable::activityList, bound(content, &ContentService::activities));
  plain(t, EndpointTable::serverList, bound(content, &ContentService::servers));
  plain(t, EndpointTable::giftList, bound(content, &ContentService::gifts));
  plain(t, EndpointTable::messageList, bound(content, &ContentService::messages));
  plain(t, EndpointTable::message, bound(content, &ContentService::readMessage));
  server.Post("/sdkapicoupon/([^/]+/[^/]+)", dispatcher(table, true));
  server.Get("/sdkapicoupon/([^/]+/[^/]+)", dispatcher(table, false));
  std::map<std::string, bool> scrambledByPath;
  for (const auto& [path, handler] : t.post) scrambledByPath[path] = !t.get.contains(path);
  return scrambledByPath;
}

}  // namespace keltar::devserver
