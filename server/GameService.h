#pragma once
// The role report ("User/setRole") and the notice ("Sdkmsg/getmsg").
#include "platform/foundation/Value.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class GameService {
 public:
  explicit GameService(ServerContext& context) : context_(context) {}
  platform::Value reportRole(const platform::Value& params);
  // The newest active notice of the game: "data" with "id", "status" (1: shown at every login,
  // 0: shown once per notice id) and "content"; "code" 0 when the game has none.
  platform::Value notice(const platform::Value& params);

 private:
  ServerContext& context_;
};

}  // namespace keltar::devserver
