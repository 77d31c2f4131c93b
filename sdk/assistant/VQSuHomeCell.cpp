/*
 * Fills a compact row from an activity model and picks the tag colour, which the full activity row
 * uses as well. The labels come from the layout file through the registered outlets.
 */
#include "sdk/assistant/VQSuHomeCell.h"


#include "platform/ui/LayoutRegistry.h"

namespace keltar {

platform::Color activityTagColor(const std::string& tag) {
  if (tag == "活动") return platform::Color::rgb(239 / 255.0, 86 / 255.0, 81 / 255.0);
  return platform::Color::rgb(90 / 255.0, 185 / 255.0, 253 / 255.0);
}

void VQSuHomeCell::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQSuHomeCell>("VQSuHomeCell", "TableViewCell")
      .outlet("tagL", &VQSuHomeCell::tagL_)
      .outlet("contentL", &VQSuHomeCell::contentL_);
}

void VQSuHomeCell::setModel(std::shared_ptr<VQSuHomeMsgModel> model) {
  model_ = std::move(model);
  // A null model is stored, but the labels keep their previous contents.
  if (!model_) return;
  if (auto label = tagL()) {
    label->setText(model_->tag);
    label->setBackgroundColor(activityTagColor(model_->tag));
  }
  if (auto label = contentL()) label->setText(model_->post_title);
}

}  // namespace keltar
