/*
 * Applies a constraint by rewriting one number of the item's frame; nothing is solved jointly. The
 * right, bottom and centre cases use the size the frame has at that moment, so a width or height
 * must be applied before them.
 */
#include "platform/ui/LayoutConstraint.h"

namespace platform {

LayoutConstraint::LayoutConstraint(const std::shared_ptr<View>& item, LayoutAttribute attribute, double constant)
    : item_(item), attribute_(attribute), constant_(constant) {}

void LayoutConstraint::setConstant(double constant) {
  constant_ = constant;
  apply();
}

void LayoutConstraint::apply() const {
  auto view = item_.lock();
  if (!view) return;
  Rect f = view->frame();
  auto super = view->superview();
  // Without a superview the outer size counts as zero.
  Size outer = super ? super->bounds().size : Size{};
  switch (attribute_) {
    case LayoutAttribute::width: f.size.width = constant_; break;
    case LayoutAttribute::height: f.size.height = constant_; break;
    case LayoutAttribute::left: f.origin.x = constant_; break;
    case LayoutAttribute::top: f.origin.y = constant_; break;
    // In a superview 320 wide, a view 100 wide with constant 20 gets x = 200.
    case LayoutAttribute::right: f.origin.x = outer.width - f.size.width - constant_; break;
    case LayoutAttribute::bottom: f.origin.y = outer.height - f.size.height - constant_; break;
    case LayoutAttribute::centerX: f.origin.x = outer.width / 2 + constant_ - f.size.width / 2; break;
    case LayoutAttribute::centerY: f.origin.y = outer.height / 2 + constant_ - f.size.height / 2; break;
  }
  view->setFrame(f);
  if (super) super->setNeedsLayout();
}

}  // namespace platform
