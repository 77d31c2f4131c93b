#pragma once
// An alert: a title, a message and buttons in a box over a dimmed screen. It is presented like
// any controller (fading in); a tap on a button dismisses it and then runs that button's handler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace platform {

enum class AlertActionStyle { standard, cancel, destructive };

struct AlertAction {
  std::string title;
  AlertActionStyle style = AlertActionStyle::standard;
  std::function<void(const AlertAction&)> handler;
};

class AlertController : public ViewController {
 public:
  static constexpr double kWidth = 270;
  AlertController(std::optional<std::string> title, std::optional<std::string> message);

  const std::optional<std::string>& alertTitle() const { return title_; }
  const std::optional<std::string>& message() const { return message_; }
  void addAction(AlertAction action) { actions_.push_back(std::move(action)); }
  const std::vector<AlertAction>& actions() const { return actions_; }
  // The button of action `index` (made when the view loads).
  std::shared_ptr<Button> buttonForAction(std::size_t index) const;

  void loadView() override;

 private:
  void choose(std::size_t index);
  std::optional<std::string> title_;
  std::optional<std::string> message_;
  std::vector<AlertAction> actions_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace platform
