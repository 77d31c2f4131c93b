#pragma once
// A button that counts whole seconds down on the main run loop: after each second it reports the
// seconds left (down to 1), then it reports the end. Starting again restarts the count.
#include <functional>

#include "platform/ui/Button.h"

namespace platform {

class CountdownButton : public Button {
 public:
  using Button::Button;
  void setOnChange(std::function<void(CountdownButton&, int secondsLeft)> onChange) { onChange_ = std::move(onChange); }
  void setOnFinish(std::function<void(CountdownButton&)> onFinish) { onFinish_ = std::move(onFinish); }
  void startCountdown(int seconds);
  // Stops without reporting the end.
  void stopCountdown();
  bool isCounting() const { return left_ > 0; }
  int secondsLeft() const { return left_; }

 private:
  void scheduleTick();
  void tick(unsigned generation);
  std::function<void(CountdownButton&, int)> onChange_;
  std::function<void(CountdownButton&)> onFinish_;
  int left_ = 0;
  unsigned generation_ = 0;
};

}  // namespace platform
