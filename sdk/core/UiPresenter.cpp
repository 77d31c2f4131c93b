#include "sdk/core/UiPresenter.h"

#include <mutex>

#include "platform/foundation/Log.h"

namespace keltar {

namespace {

class LoggingPresenter final : public UiPresenter {
 public:
  void setPasteboardString(const std::string&) override { platform::log(platform::LogLevel::warning, "no presenter: pasteboard not set"); }
  void showSystemToast(const std::string& text) override { platform::log(platform::LogLevel::warning, "no presenter: toast " + text); }
  void showMessage(const std::string& text) override { platform::log(platform::LogLevel::warning, "no presenter: message " + text); }
};

struct Slot {
  std::mutex mutex;
  std::shared_ptr<UiPresenter> presenter = std::make_shared<LoggingPresenter>();
};

Slot& slot() {
  static Slot instance;
  return instance;
}

}  // namespace

void UiPresenter::install(std::shared_ptr<UiPresenter> presenter) {
  std::lock_guard lock(slot().mutex);
  slot().presenter = presenter ? std::move(presenter) : std::make_shared<LoggingPresenter>();
}

std::shared_ptr<UiPresenter> UiPresenter::current() {
  std::lock_guard lock(slot().mutex);
  return slot().presenter;
}

}  // namespace keltar
