#include "sdk/login/VQRandomLoginView.h"


#include "platform/foundation/Value.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/net/RequestFields.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/protocol/WireKeys.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/web/VQSuWebVC.h"

namespace keltar {

namespace {

// Turns a missing field into empty text, which is too short for isOK.
std::string randomFieldText(const std::shared_ptr<platform::TextField>& field) { return field ? field->text() : std::string(); }

}  // namespace

void VQRandomLoginView::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQRandomLoginView>("VQRandomLoginView")
      .outlet("nameF", &VQRandomLoginView::nameF_)
      .outlet("pwdF", &VQRandomLoginView::pwdF_)
      .outlet("protocalBtn", &VQRandomLoginView::protocalBtn_)
      .action("doLoginBtnClick:", &VQRandomLoginView::doLoginBtnClick)
      .action("goToUserVC", &VQRandomLoginView::goToUserVC)
      .action("doProtocolBtnClick:", &VQRandomLoginView::doProtocolBtnClick)
      .action("showOrHidePwd:", &VQRandomLoginView::showOrHidePwd)
      .awakeFromLayout(&VQRandomLoginView::awakeFromNib);
}

void VQRandomLoginView::awakeFromNib() {
  platform::Value body = platform::Value::object();
  setObjectForField(body, ShareVale::sharedInstance().appID(), wire::OneRegisterRequest::app);
  HBXNetSignTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::oneRegister), body,
      platform::bindWeak(this, [](VQRandomLoginView& self, std::optional<platform::Value> reply) {
        using R = wire::OneRegisterReply;
        if (!reply || serverStatus(platform::member(*reply, R::status)) != ServerStatus::success) return;
        if (auto name = self.nameF()) name->setText(platform::textValue(platform::member(*reply, R::name)).value_or(""));
      }),
      [](platform::HttpError) {});
}

void VQRandomLoginView::doLoginBtnClick(platform::Button&) {
  endEditing(true);
  if (!isOK() || !loginBlock_) return;
  loginBlock_(randomFieldText(nameF()), randomFieldText(pwdF()));
}

bool VQRandomLoginView::isOK() {
  const char* failure = nullptr;
  auto agreement = protocalBtn();
  // Name, password and agreement are tested in that order and one message is shown: a name of six
  // characters with a password of five reports the password. A missing agreement button blocks the
  // registration like an unticked one.
  if (platform::utf16Length(randomFieldText(nameF())) < 6) failure = "用户名不少于6位";
  else if (platform::utf16Length(randomFieldText(pwdF())) < 6) failure = "密码不能少于6位";
  else if (!agreement || !agreement->isSelected()) failure = "请查看用户协议";
  if (failure) HBXMessage::showMessage(failure, sharedView());
  return failure == nullptr;
}

void VQRandomLoginView::goToUserVC() {
  auto host = myVC_.lock();
  // Does nothing when the controller is gone or sits in no navigation controller.
  if (auto nav = host ? host->navigationController() : nullptr) VQSuWebVC::open(*nav, "用户协议", EndpointTable::url(EndpointTable::agreementPage));
}

void VQRandomLoginView::doProtocolBtnClick(platform::Button& sender) { sender.setSelected(!sender.isSelected()); }

void VQRandomLoginView::showOrHidePwd(platform::Button& sender) {
  sender.setSelected(!sender.isSelected());
  // Secure entry is the opposite of the new state: the first tap selects the button and shows the
  // text, the second hides it again.
  if (auto pwd = pwdF()) pwd->setSecureTextEntry(!sender.isSelected());
}

bool VQRandomLoginView::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  if (&field == nameF().get()) {
    // Only the name field leads on; for the password field the keyboard just closes.
    if (auto pwd = pwdF()) pwd->becomeFirstResponder();
  }
  return true;
}

void VQRandomLoginView::touchesBegan(const platform::Touches&, const platform::Event&) { endEditing(true); }

}  // namespace keltar
