/*
 * Drives a code button through the outcomes of a code request. sent() and refused() return
 * closures that carry their own copies of the weak form and button, so they outlive the object
 * that made them. Each closure locks the two separately and passes the button to start or reset.
 */
#include "sdk/login/SmsCodeCountdown.h"

#include <string>

#include "sdk/ui/HBXMessage.h"

namespace keltar {

namespace {

std::string secondsLeftTitle(int seconds) { return "剩余" + std::to_string(seconds) + "秒"; }

}  // namespace

SmsCodeCountdown::SmsCodeCountdown(platform::View& form, platform::CountdownButton& button)
    : form_(form.sharedView()), button_(button.weakThis<platform::CountdownButton>()) {}

std::function<void(std::shared_ptr<VQBaseResponse>)> SmsCodeCountdown::sent() const {
  return [form = form_, button = button_](std::shared_ptr<VQBaseResponse> reply) {
    // A null reply still counts as sent: only its message is absent, and the countdown starts all
    // the same.
    if (auto view = form.lock()) HBXMessage::showMessage(reply ? reply->mesage() : std::nullopt, view);
    if (auto b = button.lock()) start(*b);
  };
}

MessageFailure SmsCodeCountdown::refused() const {
  return [form = form_, button = button_](const CallText& message) {
    if (auto view = form.lock()) HBXMessage::showMessage(message, view);
    if (auto b = button.lock()) reset(*b);
  };
}

void SmsCodeCountdown::start(platform::CountdownButton& button) {
  button.setEnabled(false);
  button.setTitle(secondsLeftTitle(kSeconds));
  button.setOnChange([](platform::CountdownButton& b, int left) { b.setTitle(secondsLeftTitle(left)); });
  button.setOnFinish([](platform::CountdownButton& b) {
    b.setEnabled(true);
    b.setTitle(std::string("重新获取"));
  });
  // Started last, so that both callbacks are in place before the count can report anything.
  button.startCountdown(kSeconds);
}

void SmsCodeCountdown::reset(platform::CountdownButton& button) {
  button.stopCountdown();
  button.setEnabled(true);
  button.setTitle(std::string("获取验证码"));
}

}  // namespace keltar
