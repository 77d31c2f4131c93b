/*
 * Sends every push, the root's included, through one override that gives screens above the root a
 * back arrow and hides their bottom bar before the base class pushes them. viewDidLoad styles the
 * bar and sets the rule for the swipe back, and a tap on the arrow pops the top screen.
 */
#include "sdk/ui/VQNavigationController.h"

#include <algorithm>

#include "platform/ui/BindWeak.h"
#include "platform/ui/Button.h"
#include "sdk/ui/ColorHelpers.h"
#include "sdk/ui/ImageHelpers.h"

namespace keltar {

std::shared_ptr<VQNavigationController> VQNavigationController::withRoot(
    const std::shared_ptr<platform::ViewController>& root) {
  auto nav = std::make_shared<VQNavigationController>();
  nav->pushViewController(root, false);
  return nav;
}

void VQNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  _initUI();
}

void VQNavigationController::_initUI() {
  auto bar = navigationBar();
  bar->setTitleColor(platform::Color::black());
  bar->setShadowImage(imageWithColor(colorWithHexString("#f0f0f0")));
  bar->setBarTintColor(platform::Color::white(1));
  interactivePopGestureRecognizer()->setShouldBegin(platform::bindWeak(this, [](VQNavigationController& nav) {
    // The swipe needs a screen to return to, and must not start a second stack change while one is
    // still running.
    return nav.viewControllers().size() > 1 && !nav.isTransitioning();
  }));
}

void VQNavigationController::pushViewController(const std::shared_ptr<platform::ViewController>& controller, bool) {
  const auto& stack = viewControllers();
  // A null controller, or one already on the stack, is ignored, so pushing the same screen twice
  // adds it once.
  if (!controller || std::find(stack.begin(), stack.end(), controller) != stack.end()) return;
  // Has to be tested before the base push: the root finds an empty stack and gets no arrow, the
  // second screen finds one entry and does.
  if (!stack.empty()) {
    addbackBtn(*controller);
    controller->setHidesBottomBarWhenPushed(true);
  }
  // The caller's animation flag is not used, so even withRoot's false becomes true here.
  NavigationController::pushViewController(controller, true);
}

void VQNavigationController::addbackBtn(platform::ViewController& controller) {
  auto button = std::make_shared<platform::Button>(platform::Rect{0, 0, kBackButtonSide, kBackButtonSide});
  button->setImage(sdkImageNamed("VQ_nav_back.png"));
  button->addTarget(sharedAs<VQNavigationController>(), &VQNavigationController::backBtnClick,
                    platform::ControlEvent::touchUpInside);
  controller.navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(button));
}

void VQNavigationController::backBtnClick() { popViewController(true); }

}  // namespace keltar
