#pragma once
// The endpoint table under "sdkapicoupon/": which path is served by which endpoint, scrambled or
// plain.
#include "server/HttpRouter.h"

#include "server/ServerContext.h"
#include "server/Services.h"

namespace keltar::devserver {

// Takes every path under "/sdkapicoupon/" with two segments: pages there must be installed first.
void installApiRoutes(http::Router& server, ServerContext& context, Services& services);

}  // namespace keltar::devserver
