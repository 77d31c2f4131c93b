/*
 * Styles its bar once on load and passes rotation questions to the screen on top. The answers are
 * not stored: each query looks at the stack again, so a push or pop changes them without further
 * work.
 */
#include "sdk/ui/VQBaseNav.h"

namespace keltar {

std::shared_ptr<VQBaseNav> VQBaseNav::withRoot(const std::shared_ptr<platform::ViewController>& root) {
  auto nav = std::make_shared<VQBaseNav>();
  // Not animated, as there is no earlier screen to move away from.
  nav->pushViewController(root, false);
  return nav;
}

void VQBaseNav::viewDidLoad() {
  NavigationController::viewDidLoad();
  initView();
}

void VQBaseNav::initView() {
  auto bar = navigationBar();
  bar->setButtonTitleColor(platform::Color::black());
  bar->setBarTintColor(platform::Color::white(1));
}

bool VQBaseNav::shouldAutorotate() const {
  // Null while the stack is empty, hence the fallback to the base class here and in the two
  // methods below.
  auto top = topViewController();
  return top ? top->shouldAutorotate() : NavigationController::shouldAutorotate();
}

platform::InterfaceOrientationMask VQBaseNav::supportedInterfaceOrientations() const {
  auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : NavigationController::supportedInterfaceOrientations();
}

platform::InterfaceOrientation VQBaseNav::preferredInterfaceOrientationForPresentation() const {
  auto top = topViewController();
  return top ? top->preferredInterfaceOrientationForPresentation()
             : NavigationController::preferredInterfaceOrientationForPresentation();
}

}  // namespace keltar
