#pragma once
// The user center's navigation controller: a white bar with black titles and a light hairline,
// and a back arrow on every screen pushed above the root. Pushes always slide; the screen never
// rotates while it shows. Create it with std::make_shared (or withRoot). Main thread only.
#include <memory>

#include "platform/ui/NavigationController.h"

namespace keltar {

class VQNavigationController : public platform::NavigationController {
 public:
  static constexpr double kBackButtonSide = 25;
  // A controller with `root` as its first screen (no back button on it).
  static std::shared_ptr<VQNavigationController> withRoot(const std::shared_ptr<platform::ViewController>& root);

  void viewDidLoad() override;
  // Screens pushed above the root get the back arrow and hide the bottom bar; the push slides.
  void pushViewController(const std::shared_ptr<platform::ViewController>& controller, bool animated) override;
  // Installs the back arrow as the screen's left bar item.
  void addbackBtn(platform::ViewController& controller);
  // Pops the top screen, animated.
  void backBtnClick();
  bool shouldAutorotate() const override { return false; }

 private:
  void _initUI();
};

}  // namespace keltar
