#pragma once
// What the floating button needs of the user center it opens: a place for the callback that the
// screen runs after the player logs out there. The user center's controller takes this base.
#include <functional>

namespace keltar {

class HBXHelperBtnLogoutTaker {
 public:
  virtual ~HBXHelperBtnLogoutTaker() = default;
  virtual void setLogoutBlock(std::function<void()> block) = 0;
};

}  // namespace keltar
