#pragma once
// The user center's two account forms, real-name entry and password reset: each is made from its
// layout file when first shown and kept, and shown centred on a dimming layer the size of the
// screen. Main thread only.
#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace keltar {

class VQSuForgetView;
class VQSuRzView;

class UserCenterAccountForms {
 public:
  const std::shared_ptr<VQSuRzView>& rzView() const { return rzView_; }
  const std::shared_ptr<VQSuForgetView>& forgetView() const { return forgetView_; }
  // The layer that carries the forms, the size of `screen` (made on first use).
  std::shared_ptr<platform::View> coverView(const platform::View& screen);

  // The real-name form over `screen`; verified runs when an entry is accepted.
  void showRz(platform::View& screen, std::function<void()> verified);
  void showForget(platform::View& screen);

 private:
  void showOnCover(platform::View& screen, const std::shared_ptr<platform::View>& form);

  std::shared_ptr<VQSuRzView> rzView_;
  std::shared_ptr<VQSuForgetView> forgetView_;
  std::shared_ptr<platform::View> coverView_;
};

}  // namespace keltar
