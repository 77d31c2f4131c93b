#pragma once
// The SMS-code button of the phone and reset forms. Idle it is enabled as "获取验证码" (from the
// layout); once a code is sent it is disabled and counts 30 seconds down ("剩余%d秒"), then is
// enabled as "重新获取"; a refused request leaves it enabled as "获取验证码". Main thread only.
#include <functional>
#include <memory>

#include "platform/ui/CountdownButton.h"
#include "platform/ui/View.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/net/VQBaseResponse.h"

namespace keltar {

class SmsCodeCountdown {
 public:
  static constexpr int kSeconds = 30;

  // The two completions of a code request made with `button` on `form`: the reply's (or the
  // refusal's) message over the form, then the countdown starts (or stops and the button is idle
  // again). Both hold the form and the button weakly: a form gone has nobody to tell.
  SmsCodeCountdown(platform::View& form, platform::CountdownButton& button);
  std::function<void(std::shared_ptr<VQBaseResponse> reply)> sent() const;
  MessageFailure refused() const;

  static void start(platform::CountdownButton& button);
  // A refusal of a second tap may arrive while the first tap's countdown runs; its ticks would
  // put "剩余%d秒" back on the enabled button, so the count stops.
  static void reset(platform::CountdownButton& button);

 private:
  std::weak_ptr<platform::View> form_;
  std::weak_ptr<platform::CountdownButton> button_;
};

}  // namespace keltar
