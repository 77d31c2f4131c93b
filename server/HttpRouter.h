#pragma once
// Routes by method and path pattern, with hooks around them. The core runs `handle` on a worker
// thread for every request it reads; the hooks are the seam for guards, fault rules and a request
// log:
//
//   router.addPreRouting([](const Request& request, Response& response) {
//     if (refused(request)) { response.status = 403; return Routing::Handled; }
//     return Routing::Unhandled;
//   });
//   router.addPostRouting([](const Request& request, Response& response) { record(request, response); });
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "server/HttpMessage.h"

namespace keltar::devserver::http {

enum class Routing { Unhandled, Handled };

class Router {
 public:
  using Handler = std::function<void(const Request&, Response&)>;
  using PreRouting = std::function<Routing(const Request&, Response&)>;
  using PostRouting = std::function<void(const Request&, Response&)>;

  // A pattern matches the whole decoded path; its groups become Request::matches.
  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);
  void Delete(const std::string& pattern, Handler handler);

  // Run in order before the routes; the first that answers Handled ends routing.
  void addPreRouting(PreRouting hook);
  // Run in order after the reply is made, whoever made it (a route, a pre-routing hook, a 404 or
  // a 500): each may change the reply and its delivery; the last sees the final reply.
  void addPostRouting(PostRouting hook);

  // Routes the request and fills in the reply. A handler's exception is logged with the path
  // only and answered with a plain 500. The request is not const: its matches are filled in.
  void handle(Request& request, Response& response) const;

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };
  void add(const char* method, const std::string& pattern, Handler handler);
  void route(Request& request, Response& response) const;

  std::vector<Route> routes_;
  std::vector<PreRouting> preRouting_;
  std::vector<PostRouting> postRouting_;
};

}  // namespace keltar::devserver::http
