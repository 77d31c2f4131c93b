/*
 * Makes a table row's content view and label when first asked for and fits them to the cell in
 * each layout pass.
 */
#include "platform/ui/TableViewCell.h"

namespace platform {

TableViewCell::TableViewCell(const Rect& frame) : View(frame) { setBackgroundColor(Color::white(1)); }

std::shared_ptr<View> TableViewCell::contentView() {
  if (!content_) {
    content_ = std::make_shared<View>(bounds());
    content_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    insertSubview(content_, 0);
  }
  return content_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    contentView()->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

void TableViewCell::setSelected(bool selected, bool) { selected_ = selected; }

void TableViewCell::layoutSubviews() {
  if (content_) content_->setFrame(bounds());
  // The label leaves 15 points free on each side: a cell 320 wide gives it 290, and one narrower
  // than 30 gives 0 instead of a negative width.
  if (textLabel_) textLabel_->setFrame({15, 0, std::max(0.0, bounds().size.width - 30), bounds().size.height});
}

}  // namespace platform
