#pragma once
// The demo game's main screen: four buttons that call the SDK's entry points with fixed test
// values (log in, pay 6, report the role, log out). The game keeps its own logged-in state: the
// user name from the login callback, absent while nobody is logged in.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace demo {

class ViewController : public platform::ViewController {
 public:
  // The name of the class in layout files.
  static constexpr const char* kLayoutClass = "demo::ViewController";
  static void registerLayoutClass();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The buttons' actions.
  void loginClick();
  void payClick();
  void roleInfoClick();
  void loginOutClick();

  void showWarningMsg(const std::string& message);
  void goToPayWithMoney(const std::string& money);
  // Milliseconds since 1970 followed by a random number below 10000.
  static std::string getOrderNumber();

  const std::optional<std::string>& userName() const { return userName_; }
  std::shared_ptr<platform::Button> loginBtn() const { return loginBtn_.lock(); }

  // Hears every callback the game receives from the SDK, as one line of text (the demo prints
  // them). Main thread.
  using Listener = std::function<void(const std::string& line)>;
  void setListener(Listener listener) { listener_ = std::move(listener); }

 private:
  void loggedIn(const std::string& name);
  void loggedOut();
  void tell(const std::string& line) const;

  std::weak_ptr<platform::Button> loginBtn_;
  std::weak_ptr<platform::Button> payBtn_;
  std::weak_ptr<platform::Button> roleBtn_;
  std::weak_ptr<platform::Button> closeBtn_;
  std::weak_ptr<platform::ImageView> imageView_;
  std::optional<std::string> userName_;
  Listener listener_;
};

}  // namespace demo
