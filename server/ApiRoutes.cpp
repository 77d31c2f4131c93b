#include "server/ApiRoutes.h"

#include "server/HttpSupport.h"

namespace keltar::devserver {

using platform::Value;

namespace {

constexpr const char* kApi = "/sdkapicoupon/";

template <class Service>
Endpoint bound(Service& service, Value (Service::*method)(const Value&)) {
  return [&service, method](const Value& params, const std::string&) { return (service.*method)(params); };
}

template <class Service>
Endpoint bound(Service& service, Value (Service::*method)(const Value&, const std::string&)) {
  return [&service, method](const Value& params, const std::string& base) {
    return (service.*method)(params, base);
  };
}

void scrambled(httplib::Server& server, ServerContext& context, const std::string& path,
               Endpoint endpoint) {
  server.Post(kApi + path, scrambledEndpoint(context, std::move(endpoint)));
}

void plain(httplib::Server& server, const std::string& path, Endpoint endpoint) {
  httplib::Server::Handler handler = plainEndpoint(std::move(endpoint));
  server.Post(kApi + path, handler);
  server.Get(kApi + path, handler);
}

}  // namespace

void installApiRoutes(httplib::Server& server, ServerContext& context, Services& services) {
  AccountService& accounts = services.accounts;
  scrambled(server, context, "login/oneRegister", bound(accounts, &AccountService::proposeName));
  scrambled(server, context, "login/dologin", bound(accounts, &AccountService::login));
  scrambled(server, context, "login/register", bound(accounts, &AccountService::registerAccount));
  scrambled(server, context, "login/phoneRegister", bound(accounts, &AccountService::registerPhone));
  scrambled(server, context, "login/yzm", bound(accounts, &AccountService::sendRegisterCode));
  scrambled(server, context, "login/logout", bound(accounts, &AccountService::logout));
  scrambled(server, context, "login/idcheck", bound(services.realName, &RealNameService::verify));
  scrambled(server, context, "login/setTime", bound(services.playTime, &PlayTime::report));
  scrambled(server, context, "Sdkmsg/getmsg", bound(services.game, &GameService::notice));
  scrambled(server, context, "User/setRole", bound(services.game, &GameService::reportRole));
  PasswordReset& reset = services.passwordReset;
  scrambled(server, context, "Sdkhome/forgetpassword", bound(reset, &PasswordReset::reset));
  plain(server, "Sdkhome/yzm", bound(reset, &PasswordReset::sendCode));
  scrambled(server, context, "Appstore/index", bound(services.payments, &PaymentService::order));
  scrambled(server, context, "Appstore/result", bound(services.payments, &PaymentService::verify));
  ContentService& content = services.content;
  scrambled(server, context, "Card/receive", bound(content, &ContentService::claimGift));
  plain(server, "Home/index", bound(content, &ContentService::profile));
  plain(server, "News/lists", bound(content, &ContentService::activities));
  plain(server, "Server/lists", bound(content, &ContentService::servers));
  plain(server, "Card/lists", bound(content, &ContentService::gifts));
  plain(server, "Mynews/listnews", bound(content, &ContentService::messages));
  plain(server, "Mynews/news", bound(content, &ContentService::readMessage));
}

}  // namespace keltar::devserver
