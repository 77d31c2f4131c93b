#include "server/HttpRouter.h"

#include <exception>
#include <optional>

#include "platform/foundation/Log.h"

namespace keltar::devserver::http {

void Router::Get(const std::string& pattern, Handler handler) { add("GET", pattern, std::move(handler)); }
void Router::Post(const std::string& pattern, Handler handler) { add("POST", pattern, std::move(handler)); }
void Router::Delete(const std::string& pattern, Handler handler) { add("DELETE", pattern, std::move(handler)); }

void Router::addPreRouting(PreRouting hook) { preRouting_.push_back(std::move(hook)); }
void Router::addPostRouting(PostRouting hook) { postRouting_.push_back(std::move(hook)); }

void Router::add(const char* method, const std::string& pattern, Handler handler) {
  routes_.push_back({method, std::regex(pattern), std::move(handler)});
}

void Router::route(Request& request, Response& response) const {
  for (const PreRouting& hook : preRouting_) {
    if (hook(request, response) == Routing::Handled) return;
  }
  // HEAD is answered as GET; the core sends no body for it.
  const std::string method = request.method == "HEAD" ? "GET" : request.method;
  std::smatch match;
  for (const Route& route : routes_) {
    if (route.method != method || !std::regex_match(request.path, match, route.pattern)) continue;
    request.matches.assign(match.begin(), match.end());
    route.handler(request, response);
    return;
  }
  response.status = 404;
}

void Router::handle(Request& request, Response& response) const {
  std::optional<std::string> failure;
  try {
    route(request, response);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (failure) {
    platform::log("keltar-devserver: " + request.path + " failed: " + *failure);
    response = Response();
    response.status = 500;
    response.set_content("server error\n", "text/plain; charset=utf-8");
  }
  for (const PostRouting& hook : postRouting_) hook(request, response);
}

}  // namespace keltar::devserver::http
