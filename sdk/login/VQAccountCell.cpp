/*
 * Fills a saved-account row from a record and reports taps on its delete button. setDic keeps the
 * record and writes the labels, while doClose reads the account back from the name label, so that
 * label must hold the bare account name.
 */
#include "sdk/login/VQAccountCell.h"


#include "platform/ui/LayoutRegistry.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

void VQAccountCell::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQAccountCell>("VQAccountCell", "TableViewCell")
      .outlet("closeBtn", &VQAccountCell::closeBtn_)
      .outlet("nameL", &VQAccountCell::nameL_)
      .outlet("timeL", &VQAccountCell::timeL_)
      .action("doClose", &VQAccountCell::doClose);
}

void VQAccountCell::setDic(const platform::Value& dic) {
  dic_ = dic;
  // A record without an account gives an empty text, so a reused row does not keep the previous
  // name.
  if (auto label = nameL()) label->setText(platform::textValue(platform::member(dic, "account")).value_or(""));
  if (auto label = timeL()) {
    const std::string seconds = platform::textValue(platform::member(dic, "loginTime")).value_or("");
    label->setText("最后登录时间：" + timeWithYearMonthDayCountDown(seconds));
  }
}

void VQAccountCell::doClose() {
  if (!backBlock_) return;
  // The block reloads the table, which may let go of this row; hold it until the block returns.
  auto self = sharedView();
  backBlock_(nameL() ? nameL()->text() : std::string());
}

}  // namespace keltar
