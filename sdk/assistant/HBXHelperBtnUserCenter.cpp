// A tap on the active floating button opens the user center full screen in its own navigation
// controller; the button is hidden until the user center closes.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Window.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/assistant/HBXHelperBtnLogoutTaker.h"
#include "sdk/assistant/VQSuUserVC.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/ui/HBXWindowManager.h"
#include "sdk/ui/VQNavigationController.h"

namespace keltar {

namespace {

std::shared_ptr<platform::ViewController> loadUserCenter() {
  const auto bundle = getSdkBundle();
  std::string error = "no SDK bundle";
  auto controller = bundle ? platform::instantiateScene(bundle->bundlePath(), "VQSuTabBarVC", "VQSuUserVC", &error)
                           : nullptr;
  if (!controller) platform::log(platform::LogLevel::error, "HBXHelperBtn: cannot open the user center: " + error);
  return controller;
}

}  // namespace

// Whatever stops the user center from showing leaves the button on screen and usable.
void HBXHelperBtn::doShowHelperVC() {
  setHidden(true);
  const auto controller = loadUserCenter();
  const auto window = HBXWindowManager::topWindow();
  const auto presenter = window ? window->rootViewController() : nullptr;
  if (!controller || !presenter) {
    if (controller) platform::log(platform::LogLevel::warning, "HBXHelperBtn: no window controller to present the user center from");
    setHidden(false);
    return;
  }
  if (auto taker = std::dynamic_pointer_cast<HBXHelperBtnLogoutTaker>(controller)) {
    taker->setLogoutBlock(logoutBlock());
  }
  const auto navigation = VQNavigationController::withRoot(controller);
  navigation->setModalPresentationStyle(platform::ModalPresentationStyle::fullScreen);
  presenter->present(navigation, true);
  if (!navigation->presentingViewController()) setHidden(false);
}

}  // namespace keltar
