#pragma once
// What a controller shows in a navigation bar: a title (or a title view) and bar button items.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace platform {

// A bar button: a custom view, or a title button that runs its action.
class BarButtonItem {
 public:
  explicit BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}
  BarButtonItem(std::string title, Control::Action action) : title_(std::move(title)), action_(std::move(action)) {}
  const std::shared_ptr<View>& customView() const { return customView_; }
  const std::string& title() const { return title_; }
  // The view the bar shows: the custom view, or a title button made once.
  std::shared_ptr<View> view();

 private:
  std::shared_ptr<View> customView_;
  std::string title_;
  Control::Action action_;
  std::shared_ptr<View> made_;
};

class NavigationItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { title_ = title; changed(); }
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view) { titleView_ = std::move(view); changed(); }
  const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) { left_ = std::move(item); changed(); }
  const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) { right_ = std::move(item); changed(); }
  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool hides) { hidesBack_ = hides; changed(); }
  // The bar that shows the item listens here.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void changed() {
    if (onChange_) onChange_();
  }
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<BarButtonItem> left_;
  std::shared_ptr<BarButtonItem> right_;
  bool hidesBack_ = false;
  std::function<void()> onChange_;
};

}  // namespace platform
