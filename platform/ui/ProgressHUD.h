#pragma once
// A loading indicator over a view: it covers the view (touches stop at it), with a dark rounded
// square in the middle holding a spinning ring and an optional text. Shown and hidden with a
// 0.3-second fade when animated.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

class ProgressHUD : public View {
 public:
  static constexpr Seconds kFadeDuration = 0.3;
  explicit ProgressHUD(const Rect& frame = {});

  static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
  // Hides the front-most indicator of the view; false when it has none.
  static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
  static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);

  void hide(bool animated);
  bool isHiding() const { return hiding_; }
  std::shared_ptr<Label> label();
  void layoutSubviews() override;

 private:
  std::shared_ptr<View> bezel_;
  std::shared_ptr<View> ring_;
  std::shared_ptr<Label> label_;
  bool hiding_ = false;
};

}  // namespace platform
