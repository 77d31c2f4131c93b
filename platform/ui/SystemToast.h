#pragma once
// The platform toast shown on the application's key window. The view toolkit installs the
// presenter that draws it; until then every toast is recorded and logged, so headless callers
// and tests can see what was shown. Thread-safe.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class SystemToast {
 public:
  static SystemToast& shared();
  void show(const std::string& message);
  // Every message shown since start (or reset), oldest first.
  std::vector<std::string> shown() const;

  using Presenter = std::function<void(const std::string& message)>;
  void setPresenter(Presenter presenter);

 private:
  friend struct SingletonAccess;
  mutable std::mutex mutex_;
  SystemToast() = default;
  Presenter presenter_;
  std::vector<std::string> shown_;
};

}  // namespace platform
