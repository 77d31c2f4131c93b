#pragma once
// The endpoint table under "sdkapicoupon/": which path is served by which endpoint, scrambled or
// plain.
#include <map>
#include <string>

#include "server/HttpRouter.h"

#include "server/ServerContext.h"
#include "server/Services.h"

namespace keltar::devserver {

// Takes every path under "/sdkapicoupon/" with two segments: pages there must be installed first.
// Gives the paths served, each with whether it speaks the scrambled body format.
std::map<std::string, bool> installApiRoutes(http::Router& server, ServerContext& context, Services& services);

}  // namespace keltar::devserver
