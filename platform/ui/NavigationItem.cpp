/*
 * Picks the view a bar item shows; the title button is built on first request, and that same
 * button is returned afterwards.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/Button.h"

namespace platform {

std::shared_ptr<View> BarButtonItem::view() {
  if (customView_) return customView_;
  if (!made_) {
    auto button = std::make_shared<Button>(Rect{}, ButtonType::system);
    button->setTitle(title_);
    if (action_) button->addAction(action_, ControlEvent::touchUpInside);
    button->sizeToFit();
    made_ = button;
  }
  return made_;
}

}  // namespace platform
