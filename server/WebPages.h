#pragma once
// The web pages the SDK opens: user agreement, customer service and user settings (both behind
// the signed query), forgot password, activity and message pages, and a test page with links of
// the chat-app and copy schemes.
#include "server/HttpRouter.h"

#include "server/ServerContext.h"
#include "server/Services.h"

namespace keltar::devserver {

void installWebPages(http::Router& server, ServerContext& context, Services& services);

}  // namespace keltar::devserver
