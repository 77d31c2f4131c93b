#pragma once
// The general pasteboard. Headless it holds the text in memory; a desktop backend installs the
// system clipboard behind the same calls. Thread-safe.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class Pasteboard {
 public:
  static Pasteboard& general();
  void setString(const std::string& text);
  std::optional<std::string> string() const;

  // A backend replaces where texts go and come from (the desktop's clipboard).
  struct Backend {
    std::function<void(const std::string&)> set;
    std::function<std::optional<std::string>()> get;
  };
  void setBackend(Backend backend);

 private:
  friend struct SingletonAccess;
  mutable std::mutex mutex_;
  Pasteboard() = default;
  Backend backend_;
  std::optional<std::string> text_;
};

}  // namespace platform
