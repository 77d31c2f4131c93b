#pragma once
// The signed query of the SDK's web pages: "gid", "gameid", "sid", "username", "logintime",
// "sign", "device". The sign is md5String of "username=<name>&appkey=<web signing key>&logintime=
// <time>" over the raw (percent-decoded) values. A page accepts it only when the sign matches,
// the time is within kWindow of now, and the sid is a session of that account that has not been
// logged out.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "server/Account.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class SignedQuery {
 public:
  static constexpr std::int64_t kWindow = 1800;

  // The account the query is signed for, or nothing with the reason for the player.
  static std::optional<Account> check(ServerContext& context, Database& db, const platform::Value& params,
                                      std::string* reason);
  // The query's fields as hidden form inputs, so a form on the page carries them on.
  static std::string hiddenFields(const platform::Value& params);
};

}  // namespace keltar::devserver
