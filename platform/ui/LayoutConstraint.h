#pragma once
// A layout constraint as layout files declare it: one attribute of a view held at a constant.
// Width and height are sizes; left and top are the distance from the superview's left and top
// edge, right and bottom from its right and bottom edge; centerX and centerY the offset from its
// middle. Setting the constant applies it at once (the superview lays out again).
#include <memory>

#include "platform/ui/View.h"

namespace platform {

enum class LayoutAttribute { width, height, left, top, right, bottom, centerX, centerY };

class LayoutConstraint {
 public:
  LayoutConstraint(const std::shared_ptr<View>& item, LayoutAttribute attribute, double constant);
  virtual ~LayoutConstraint() = default;
  std::shared_ptr<View> item() const { return item_.lock(); }
  LayoutAttribute attribute() const { return attribute_; }
  double constant() const { return constant_; }
  void setConstant(double constant);
  // Puts the item where the constant says (a no-op when the item is gone).
  void apply() const;

 private:
  std::weak_ptr<View> item_;
  LayoutAttribute attribute_;
  double constant_;
};

}  // namespace platform
