#pragma once
// What a player sees on the screen: the views a script names (by identifier or by the text
// they show), whether a finger can reach them, and the toasts and alerts that come and go.
// Main thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "sdk/facade/ShownViews.h"

namespace demo {

// Views are found as keltar/Automation.h finds them.
using keltar::automation::findTarget;
using keltar::automation::isReachable;
using keltar::automation::isShown;
using keltar::automation::shownText;

// Reports each toast and alert once, when it first shows.
class ScreenWatcher {
 public:
  // "toast: TEXT" and "alert: TITLE: MESSAGE [BUTTONS]" lines for what has appeared since the
  // last call.
  std::vector<std::string> newEvents();

 private:
  bool firstSeen(const std::shared_ptr<void>& object);
  std::vector<std::weak_ptr<void>> seen_;
  std::size_t systemToasts_ = 0;
};

}  // namespace demo
