/*
 * Fills the full activity row and places its texts around an optional picture. Setting a model
 * writes the labels and sets the picture's width to its full size or to zero; the layout pass then
 * reads the resulting picture frame to find where the texts start.
 */
#include "sdk/assistant/VQSuHomeMsgCell.h"

#include <algorithm>

#include "platform/ui/ImageLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "sdk/assistant/VQSuHomeCell.h"

namespace keltar {

namespace {

constexpr double kSpacing = 10;
constexpr double kMargin = 15;

}  // namespace

void VQSuHomeMsgCell::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQSuHomeMsgCell>("VQSuHomeMsgCell", "TableViewCell")
      .outlet("tagL", &VQSuHomeMsgCell::tagL_)
      .outlet("iconView", &VQSuHomeMsgCell::iconView_)
      .outlet("imageW", &VQSuHomeMsgCell::imageW_)
      .outlet("contentL", &VQSuHomeMsgCell::contentL_)
      .outlet("timeL", &VQSuHomeMsgCell::timeL_);
}

void VQSuHomeMsgCell::setModel(std::shared_ptr<VQSuHomeMsgModel> model) {
  model_ = std::move(model);
  if (!model_) return;
  if (auto label = tagL()) {
    label->setText(model_->tag);
    label->setBackgroundColor(activityTagColor(model_->tag));
  }
  showPicture(model_->pic);
  if (auto label = contentL()) label->setText(kTitlePrefix + model_->post_title);
  if (auto label = timeL()) label->setText(model_->time);
}

// Both branches set the width and the hidden flag, because a reused cell still carries the state
// of its previous row.
void VQSuHomeMsgCell::showPicture(const std::string& pic) {
  auto icon = iconView();
  if (!pic.empty()) {
    if (imageW_) imageW_->setConstant(kImageWidth);
    if (icon) {
      icon->setHidden(false);
      platform::ImageLoader::shared().setImage(icon, pic, nullptr);
    }
    return;
  }
  if (imageW_) imageW_->setConstant(0);
  if (icon) {
    // Cancels a load started for an earlier row, so its image does not arrive in a row that has no
    // picture.
    platform::ImageLoader::shared().cancel(*icon);
    icon->setHidden(true);
  }
}

void VQSuHomeMsgCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto icon = iconView();
  if (!icon) return;
  // Read after the base class's layout, since the text positions depend on the picture's current
  // frame.
  const platform::Rect picture = icon->frame();
  // In a cell 375 wide, a picture at x 15 and 70 wide ends at 85, so the texts start at 95 and get
  // 375 - 15 - 95 = 265. With width 0 they start at 15 and get 345. The lower bound of 0 keeps a
  // very narrow cell from giving a negative width.
  const double left = picture.size.width > 0 ? picture.maxX() + kSpacing : picture.minX();
  const double textWidth = std::max(0.0, bounds().size.width - kMargin - left);
  if (auto title = contentL()) {
    // As tall as its lines (at most the label's line count), so the tag sits on the first.
    const double top = title->frame().origin.y;
    title->setFrame({left, top, textWidth, title->sizeThatFits({textWidth, bounds().size.height}).height});
  }
  if (auto time = timeL()) {
    const platform::Rect f = time->frame();
    time->setFrame({left, f.origin.y, textWidth, f.size.height});
  }
  if (auto tag = tagL()) {
    const platform::Rect f = tag->frame();
    tag->setFrame({left, f.origin.y, f.size.width, f.size.height});
  }
}

}  // namespace keltar
