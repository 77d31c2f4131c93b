#pragma once
// The QA workbench's seat in the server core: after every request is answered, the fault rule
// that applies to it (if any) changes what is delivered, and the exchange goes into the request
// log, decoded and masked. The endpoint always runs; a fault changes only what the client gets,
// so a reply lost on the way (an order placed, a login made) is one of the cases it can show.
//
// Admin requests are neither faulted nor logged: the page refreshing the log would drown it.
#include "server/FaultRules.h"
#include "server/HttpRouter.h"
#include "server/RequestLog.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

// Install before any post-routing hook that should see the reply as delivered.
void installWorkbenchHooks(http::Router& router, ServerContext& context, FaultRules& faults, RequestLog& log);

// Changes the reply as the rule says. `scrambled`: the endpoint speaks the scrambled body format.
void applyFault(const FaultRule& rule, bool scrambled, const KeyTable& table, http::Response& response);

}  // namespace keltar::devserver
