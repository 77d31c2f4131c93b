#include "platform/ui/ProgressHUD.h"

#include <cmath>

#include "platform/render/ShapeLayer.h"

namespace platform {

namespace {

constexpr double kBezel = 80;
constexpr double kRing = 36;

// A ring with a gap, turning once a second without end.
std::shared_ptr<ShapeLayer> spinner() {
  auto ring = std::make_shared<ShapeLayer>();
  ring->setFrame({0, 0, kRing, kRing});
  // The radius is 36 / 2 - 2 = 16; half of the 3-point stroke adds 1.5, so the ring reaches 17.5
  // and stays within its 18-point half frame.
  ring->setPath(Path().addArc({kRing / 2, kRing / 2}, kRing / 2 - 2, 0, 1.5 * M_PI, true));
  ring->fillColor = Color::clear();
  ring->strokeColor = Color::white(1);
  ring->lineWidth = 3;
  ring->lineCap = LineCap::round;
  Animation turn;
  turn.keyPath = "transform.rotation.z";
  turn.from = 0.0;
  turn.to = 2 * M_PI;
  turn.duration = 1;
  turn.repeatCount = std::numeric_limits<double>::infinity();
  ring->addAnimation(turn, "rotation");
  return ring;
}

}  // namespace

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::clear());
  setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
  if (!view) return nullptr;
  auto hud = std::make_shared<ProgressHUD>(view->bounds());
  hud->bezel_ = std::make_shared<View>(Rect{0, 0, kBezel, kBezel});
  hud->bezel_->setBackgroundColor(Color::black().withAlpha(0.8));
  hud->bezel_->layer()->mutableState().cornerRadius = 5;
  hud->ring_ = std::make_shared<View>(Rect{(kBezel - kRing) / 2, (kBezel - kRing) / 2, kRing, kRing});
  hud->ring_->setUserInteractionEnabled(false);
  hud->ring_->layer()->addSublayer(spinner());
  hud->bezel_->addSubview(hud->ring_);
  hud->addSubview(hud->bezel_);
  view->addSubview(hud);
  if (animated) {
    hud->setAlpha(0);
    View::animate(kFadeDuration, [hud] { hud->setAlpha(1); });
  }
  return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
  if (!view) return nullptr;
  const auto& subs = view->subviews();
  // The search runs from the back of the list, where the latest added subviews are. Skipping those
  // that are fading out means a second hide call during a fade reaches the next indicator, or
  // reports false.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it); hud && !hud->hiding_) return hud;
  }
  return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
  auto hud = HUDForView(view);
  if (hud) hud->hide(animated);
  return hud != nullptr;
}

void ProgressHUD::hide(bool animated) {
  if (hiding_) return;
  hiding_ = true;
  auto self = sharedAs<ProgressHUD>();
  if (!animated) return removeFromSuperview();
  View::animate(kFadeDuration, 0, AnimationOption::allowUserInteraction, [self] { self->setAlpha(0); },
                [self](bool) { self->removeFromSuperview(); });
}

std::shared_ptr<Label> ProgressHUD::label() {
  if (!label_) {
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystem(14));
    label_->setTextColor(Color::white(1));
    label_->setTextAlignment(TextAlignment::center);
    // The bezel comes from showHUDAddedTo; an indicator constructed directly has none, so its
    // label is created but not attached, and layoutSubviews does nothing.
    if (bezel_) bezel_->addSubview(label_);
    setNeedsLayout();
  }
  return label_;
}

// The square grows to fit the text under the ring, and sits in the middle.
void ProgressHUD::layoutSubviews() {
  if (!bezel_) return;
  Size text = label_ && !label_->text().empty() ? label_->sizeThatFits({}) : Size{};
  // A text of 100 by 17 gives a bezel of 124 by 105, with the label from y 72 to 89; without text
  // it stays 80 by 80.
  double width = std::max(kBezel, text.width + 24);
  double height = kBezel + (text.height > 0 ? text.height + 8 : 0);
  bezel_->setFrame({(bounds().size.width - width) / 2, (bounds().size.height - height) / 2, width, height});
  ring_->setFrame({(width - kRing) / 2, (kBezel - kRing) / 2, kRing, kRing});
  if (label_) label_->setFrame({12, kBezel - 8, width - 24, text.height});
}

}  // namespace platform
