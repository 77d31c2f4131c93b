/*
 * Copies a server model's day, hour and name into the labels that the layout file connects through
 * the registered outlets. A null model is stored but leaves the label texts unchanged.
 */
#include "sdk/assistant/VQSuServerCell.h"


#include "platform/ui/LayoutRegistry.h"

namespace keltar {

void VQSuServerCell::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQSuServerCell>("VQSuServerCell", "TableViewCell")
      .outlet("dayL", &VQSuServerCell::dayL_)
      .outlet("timeL", &VQSuServerCell::timeL_)
      .outlet("nameL", &VQSuServerCell::nameL_);
}

void VQSuServerCell::setModel(std::shared_ptr<VQSuServerModel> model) {
  model_ = std::move(model);
  if (!model_) return;
  if (auto label = dayL()) label->setText(model_->day);
  if (auto label = timeL()) label->setText(model_->hour);
  if (auto label = nameL()) label->setText(model_->servername);
}

}  // namespace keltar
