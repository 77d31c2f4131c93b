#pragma once
// The endpoint table under "sdkapicoupon/": which path is served by which endpoint, scrambled or
// plain.
#include <httplib.h>

#include "server/ServerContext.h"
#include "server/Services.h"

namespace keltar::devserver {

void installApiRoutes(httplib::Server& server, ServerContext& context, Services& services);

}  // namespace keltar::devserver
