#include "sdk/login/VQNoticeVC.h"


#include "platform/ui/LayoutRegistry.h"

namespace keltar {

void VQNoticeVC::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerController<VQNoticeVC>("VQNoticeVC")
      .outlet("textView", &VQNoticeVC::textView_)
      .action("doCloseBtnClick", &VQNoticeVC::doCloseBtnClick);
}

void VQNoticeVC::viewDidLoad() {
  ViewController::viewDidLoad();
  if (auto text = textView()) text->setEditable(false);
}

void VQNoticeVC::doCloseBtnClick() {
  if (!noticeHiddenBlock_) return;
  // The block usually removes this controller from its parent; hold it until the block returns.
  auto self = sharedAs<VQNoticeVC>();
  noticeHiddenBlock_(self);
}

}  // namespace keltar
