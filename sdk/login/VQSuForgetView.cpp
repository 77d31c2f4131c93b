#include "sdk/login/VQSuForgetView.h"

#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/LayoutRegistry.h"
#include "sdk/core/ShareVale.h"
#include "sdk/login/SmsCodeCountdown.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/net/RequestFields.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/protocol/WireKeys.h"
#include "sdk/ui/HBXMessage.h"

namespace keltar {

using platform::Value;

namespace {

// Leaves the success message on screen for half a second before the form goes away.
constexpr platform::Seconds kCloseDelay = 0.5;
constexpr const char* kServerError = "服务器错误";

// Length in UTF-16 units; a field that is not connected counts as empty and so fails isOK.
std::size_t lengthOf(const std::shared_ptr<platform::TextField>& field) {
  return field ? platform::utf16Length(field->text()) : 0;
}

std::string resetFieldText(const std::shared_ptr<platform::TextField>& field) { return field ? field->text() : std::string(); }

}  // namespace

void VQSuForgetView::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQSuForgetView>("VQSuForgetView")
      .outlet("numF", &VQSuForgetView::numF_)
      .outlet("pwdF", &VQSuForgetView::pwdF_)
      .outlet("codeF", &VQSuForgetView::codeF_)
      .action("doSendCode:", &VQSuForgetView::doSendCode)
      .action("showPwdOrHide:", &VQSuForgetView::showPwdOrHide)
      .action("doCommit", &VQSuForgetView::doCommit)
      .action("doClose", &VQSuForgetView::doClose);
}

bool VQSuForgetView::isOK() {
  const char* message = nullptr;
  // Reports only the first failure, in the order in which the return key walks the fields. Eleven
  // characters of phone, five of password and no code give the password message alone.
  if (lengthOf(numF()) != 11) message = "请输入正确的手机号";
  else if (lengthOf(pwdF()) < 6) message = "密码不少于6位";
  else if (lengthOf(codeF()) == 0) message = "请输入验证码";
  if (message) HBXMessage::showMessage(std::string(message), sharedView());
  return message == nullptr;
}

bool VQSuForgetView::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  std::shared_ptr<platform::TextField> next;
  // The order is number, password, code; after the code field nothing takes the focus.
  if (&field == numF().get()) next = pwdF();
  else if (&field == pwdF().get()) next = codeF();
  if (next) next->becomeFirstResponder();
  return true;
}

void VQSuForgetView::touchesBegan(const platform::Touches&, const platform::Event&) { endEditing(true); }

void VQSuForgetView::doSendCode(platform::CountdownButton& button) {
  SmsCodeCountdown countdown(*this, button);
  getSdkCodeWithNumber(resetFieldText(numF()), std::string(), std::string("5"), countdown.sent(), countdown.refused());
}

void VQSuForgetView::doCommit() {
  if (!isOK()) return;
  Value dict = Value::object();
  setObjectForField(dict, Value(resetFieldText(numF())), wire::PasswordResetRequest::phone);
  setObjectForField(dict, Value(resetFieldText(codeF())), wire::PasswordResetRequest::code);
  setObjectForField(dict, Value(resetFieldText(pwdF())), wire::PasswordResetRequest::password);
  const auto userName = ShareVale::sharedInstance().userName();
  setObjectForField(dict, userName ? std::optional<Value>(*userName) : std::nullopt,
                    wire::PasswordResetRequest::userName);
  auto self = sharedAs<VQSuForgetView>();
  HBXNetSignTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::passwordReset), dict,
      [self](std::optional<Value> reply) {
        if (!reply) {
          HBXMessage::showMessage(std::string(kServerError), self);
          return;
        }
        HBXMessage::showMessage(platform::textValue(platform::member(*reply, wire::ContentReply::message)), self);
        if (serverStatus(platform::member(*reply, wire::ContentReply::status)) != ServerStatus::success) return;
        platform::RunLoop::main().postAfter(kCloseDelay, [self] { self->doClose(); });
      },
      [self](const platform::HttpError&) { HBXMessage::showMessage(std::string(kServerError), self); });
}

void VQSuForgetView::showPwdOrHide(platform::Button& button) {
  button.setSelected(!button.isSelected());
  // A selected button means the password is readable, so secure entry takes the inverse of the
  // state just set.
  if (auto field = pwdF()) field->setSecureTextEntry(!button.isSelected());
}

void VQSuForgetView::doClose() {
  // Removal can drop the last outside reference to the form; this one keeps it valid until the
  // method returns.
  auto keep = sharedView();
  // Emptied so that a form shown again does not start with the old number, password and code.
  for (const auto& field : {numF(), pwdF(), codeF()}) {
    if (field) field->setText("");
  }
  if (isShowCover_) {
    // The cover is the form's superview, so it has to be looked up while the form is still
    // attached; after the removal below there would be no superview to find.
    if (auto cover = superview()) cover->removeFromSuperview();
  }
  removeFromSuperview();
}

}  // namespace keltar
