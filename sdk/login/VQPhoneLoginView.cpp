#include "sdk/login/VQPhoneLoginView.h"

#include <cstdio>

#include "platform/foundation/Value.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/web/VQSuWebVC.h"

namespace keltar {

namespace {

constexpr int kCountdownSeconds = 30;

std::string phoneFieldText(const std::shared_ptr<platform::TextField>& field) { return field ? field->text() : std::string(); }

std::string secondsLeftTitle(int seconds) {
  char title[32];
  std::snprintf(title, sizeof title, "剩余%d秒", seconds);
  return title;
}

}  // namespace

void VQPhoneLoginView::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQPhoneLoginView>("VQPhoneLoginView")
      .outlet("phoneF", &VQPhoneLoginView::phoneF_)
      .outlet("codeF", &VQPhoneLoginView::codeF_)
      .outlet("pwdF", &VQPhoneLoginView::pwdF_)
      .outlet("protocalBtn", &VQPhoneLoginView::protocalBtn_)
      .action("getCode:", &VQPhoneLoginView::getCode)
      .action("loginBtnClick:", &VQPhoneLoginView::loginBtnClick)
      .action("goToUserVc", &VQPhoneLoginView::goToUserVc)
      .action("doProtocolBtnClick:", &VQPhoneLoginView::doProtocolBtnClick);
}

void VQPhoneLoginView::getCode(platform::CountdownButton& sender) {
  const std::string phone = phoneFieldText(phoneF());
  if (platform::utf16Length(phone) != 11) {
    HBXMessage::showMessage("请检查手机号", sharedView());
    return;
  }
  std::weak_ptr<View> weakSelf = sharedView();
  std::weak_ptr<platform::CountdownButton> weakButton =
      std::static_pointer_cast<platform::CountdownButton>(sender.sharedView());
  getAuthCodeWithPhoneNumber(
      phone,
      [weakSelf, weakButton](std::shared_ptr<RegisterResult> reply) {
        if (auto self = weakSelf.lock()) HBXMessage::showMessage(reply ? reply->mesage() : std::nullopt, self);
        auto button = weakButton.lock();
        if (!button) return;
        button->setEnabled(false);
        button->setTitle(secondsLeftTitle(kCountdownSeconds));
        button->setOnChange([](platform::CountdownButton& b, int left) { b.setTitle(secondsLeftTitle(left)); });
        button->setOnFinish([](platform::CountdownButton& b) {
          b.setEnabled(true);
          b.setTitle("重新获取");
        });
        button->startCountdown(kCountdownSeconds);
      },
      [weakSelf, weakButton](const CallText& message) {
        if (auto self = weakSelf.lock()) HBXMessage::showMessage(message, self);
        auto button = weakButton.lock();
        if (!button) return;
        // A refusal of a second tap may arrive while the first tap's countdown runs; its ticks
        // would put "剩余%d秒" back on the enabled button.
        button->stopCountdown();
        button->setEnabled(true);
        button->setTitle("获取验证码");
      });
}

void VQPhoneLoginView::loginBtnClick(platform::Button&) {
  endEditing(true);
  if (!isOK() || !loginBlock_) return;
  loginBlock_(phoneFieldText(phoneF()), phoneFieldText(codeF()), phoneFieldText(pwdF()));
}

bool VQPhoneLoginView::isOK() {
  const char* failure = nullptr;
  auto agreement = protocalBtn();
  if (platform::utf16Length(phoneFieldText(phoneF())) != 11) failure = "请检查手机号";
  else if (phoneFieldText(codeF()).empty()) failure = "输入验证码";
  else if (phoneFieldText(pwdF()).empty()) failure = "输入密码";
  else if (!agreement || !agreement->isSelected()) failure = "请查看用户协议";
  if (failure) HBXMessage::showMessage(failure, sharedView());
  return failure == nullptr;
}

void VQPhoneLoginView::goToUserVc() {
  auto host = myVC_.lock();
  if (auto nav = host ? host->navigationController() : nullptr) VQSuWebVC::open(*nav, "用户协议", EndpointTable::url(EndpointTable::agreementPage));
}

void VQPhoneLoginView::doProtocolBtnClick(platform::Button& sender) { sender.setSelected(!sender.isSelected()); }

bool VQPhoneLoginView::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  std::shared_ptr<platform::TextField> next;
  if (&field == phoneF().get()) next = codeF();
  else if (&field == codeF().get()) next = pwdF();
  if (next) next->becomeFirstResponder();
  return true;
}

void VQPhoneLoginView::touchesBegan(const platform::Touches&, const platform::Event&) { endEditing(true); }

}  // namespace keltar
