#pragma once
// What counts as this machine when the admin trusts the loopback without a token.
#include <string_view>

namespace keltar::devserver {

// A literal loopback address: 127.0.0.0/8 in dotted form, "::1", or "localhost".
bool isLoopbackAddress(std::string_view address);
// A Host header naming a loopback address, with an optional port: "127.0.0.1:8420",
// "[::1]:8420", "localhost". A name that only begins like one ("127.0.0.1.example") is not.
bool isLoopbackHost(std::string_view host);

}  // namespace keltar::devserver
