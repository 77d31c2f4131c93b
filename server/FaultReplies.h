#pragma once
// The bodies of the faults that garble an answer: what a broken proxy, a cut connection or a
// server with another key table would send instead of the reply.
#include <optional>
#include <string>

#include "sdk/protocol/SDKSettings.h"

namespace keltar::devserver {

// 200 with this is a body no codec reads (an HTML error page, as a proxy would send).
std::string undecodableBody();
// The reply's gzip cut short: its first half.
std::string truncatedBody(const std::string& body);
// The reply scrambled with another key table (each code one higher); nothing when the body is
// not a reply of `table`.
std::optional<std::string> wrongKeyBody(const std::string& body, const KeyTable& table);

}  // namespace keltar::devserver
