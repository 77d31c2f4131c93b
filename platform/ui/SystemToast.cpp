#include "platform/ui/SystemToast.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSingleton.h"

namespace platform {

SystemToast& SystemToast::shared() { return processSingleton<SystemToast>(); }

// The presenter is called outside the lock, so it may show a further toast.
void SystemToast::show(const std::string& message) {
  Presenter presenter;
  {
    std::lock_guard lock(mutex_);
    shown_.push_back(message);
    presenter = presenter_;
  }
  if (presenter) {
    presenter(message);
  } else {
    log("toast: " + message);
  }
}

std::vector<std::string> SystemToast::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void SystemToast::setPresenter(Presenter presenter) {
  std::lock_guard lock(mutex_);
  presenter_ = std::move(presenter);
}

}  // namespace platform
