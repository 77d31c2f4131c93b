/*
 * Keeps a loading row just below a scroll view's content and runs a callback when a drag exposes
 * it whole. install makes the row a subview and an observer and enlarges the bottom inset to make
 * it reachable; uninstall reverses all three. Scroll events pass through checkTrigger to
 * beginRefreshing, and the state it sets blocks further loads until the owner ends the refresh.
 */
#include "platform/ui/RefreshFooter.h"

namespace platform {

RefreshFooter::RefreshFooter(const Rect& frame) : View(frame) {
  status_ = std::make_shared<Label>(Rect{0, 0, frame.size.width, frame.size.height});
  status_->setAutoresizingMask(Autoresizing::flexibleWidth);
  status_->setFont(Font::system(14));
  status_->setTextColor(Color::white(0.4));
  status_->setTextAlignment(TextAlignment::center);
  status_->setText("上拉加载更多");
}

std::shared_ptr<RefreshFooter> RefreshFooter::install(const std::shared_ptr<ScrollView>& scroll, std::function<void()> onRefresh) {
  if (!scroll) return nullptr;
  auto footer = std::make_shared<RefreshFooter>(Rect{0, scroll->contentSize().height, scroll->bounds().size.width, kHeight});
  footer->addSubview(footer->status_);
  footer->setAutoresizingMask(Autoresizing::flexibleWidth);
  footer->setAccessibilityIdentifier("refresh_footer");
  footer->onRefresh_ = std::move(onRefresh);
  scroll->addSubview(footer);
  EdgeInsets inset = scroll->contentInset();
  inset.bottom += kHeight;
  scroll->setContentInset(inset);
  scroll->addObserver(footer);
  return footer;
}

void RefreshFooter::uninstall() {
  if (auto s = scroll()) {
    // scroll() is derived from the superview, so the observer and the inset must be undone before
    // removeFromSuperview cuts that link.
    s->removeObserver(this);
    EdgeInsets inset = s->contentInset();
    inset.bottom -= kHeight;
    s->setContentInset(inset);
  }
  removeFromSuperview();
}

void RefreshFooter::setState(RefreshState state) {
  state_ = state;
  switch (state) {
    case RefreshState::refreshing: status_->setText("正在加载更多的数据..."); break;
    case RefreshState::noMoreData: status_->setText(noMoreTitle_); break;
    default: status_->setText("上拉加载更多"); break;
  }
}

void RefreshFooter::setNoMoreDataTitle(std::string title) {
  noMoreTitle_ = std::move(title);
  if (state_ == RefreshState::noMoreData) status_->setText(noMoreTitle_);
}

void RefreshFooter::scrollViewContentSizeChanged(ScrollView& s) {
  Rect f = frame();
  setFrame({f.origin.x, s.contentSize().height, f.size.width, f.size.height});
}

// Fully in view: the bottom of the visible area reaches the footer's bottom.
void RefreshFooter::checkTrigger(ScrollView& s) {
  // Requiring idle stops the stream of scroll events in one drag from starting a load repeatedly.
  // Empty content does not load.
  if (state_ != RefreshState::idle || s.contentSize().height <= 0) return;
  // With content 1000 high in a view 600 high, the footer ends at 1044, so loading starts from
  // offset 444.
  double visibleBottom = s.contentOffset().y + s.bounds().size.height;
  if (visibleBottom >= frame().maxY()) beginRefreshing();
}

void RefreshFooter::scrollViewDidScroll(ScrollView& s) {
  if (s.isDragging()) checkTrigger(s);
}

void RefreshFooter::scrollViewDidEndDragging(ScrollView& s) { checkTrigger(s); }

void RefreshFooter::beginRefreshing() {
  if (state_ == RefreshState::refreshing) return;
  // The callback may uninstall the footer; this reference keeps it alive until the method returns.
  auto keep = sharedView();
  setState(RefreshState::refreshing);
  if (onRefresh_) onRefresh_();
}

void RefreshFooter::endRefreshing() {
  // The check keeps a late call from overwriting the no-more-data state.
  if (state_ == RefreshState::refreshing) setState(RefreshState::idle);
}

void RefreshFooter::endRefreshingWithNoMoreData() { setState(RefreshState::noMoreData); }

void RefreshFooter::resetNoMoreData() {
  if (state_ == RefreshState::noMoreData) setState(RefreshState::idle);
}

}  // namespace platform
