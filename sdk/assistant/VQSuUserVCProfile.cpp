// The profile of the user center: loading "Home/index" and filling the account card, the
// platform-exclusive activity, the welfare text and the message badge from it.
#include <cmath>

#include "platform/render/Font.h"
#include "sdk/assistant/VQSuUserVC.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/net/HBXRvkNetTool.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/protocol/WireKeys.h"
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

// Absent session values go out empty, as the form client sends every text it is given.
Value withSessionText(Value fields, std::string_view key, const ShareVale::Text& value) {
  fields[std::string(key)] = value.value_or("");
  return fields;
}

}  // namespace

void VQSuUserVC::loadData() {
  auto& session = ShareVale::sharedInstance();
  Value parameters = Value::object();
  parameters = withSessionText(std::move(parameters), wire::ContentRequest::userName, session.userName());
  parameters = withSessionText(std::move(parameters), wire::ContentRequest::app, session.appID());
  parameters = withSessionText(std::move(parameters), wire::ContentRequest::game, session.gameID());
  parameters = withSessionText(std::move(parameters), "cpsId", session.chanelid());
  std::weak_ptr<VQSuUserVC> weak = self();
  HBXRvkNetTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::userProfile), parameters,
      [weak](Value reply) {
        auto me = weak.lock();
        if (!me) return;
        if (serverStatus(platform::member(reply, wire::ContentReply::status)) != ServerStatus::success) {
          HBXMessage::showMessage(platform::textValue(platform::member(reply, wire::ContentReply::message)),
                                  me->view());
          return;
        }
        me->dic_ = profilePart(reply, wire::ContentReply::data);
        me->setUpUI();
        me->loadMsgData();
      },
      [weak](platform::HttpError) {
        if (auto me = weak.lock()) HBXMessage::showMessage("服务器错误", me->view());
      });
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
  std::weak_ptr<VQSuUserVC> weak = self();
  return [weak] {
    auto me = weak.lock();
    auto badge = me ? me->msgNumL() : nullptr;
    if (!badge) return;
    const std::int64_t unread = platform::intValueOfText(badge->text());
    badge->setText(std::to_string(unread - 1));
    if (unread == 1) badge->setHidden(true);
  };
}

}  // namespace keltar
