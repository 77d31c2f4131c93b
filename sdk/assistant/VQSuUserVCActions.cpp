// What the player does in the user center: the web pages, the two account forms, the copy of the
// account name, the two switches, the welfare text's expand button, closing and logging out.
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/assistant/VQSuUserVC.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/web/VQSuWebVC.h"

namespace keltar {

namespace {

constexpr platform::Seconds kAccountCopyToastDelay = 0.1;

// The navigation controller the user center was presented in, or the screen itself.
std::shared_ptr<platform::ViewController> presented(VQSuUserVC& screen) {
  if (auto navigation = screen.navigationController()) return navigation;
  return screen.sharedController();
}

}  // namespace

void VQSuUserVC::goToWebWithName(const std::string& name, const std::string& url) {
  // Without a navigation controller there is nowhere to push the page, so the call ends without a
  // message.
  if (auto navigation = navigationController()) VQSuWebVC::open(*navigation, name, url);
}

// The query built by getWebViewURLArgument() is joined straight onto the page address; the
// agreement page below is opened without it.
void VQSuUserVC::goToWebUser() { goToWebWithName("用户设置", EndpointTable::userPageURL() + getWebViewURLArgument()); }

void VQSuUserVC::goToWebAgreement() {
  goToWebWithName("用户隐私协议", EndpointTable::url(EndpointTable::agreementPage));
}

void VQSuUserVC::platBtnClick() {
  // Both lookups are checked in turn, because a profile that has not loaded or has no "post" gives
  // a null pointer here. The address then becomes an empty text, and the page is still requested
  // with it.
  const platform::Value* post = platform::member(dic_, "post");
  goToWebWithName("平台专属活动", platform::textValue(post ? platform::member(*post, "url") : nullptr).value_or(""));
}

std::shared_ptr<platform::View> VQSuUserVC::coverView() { return forms_.coverView(*view()); }

void VQSuUserVC::goToRz() {
  if (isRz_) return;
  forms_.showRz(*view(), platform::bindWeak(this, [](VQSuUserVC& me) {
    HBXMessage::showMessage("认证成功", me.view());
    me.setIsRz(true);
  }));
}

void VQSuUserVC::showForgetView() {
  const platform::Value* uinfo = platform::member(dic_, "uinfo");
  if (platform::intValue(uinfo ? platform::member(*uinfo, "mobile") : nullptr) != 1) {
    HBXMessage::showMessage("请先绑定手机号");
    goToWebUser();
    return;
  }
  forms_.showForget(*view());
}

void VQSuUserVC::doCopy() {
  platform::Pasteboard::general().setString(ShareVale::sharedInstance().userName().value_or(""));
  platform::postToMainAfter(kAccountCopyToastDelay, platform::bindWeak(this, [](VQSuUserVC& me) {
                              HBXMessage::showMessage("账号复制成功", me.view());
                            }));
}

void VQSuUserVC::doAutoLoginBtnClick(platform::Button& sender) {
  sender.setSelected(!sender.isSelected());
  // The button says "log in automatically" while the stored flag says the opposite, hence the
  // negation. A tap on an unselected button selects it and stores false.
  ShareVale::sharedInstance().setIsNotAutoLogin(!sender.isSelected());
}

// Switched off only after the player confirms; switching it on again changes nothing else: a
// hidden floating button comes back at the next launch.
void VQSuUserVC::doShowOrHideSuspenBtn(platform::Button& sender) {
  // The button stays selected while the question is open; the confirming action is what clears it.
  if (sender.isSelected()) return doShowAlterWarnUser();
  sender.setSelected(true);
}

void VQSuUserVC::doShowAlterWarnUser() {
  auto alert = std::make_shared<platform::AlertController>("温馨提示", "确定关闭悬浮窗？关闭后需要重新启动游戏才能显示悬浮窗");
  alert->addAction({"确定", platform::AlertActionStyle::standard, platform::bindWeak(this, [](VQSuUserVC& me) {
                      auto button = me.suspendStatusBtn();
                      if (!button) return;
                      button->setSelected(false);
                      ShareVale::sharedInstance().setIsHideSuspend(!button->isSelected());
                    })});
  alert->addAction({"取消", platform::AlertActionStyle::cancel, {}});
  present(alert, true);
}

void VQSuUserVC::doFuliMoreBtnClick(platform::Button& sender) {
  sender.setSelected(!sender.isSelected());
  // Height and line limit have to change together: the full height with the old limit would leave
  // a gap, and no limit at the short height would cut the text. fuliRealHeight_ was measured by
  // showWelfare(), and a limit of 0 lines means unlimited.
  if (fuliHeight_) fuliHeight_->setConstant(sender.isSelected() ? fuliRealHeight_ : welfareThreeLines());
  if (auto label = fuliL()) label->setNumberOfLines(sender.isSelected() ? 0 : kWelfareCutLines);
  view()->setNeedsLayout();
}

void VQSuUserVC::goBack() {
  presented(*this)->dismiss(true, [] {
    // Runs from the dismissal's completion and reads the shared session, so it needs nothing from
    // the screen being closed.
    if (!ShareVale::sharedInstance().isHideSuspend()) HBXHelperBtn::show();
  });
}

// The callback may reach the game, which may do anything; the screen holds itself meanwhile.
void VQSuUserVC::doLogout() {
  auto protector = sharedAs<VQSuUserVC>();
  ShareVale::sharedInstance().setLoginStyle(LoginStyle::loggedOut);
  if (logoutBlock_) {
    auto block = logoutBlock_;
    block();
  }
  presented(*this)->dismiss(true);
}

}  // namespace keltar
