#pragma once
// A stand-in for the user center scene that the floating button opens, in a copy of the SDK
// bundle made for one launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/ui/LayoutRegistry.h"
#include "sdk/assistant/HBXHelperBtnLogoutTaker.h"
#include "sdk/ui/VQNavigationController.h"
#include "tests/sdk/assistant/GameScreen.h"
#include "tests/support/TestEnvironment.h"

namespace keltar::testing {

// Stands in for the user center screen: it keeps the logout callback it is given.
class UserCenterStandIn : public platform::ViewController, public HBXHelperBtnLogoutTaker {
 public:
  void setLogoutBlock(std::function<void()> block) override { logoutBlock = std::move(block); }
  std::function<void()> logoutBlock;
};

// The launch's SDK bundle becomes a copy of the source tree's, with the user center scene a
// stand-in (or missing).
inline void useBundleCopy(const TestEnvironment& env, bool withUserCenter) {
  namespace fs = std::filesystem;
  const fs::path bundle = env.bundleDir() / "VQSDK.bundle";
  fs::remove(bundle);
  fs::copy(fs::path(KELTAR_SOURCE_DIR) / "sdk/resources/VQSDK.bundle", bundle, fs::copy_options::recursive);
  const fs::path storyboard = bundle / "VQSuTabBarVC.storyboard.json";
  fs::remove(storyboard);
  if (!withUserCenter) return;
  platform::LayoutRegistry::shared().registerController<UserCenterStandIn>("UserCenterStandIn");
  std::ofstream(storyboard) << R"({"scenes": {"VQSuUserVC": {"class": "UserCenterStandIn"}}})";
}

inline std::shared_ptr<UserCenterStandIn> presentedUserCenter(const GameScreen& game) {
  auto navigation = std::dynamic_pointer_cast<VQNavigationController>(game.root->presentedViewController());
  if (!navigation) return nullptr;
  EXPECT_EQ(navigation->modalPresentationStyle(), platform::ModalPresentationStyle::fullScreen);
  return std::dynamic_pointer_cast<UserCenterStandIn>(navigation->topViewController());
}

}  // namespace keltar::testing
