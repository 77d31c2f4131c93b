#pragma once
// The bar of a navigation controller: 44 points under the safe-area top, showing the top item's
// title (or title view) between its left and right bar items, and a back button where the stack
// is deeper than one and the item brings no left item of its own.
#include <functional>
#include <memory>
#include <optional>

#include "platform/render/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace platform {

class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  explicit NavigationBar(const Rect& frame = {});

  Color barTintColor() const { return backgroundColor(); }
  void setBarTintColor(const Color& color) { setBackgroundColor(color); }
  Color titleColor() const { return titleColor_; }
  void setTitleColor(const Color& color);
  // The title colour of the bar's title buttons (the back button and items without a custom
  // view); unset, they keep the button's own.
  void setButtonTitleColor(const Color& color);
  // The hairline under the bar (stretched across its width).
  void setShadowImage(std::shared_ptr<Image> image);

  // Shows `item`; `back` (when set) is what the default back button does.
  void show(const std::shared_ptr<NavigationItem>& item, std::function<void()> back);
  std::shared_ptr<Button> backButton() const { return back_; }
  std::shared_ptr<Label> titleLabel() const { return title_; }

  void layoutSubviews() override;

 private:
  void clearItemViews();
  void styleButtons();
  std::shared_ptr<NavigationItem> item_;
  std::shared_ptr<Label> title_;
  std::shared_ptr<Button> back_;
  std::shared_ptr<ImageView> shadow_;
  std::vector<std::shared_ptr<View>> itemViews_;
  Color titleColor_ = Color::black();
  std::optional<Color> buttonTitleColor_;
};

}  // namespace platform
