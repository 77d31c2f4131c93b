#include "sdk/login/VQNoticeVC.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/LayoutRegistry.h"

namespace keltar {

namespace {

constexpr double kIndicatorInset = 2;
constexpr double kIndicatorMinHeight = 24;
constexpr double kIndicatorAlpha = 0.35;

}  // namespace

void VQNoticeVC::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerController<VQNoticeVC>("VQNoticeVC")
      .outlet("textView", &VQNoticeVC::textView_)
      .action("doCloseBtnClick", &VQNoticeVC::doCloseBtnClick);
}

void VQNoticeVC::viewDidLoad() {
  ViewController::viewDidLoad();
  auto text = textView();
  if (!text) return;
  text->setEditable(false);
  text->setTextDelegate(sharedAs<VQNoticeVC>());
  indicator_ = std::make_shared<platform::View>();
  indicator_->setBackgroundColor(platform::Color::rgb(0, 0, 0, kIndicatorAlpha));
  indicator_->layer()->mutableState().cornerRadius = kIndicatorWidth / 2;
  indicator_->setUserInteractionEnabled(false);
  indicator_->setHidden(true);
  if (auto panel = text->superview()) panel->addSubview(indicator_);
}

void VQNoticeVC::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  if (auto text = textView()) fitPanel(*text);
}

// The panel grows by what the text needs beyond its place, as far as the screen allows; the
// panel stays centred and what lies below the text (the close button) moves down with it.
void VQNoticeVC::fitPanel(platform::TextView& text) {
  auto panel = text.superview();
  if (!panel) return;
  if (!layout_) layout_ = Layout{panel->frame().size.height, text.frame().size.height, text.frame().maxY()};
  text.layoutIfNeeded();
  const platform::Rect screen = view()->bounds();
  const platform::EdgeInsets safe = view()->safeAreaInsets();
  const double room = screen.size.height - safe.top - safe.bottom - 2 * kScreenMargin - layout_->panelHeight;
  const double need = text.contentSize().height - layout_->textHeight;
  const double grow = std::max(0.0, std::min(need, room));
  if (std::abs(grow - grown_) > 0.5) {
    for (const auto& sub : panel->subviews()) {
      if (sub == indicator_ || sub->frame().minY() < layout_->textBottom + grown_ - 0.5) continue;
      platform::Rect f = sub->frame();
      f.origin.y += grow - grown_;
      sub->setFrame(f);
    }
    platform::Rect t = text.frame();
    t.size.height = layout_->textHeight + grow;
    text.setFrame(t);
    platform::Rect p = panel->frame();
    p.size.height = layout_->panelHeight + grow;
    p.origin.y = std::round(safe.top + (screen.size.height - safe.top - safe.bottom - p.size.height) / 2);
    panel->setFrame(p);
    grown_ = grow;
    text.layoutIfNeeded();
  }
  placeIndicator(text);
}

void VQNoticeVC::scrollViewDidScroll(platform::ScrollView&) {
  if (auto text = textView()) placeIndicator(*text);
}

// Its length is the shown share of the text, its place how far the text is scrolled.
void VQNoticeVC::placeIndicator(const platform::TextView& text) {
  if (!indicator_) return;
  const double visible = text.bounds().size.height;
  const double content = text.contentSize().height;
  indicator_->setHidden(content <= visible + 0.5);
  if (indicator_->isHidden()) return;
  const double track = visible - 2 * kIndicatorInset;
  const double length = std::max(kIndicatorMinHeight, track * visible / content);
  const double scrolled = std::clamp(text.contentOffset().y / (content - visible), 0.0, 1.0);
  const platform::Rect frame = text.frame();
  indicator_->setFrame({frame.maxX() - kIndicatorWidth - kIndicatorInset,
                        frame.minY() + kIndicatorInset + scrolled * (track - length), kIndicatorWidth, length});
}

void VQNoticeVC::doCloseBtnClick() {
  if (!noticeHiddenBlock_) return;
  // The block usually removes this controller from its parent; hold it until the block returns.
  auto self = sharedAs<VQNoticeVC>();
  noticeHiddenBlock_(self);
}

}  // namespace keltar
