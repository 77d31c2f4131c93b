#pragma once
// What the user center loads: the profile of the session's account ("Home/index") and its three
// newest activities ("News/lists"). It keeps nothing; the replies go to the callbacks, on the
// main loop. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/assistant/VQSuHomeMsgModel.h"
#include "sdk/net/AccountCalls.h"

namespace keltar {

class UserCenterLoader {
 public:
  using ProfileLoaded = std::function<void(const platform::Value& dic)>;
  using ActivitiesLoaded = std::function<void(std::vector<std::shared_ptr<VQSuHomeMsgModel>> models)>;

  // loaded gets the reply's "c" when the server accepts; refused gets the reply's message, or
  // "服务器错误" when no reply came.
  void loadProfile(ProfileLoaded loaded, MessageFailure refused) const;
  // No status is read; a failure reports nothing.
  void loadActivities(ActivitiesLoaded loaded) const;
};

}  // namespace keltar
