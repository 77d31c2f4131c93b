/*
 * Shows one gift pack and acts on its button, with the "code" text of dic_ deciding both the look
 * and the action. setDic stores the pack and fills the row; a tap then copies the code or posts a
 * claim. A claim leaves dic_ unchanged, so the row turns to its claimed look only when setDic
 * brings a pack with a code, which the refresh callback is there to bring about.
 */
#include "sdk/assistant/VQGiftCell.h"


#include "platform/dispatch/RunLoop.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/Pasteboard.h"
#include "sdk/assistant/VQModelMapper.h"
#include "sdk/core/ShareVale.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/net/RequestFields.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/protocol/WireKeys.h"
#include "sdk/ui/HBXMessage.h"

namespace keltar {

void VQGiftCell::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQGiftCell>("VQGiftCell", "TableViewCell")
      .outlet("nameL", &VQGiftCell::nameL_)
      .outlet("showL", &VQGiftCell::showL_)
      .outlet("timeL", &VQGiftCell::timeL_)
      .outlet("btn", &VQGiftCell::btn_)
      .action("doBtnClick:", &VQGiftCell::doBtnClick);
}

bool VQGiftCell::isClaimed() const { return !modelText(dic_, "code").empty(); }

void VQGiftCell::setDic(const platform::Value& dic) {
  dic_ = dic;
  if (auto label = nameL()) label->setText(modelText(dic, "name"));
  auto button = btn();
  auto show = showL();
  auto time = timeL();
  // Both branches write the button's title and color and both lower labels, so nothing of a pack
  // shown earlier remains. The excerpt moves to timeL here because showL carries the code.
  if (isClaimed()) {
    if (button) {
      button->setTitle("复制");
      button->setBackgroundColor(platform::Color::white(2.0 / 3));
    }
    if (show) show->setText("礼包码：" + modelText(dic, "code"));
    if (time) time->setText(modelText(dic, "excerpt"));
    return;
  }
  if (button) {
    button->setTitle("领取");
    button->setBackgroundColor(platform::Color::rgb(255 / 255.0, 127 / 255.0, 0));
  }
  if (time) time->setText("已有" + modelText(dic, "remain_num") + "人领取");
  if (show) show->setText(modelText(dic, "excerpt"));
}

void VQGiftCell::doBtnClick(platform::Button&) {
  if (!isClaimed()) return claim();
  platform::Pasteboard::general().setString(modelText(dic_, "code"));
  // The delayed task captures nothing of the cell, so it can run after the row is gone.
  platform::RunLoop::main().postAfter(kCopyToastDelay, [] { HBXMessage::showMessage(std::string("复制成功")); });
}

void VQGiftCell::claim() {
  platform::Value parameters = platform::Value::object();
  const platform::Value* id = platform::member(dic_, "id");
  setObjectForField(parameters, id ? std::optional<platform::Value>(*id) : std::nullopt, wire::ContentRequest::giftId);
  const auto userName = ShareVale::sharedInstance().userName();
  setObjectForField(parameters, userName ? std::optional<platform::Value>(*userName) : std::nullopt,
                    wire::ContentRequest::userName);
  // The row may be destroyed before the reply comes; the weak pointer lets the message still
  // appear while the refresh is skipped.
  std::weak_ptr<VQGiftCell> weak = weakThis<VQGiftCell>();
  HBXNetSignTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::giftClaim), parameters,
      [weak](std::optional<platform::Value> reply) {
        // A reply that does not decode says nothing of the claim: it is told as a failure.
        if (!reply) return HBXMessage::showMessage(std::string("服务器错误"));
        // Shown before the status is looked at, so the server's words reach the player for a
        // refusal as well as for a success.
        HBXMessage::showMessage(platform::textValue(platform::member(*reply, wire::ContentReply::message)));
        // Only the refused status stops here; a reply with another status goes on to the refresh.
        if (serverStatus(platform::member(*reply, wire::ContentReply::status)) == ServerStatus::refused) return;
        auto me = weak.lock();
        if (me && me->doRefrsh_) me->doRefrsh_();
      },
      [](platform::HttpError) { HBXMessage::showMessage(std::string("服务器错误")); });
}

}  // namespace keltar
