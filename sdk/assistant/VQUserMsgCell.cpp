#include "sdk/assistant/VQUserMsgCell.h"


#include "platform/ui/LayoutRegistry.h"

namespace keltar {

void VQUserMsgCell::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQUserMsgCell>("VQUserMsgCell", "TableViewCell")
      .outlet("iconView", &VQUserMsgCell::iconView_)
      .outlet("nameL", &VQUserMsgCell::nameL_)
      .outlet("timeL", &VQUserMsgCell::timeL_)
      .outlet("showL", &VQUserMsgCell::showL_)
      .outlet("pointView", &VQUserMsgCell::pointView_);
}

void VQUserMsgCell::setModel(std::shared_ptr<VQUserMsgModel> model) {
  model_ = std::move(model);
  // A null model is stored, but the views keep their previous content.
  if (!model_) return;
  if (auto label = nameL()) label->setText(model_->title);
  if (auto label = timeL()) label->setText(model_->addtime);
  if (auto label = showL()) label->setText(model_->content);
  if (auto dot = pointView()) dot->setHidden(model_->isRead());
}

}  // namespace keltar
