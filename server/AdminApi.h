#pragma once
// The JSON admin API under /admin/api for scripts and tests (see server/README.md for the
// routes). Replies are {"ok": true, ...} or {"ok": false, "error": "..."} with a 4xx status.
#include "server/HttpRouter.h"

#include "server/AdminOperations.h"

namespace keltar::devserver {

void installAdminApi(http::Router& server, AdminOperations& operations);

// Writes an operation's result as the JSON reply.
void sendAdminResult(http::Response& response, const AdminResult& result);

}  // namespace keltar::devserver
