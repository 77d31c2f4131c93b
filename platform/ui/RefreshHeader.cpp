/*
 * Turns a pull past the top of a scroll view into a refresh. During a drag, scroll events switch
 * the state between idle and pulling; lifting the finger while pulling calls beginRefreshing. That
 * adds the header's height to the top inset and endRefreshing takes it off, so uninstall can tell
 * from the state alone whether the inset is still raised.
 */
#include "platform/ui/RefreshHeader.h"

namespace platform {

RefreshHeader::RefreshHeader(const Rect& frame) : View(frame) {
  status_ = std::make_shared<Label>(Rect{0, 0, frame.size.width, frame.size.height});
  status_->setAutoresizingMask(Autoresizing::flexibleWidth);
  status_->setFont(Font::system(14));
  status_->setTextColor(Color::white(0.4));
  status_->setTextAlignment(TextAlignment::center);
  status_->setText("下拉可以刷新");
}

std::shared_ptr<RefreshHeader> RefreshHeader::install(const std::shared_ptr<ScrollView>& scroll, std::function<void()> onRefresh) {
  if (!scroll) return nullptr;
  auto header = std::make_shared<RefreshHeader>(Rect{0, -kHeight, scroll->bounds().size.width, kHeight});
  header->addSubview(header->status_);
  header->setAutoresizingMask(Autoresizing::flexibleWidth);
  header->setAccessibilityIdentifier("refresh_header");
  header->onRefresh_ = std::move(onRefresh);
  scroll->addSubview(header);
  scroll->setAlwaysBounceVertical(true);
  scroll->addObserver(header);
  return header;
}

void RefreshHeader::uninstall() {
  if (auto s = scroll()) {
    s->removeObserver(this);
    if (isRefreshing()) s->setContentInset({s->contentInset().top - kHeight, s->contentInset().left, s->contentInset().bottom, s->contentInset().right});
  }
  removeFromSuperview();
}

void RefreshHeader::setState(RefreshState state) {
  state_ = state;
  // Indexed by the enum's value, so the texts must stay in the order of RefreshState.
  const char* texts[] = {"下拉可以刷新", "松开立即刷新", "正在刷新数据中...", ""};
  status_->setText(texts[int(state)]);
}

void RefreshHeader::scrollViewDidScroll(ScrollView& s) {
  if (isRefreshing() || !s.isDragging()) return;
  // With a top inset of 20, offset -20 is a pull of 0 and offset -80 a pull of 60, which exceeds
  // 54 and arms the refresh.
  double pulled = -(s.contentOffset().y + s.contentInset().top);
  setState(pulled > kHeight ? RefreshState::pulling : RefreshState::idle);
}

void RefreshHeader::scrollViewDidEndDragging(ScrollView&) {
  if (state_ == RefreshState::pulling) beginRefreshing();
}

// The header stays in view (as an inset) while refreshing; the callback runs at once.
void RefreshHeader::beginRefreshing() {
  auto s = scroll();
  if (!s || isRefreshing()) return;
  auto keep = sharedView();
  setState(RefreshState::refreshing);
  EdgeInsets inset = s->contentInset();
  inset.top += kHeight;
  // The inset is raised before the offset moves because ScrollView::endDrag clamps to the limits
  // right after telling its observers; the offset set here is then the new minimum and does not
  // spring back.
  s->setContentInset(inset);
  s->setContentOffset({s->contentOffset().x, -inset.top}, true);
  if (onRefresh_) onRefresh_();
}

void RefreshHeader::endRefreshing() {
  auto s = scroll();
  if (!s || !isRefreshing()) return;
  setState(RefreshState::idle);
  EdgeInsets inset = s->contentInset();
  inset.top -= kHeight;
  s->setContentInset(inset);
  // Only content resting above the new limit slides back; a user who has scrolled further down
  // keeps their place.
  if (s->contentOffset().y < -inset.top) s->setContentOffset({s->contentOffset().x, -inset.top}, true);
}

}  // namespace platform
