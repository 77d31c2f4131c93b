#pragma once
// The application: its windows (back to front), the key window, the first responder, the layout
// pass and opening URLs outside the application. Headless, opened URLs are recorded; a backend
// may install an opener. Main thread only.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class Responder;
class Window;

class Application {
 public:
  static Application& shared();

  // The windows that have been shown and still exist, back to front: by level, then by the
  // order in which they were first shown.
  std::vector<std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }

  std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
  // Also shows or hides the keyboard (Keyboard.h).
  void setFirstResponder(const std::shared_ptr<Responder>& responder);
  // Ends editing without asking the responder's delegate.
  void resignFirstResponderForcibly();

  // Asks the system to open `url`; the completion (on the main loop) tells whether it could.
  // Web addresses always open; other schemes open when an installed application claims them.
  void openURL(const std::string& url, std::function<void(bool)> completion = {});
  bool canOpenURL(const std::string& url) const;
  const std::vector<std::string>& openedURLs() const { return opened_; }
  void setInstalledSchemes(std::set<std::string> schemes) { schemes_ = std::move(schemes); }
  // A backend that really opens URLs (the desktop); headless none is set.
  void setURLOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

  // Lays out every window where a layout is pending on the next turn of the main loop.
  void scheduleLayout();
  void layoutNow();

  // Used by windows.
  void windowShown(const std::shared_ptr<Window>& window);
  void makeKey(const std::shared_ptr<Window>& window);

 private:
  friend struct SingletonAccess;
  Application() = default;
  struct Entry {
    std::weak_ptr<Window> window;
    unsigned long order;
  };
  std::vector<Entry> windows_;
  unsigned long nextOrder_ = 0;
  std::weak_ptr<Window> keyWindow_;
  std::weak_ptr<Responder> firstResponder_;
  std::vector<std::string> opened_;
  std::set<std::string> schemes_;
  std::function<bool(const std::string&)> opener_;
  bool layoutScheduled_ = false;
};

}  // namespace platform
