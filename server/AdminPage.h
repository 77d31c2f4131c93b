#pragma once
// The admin page under /admin: one server-rendered page per section (games, accounts, content,
// SMS codes, orders and receipts, requests, faults, state), each with the operator's clock and
// the navigation. Forms post to /admin/form/ACTION/TARGET and come back to the section they
// changed, with the change highlighted. The request log refreshes itself when asked to; the
// import button reads the chosen file with a few lines of script.
#include <string>

#include "server/HttpRouter.h"

#include "server/AdminOperations.h"

namespace keltar::devserver {

// `token` is the admin token the forms and links carry (empty on loopback).
void installAdminPage(http::Router& server, AdminOperations& operations, const std::string& token);

}  // namespace keltar::devserver
