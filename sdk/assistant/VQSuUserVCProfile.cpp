// The profile of the user center: loading "Home/index" and filling the account card, the
// platform-exclusive activity, the welfare text and the message badge from it.
#include <cmath>

#include "platform/render/Font.h"
#include "platform/ui/BindWeak.h"
#include "sdk/assistant/VQSuUserVC.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/ui/ColorHelpers.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/ui/ImageViewHelpers.h"

namespace keltar {

namespace {

using platform::Value;

const Value& profilePart(const Value& dic, std::string_view key) {
  static const Value none;
  const Value* found = platform::member(dic, key);
  return found ? *found : none;
}

std::string profileText(const Value& dic, const char* key) { return platform::textValue(platform::member(dic, key)).value_or(""); }

}  // namespace

void VQSuUserVC::loadData() {
  loader_.loadProfile(platform::bindWeak(this, &VQSuUserVC::didLoadProfile),
                      platform::bindWeak(this, [](VQSuUserVC& me, const CallText& message) {
                        HBXMessage::showMessage(message, me.view());
                      }));
}

void VQSuUserVC::didLoadProfile(const Value& dic) {
  dic_ = dic;
  setUpUI();
  loadMsgData();
}

void VQSuUserVC::setUpUI() {
  const Value& uinfo = profilePart(dic_, "uinfo");
  setGameIconWithUrlStr(iconView(), profileText(uinfo, "avatar"), "VQ_Helper_UserIcon.png");
  const std::string nickname = profileText(uinfo, "nicename");
  if (auto label = nickL()) label->setText(nickname.empty() ? "昵称" : nickname);
  if (auto label = nameL()) label->setText("平台币：" + platform::textValue(platform::member(uinfo, "money")).value_or("(null)"));
  isBang_ = platform::boolValue(platform::member(uinfo, "ismobile"));
  setIsRz(platform::boolValue(platform::member(uinfo, "id_card")));
  if (auto label = platL()) label->setText(profileText(profilePart(dic_, "post"), "t_desc"));
  showWelfare(profileText(profilePart(dic_, "ginfo"), "fanli"));
  if (auto badge = msgNumL()) {
    const Value* unread = platform::member(uinfo, "weidu");
    badge->setHidden(platform::intValue(unread) < 1);
    if (!badge->isHidden()) badge->setText(platform::textValue(unread).value_or(""));
  }
  view()->setNeedsLayout();
}

// Measured at the label's own width, where the text is drawn, so the expanded height holds
// every line. A cut text shows its first three lines, the last one ending in an ellipsis, also
// when the expand button is still selected from before the reload.
void VQSuUserVC::showWelfare(const std::string& welfare) {
  auto label = fuliL();
  if (!label || !fuliHeight_ || !fuliBottom_) return;
  fuliRealHeight_ = getHeightWithText(welfare, label->bounds().size.width, kWelfareFontSize);
  const double threeLines = welfareThreeLines();
  const bool cut = fuliRealHeight_ > threeLines;
  fuliHeight_->setConstant(cut ? threeLines : fuliRealHeight_);
  fuliBottom_->setConstant(cut ? kWelfareBottomCut : kWelfareBottomWhole);
  auto more = fuliMoreBtn();
  if (more) more->setHidden(!cut);
  label->setNumberOfLines(cut ? kWelfareCutLines : 0);
  label->setText(welfare);
}

void VQSuUserVC::setIsRz(bool isRz) {
  isRz_ = isRz;
  auto label = rzL();
  if (!label) return;
  label->setText(isRz ? "已认证" : "未认证");
  label->setTextColor(isRz ? platform::Color::white(1.0 / 3) : colorWithHexString("#999999"));
}

std::function<void()> VQSuUserVC::msgRefreshBlock() {
  return platform::bindWeak(this, [](VQSuUserVC& me) {
    auto badge = me.msgNumL();
    if (!badge) return;
    const std::int64_t unread = platform::intValueOfText(badge->text());
    badge->setText(std::to_string(unread - 1));
    if (unread == 1) badge->setHidden(true);
  });
}

}  // namespace keltar
