#pragma once
// The login window's navigation controller: a white bar with black bar-button titles; rotation
// is what the top screen answers. Create it with std::make_shared (or withRoot). Main thread only.
#include <memory>

#include "platform/ui/NavigationController.h"

namespace keltar {

class VQBaseNav : public platform::NavigationController {
 public:
  static std::shared_ptr<VQBaseNav> withRoot(const std::shared_ptr<platform::ViewController>& root);

  void viewDidLoad() override;
  // The top screen's answers (the navigation controller's own while the stack is empty).
  bool shouldAutorotate() const override;
  platform::InterfaceOrientationMask supportedInterfaceOrientations() const override;
  platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

 private:
  void initView();
};

}  // namespace keltar
