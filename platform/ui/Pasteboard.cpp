#include "platform/ui/Pasteboard.h"

#include "platform/foundation/ProcessSingleton.h"

namespace platform {

Pasteboard& Pasteboard::general() { return processSingleton<Pasteboard>(); }

// The backend is called outside the lock, so it may call back into the pasteboard.
void Pasteboard::setString(const std::string& text) {
  std::function<void(const std::string&)> set;
  {
    std::lock_guard lock(mutex_);
    text_ = text;
    set = backend_.set;
  }
  if (set) set(text);
}

std::optional<std::string> Pasteboard::string() const {
  std::function<std::optional<std::string>()> get;
  {
    std::lock_guard lock(mutex_);
    if (!backend_.get) return text_;
    get = backend_.get;
  }
  return get();
}

void Pasteboard::setBackend(Backend backend) {
  std::lock_guard lock(mutex_);
  backend_ = std::move(backend);
}

}  // namespace platform
