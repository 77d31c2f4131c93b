/*
 * Shows one navigation item at a time. show() removes the previous item's views, gathers the new
 * ones in itemViews_ and adds them, and layoutSubviews() then places them. Colours are stored in
 * the bar, so they carry over to items shown later.
 */
#include "platform/ui/NavigationBar.h"

namespace platform {

NavigationBar::NavigationBar(const Rect& frame) : View(frame) { setBackgroundColor(Color::white(0.97)); }

void NavigationBar::setTitleColor(const Color& color) {
  // Stored as well as applied, because the label does not exist until show() first needs it.
  titleColor_ = color;
  if (title_) title_->setTextColor(color);
}

void NavigationBar::setButtonTitleColor(const Color& color) {
  buttonTitleColor_ = color;
  styleButtons();
}

void NavigationBar::styleButtons() {
  if (!buttonTitleColor_ || !item_) return;
  auto style = [this](const std::shared_ptr<View>& view) {
    if (auto button = std::dynamic_pointer_cast<Button>(view)) button->setTitleColor(*buttonTitleColor_);
  };
  if (back_) style(back_);
  for (const auto& barItem : {item_->leftBarButtonItem(), item_->rightBarButtonItem()}) {
    if (barItem && !barItem->customView()) style(barItem->view());
  }
}

void NavigationBar::setShadowImage(std::shared_ptr<Image> image) {
  // The shadow is kept out of itemViews_, so changing items leaves it in place.
  if (!shadow_) {
    shadow_ = std::make_shared<ImageView>();
    addSubview(shadow_);
  }
  shadow_->setImage(std::move(image));
  setNeedsLayout();
}

void NavigationBar::clearItemViews() {
  for (const auto& v : itemViews_) {
    // An item's view may have moved to another parent by now; it must not be taken from there.
    if (v->superview().get() == this) v->removeFromSuperview();
  }
  itemViews_.clear();
}

void NavigationBar::show(const std::shared_ptr<NavigationItem>& item, std::function<void()> back) {
  clearItemViews();
  item_ = item;
  if (!item) return;
  if (item->titleView()) {
    itemViews_.push_back(item->titleView());
  } else {
    if (!title_) title_ = std::make_shared<Label>();
    title_->setText(item->title());
    title_->setFont(Font::boldSystem(17));
    title_->setTextColor(titleColor_);
    title_->setTextAlignment(TextAlignment::center);
    itemViews_.push_back(title_);
  }
  if (item->leftBarButtonItem()) {
    itemViews_.push_back(item->leftBarButtonItem()->view());
  } else if (back && !item->hidesBackButton()) {
    // Made anew for each show(), since its action captures the `back` passed to this call.
    back_ = std::make_shared<Button>(Rect{}, ButtonType::system);
    back_->setTitle("返回");
    back_->addAction([back](Control&) { back(); }, ControlEvent::touchUpInside);
    back_->sizeToFit();
    itemViews_.push_back(back_);
  }
  if (item->rightBarButtonItem()) itemViews_.push_back(item->rightBarButtonItem()->view());
  for (const auto& v : itemViews_) addSubview(v);
  styleButtons();
  setNeedsLayout();
}

// Bar items keep their own sizes, centred on the 44-point row: left at 8, right at width - 8, the
// title in the middle.
void NavigationBar::layoutSubviews() {
  Rect b = bounds();
  // The row sits at the bottom of the bar: a bar 91 high starts it at 47, and a button 30 high is
  // then centred at y 54.
  double rowY = b.size.height - kHeight;
  if (shadow_) shadow_->setFrame({0, b.size.height, b.size.width, 1 / 2.0});
  if (!item_) return;
  auto centreY = [&](const std::shared_ptr<View>& v) {
    Rect f = v->frame();
    return rowY + (kHeight - f.size.height) / 2;
  };
  if (item_->titleView()) {
    auto v = item_->titleView();
    Rect f = v->frame();
    v->setFrame({(b.size.width - f.size.width) / 2, centreY(v), f.size.width, f.size.height});
  } else if (title_) {
    title_->setFrame({b.size.width / 4, rowY, b.size.width / 2, kHeight});
  }
  // back_ outlives the item it was made for, so its superview tells whether it is showing now.
  std::shared_ptr<View> left = item_->leftBarButtonItem() ? item_->leftBarButtonItem()->view()
                               : (back_ && back_->superview().get() == this ? back_ : nullptr);
  if (left) {
    Rect f = left->frame();
    left->setFrame({8, centreY(left), f.size.width, f.size.height});
  }
  if (auto right = item_->rightBarButtonItem()) {
    auto v = right->view();
    Rect f = v->frame();
    v->setFrame({b.size.width - 8 - f.size.width, centreY(v), f.size.width, f.size.height});
  }
}

}  // namespace platform
