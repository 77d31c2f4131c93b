/*
 * Runs the phone registration form, from the code request to the hand-over of the entry. getCode
 * checks only the phone and leaves the button's states to SmsCodeCountdown; loginBtnClick lets
 * isOK check the whole form before loginBlock_ gets the texts. Outlets are held weakly, and a
 * field that is gone reads as empty text.
 */
#include "sdk/login/VQPhoneLoginView.h"

#include "platform/foundation/Value.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/login/SmsCodeCountdown.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/web/VQSuWebVC.h"

namespace keltar {

namespace {

std::string phoneFieldText(const std::shared_ptr<platform::TextField>& field) { return field ? field->text() : std::string(); }

}  // namespace

// The names here must match those in the layout file. A trailing colon goes with the actions whose
// method takes the sender.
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
  // The length is counted in UTF-16 units: a phone of 10 digits stops here with a message, and no
  // request is made.
  if (platform::utf16Length(phone) != 11) {
    HBXMessage::showMessage("请检查手机号", sharedView());
    return;
  }
  // The tap itself leaves the button as it is; the closure from sent() disables it.
  SmsCodeCountdown countdown(*this, sender);
  getAuthCodeWithPhoneNumber(phone, countdown.sent(), countdown.refused());
}

void VQPhoneLoginView::loginBtnClick(platform::Button&) {
  endEditing(true);
  // isOK comes first, so the player sees what is missing even when no block is set.
  if (!isOK() || !loginBlock_) return;
  loginBlock_(phoneFieldText(phoneF()), phoneFieldText(codeF()), phoneFieldText(pwdF()));
}

bool VQPhoneLoginView::isOK() {
  const char* failure = nullptr;
  // The checks stop at the first failure: with 10 digits and no password, only the phone message
  // shows. A missing agreement button counts as unticked.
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

// The tick lives only in the button's selected state, which isOK reads.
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
