#pragma once
// What the request log may keep of an exchange: the parameters and the reply with every secret
// as "***" (passwords, credentials, signs, session ids, SMS codes; an identity number masked as
// the database keeps it), and the account it concerns. Which key holds what depends on the
// endpoint: "b" is the password of a login but the phone number of an SMS request.
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace keltar::devserver {

inline constexpr const char* kMasked = "***";

// The request's parameters (an object) with its secrets masked; `path` as in the endpoint table
// (or a web page's path).
platform::Value maskedRequest(std::string_view path, platform::Value params);
platform::Value maskedReply(std::string_view path, platform::Value reply);
// The account name a request concerns; empty when it names none.
std::string accountOf(std::string_view path, const platform::Value& params);

}  // namespace keltar::devserver
