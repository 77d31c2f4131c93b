#pragma once
// The admin page at /admin: server-rendered HTML tables of everything the emulator holds, with
// forms that post to /admin/form/... and come back to the page. No scripts, no build step.
#include <string>

#include "server/HttpRouter.h"

#include "server/AdminOperations.h"

namespace keltar::devserver {

// `token` is the admin token the forms and links carry (empty on loopback).
void installAdminPage(http::Router& server, AdminOperations& operations, const std::string& token);

}  // namespace keltar::devserver
