#pragma once
// A pull-down header for a scroll view: it sits above the content; pulling the content down past
// its height and letting go starts refreshing (the header stays in view and the callback runs)
// until endRefreshing slides it away.
#include <functional>
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace platform {

enum class RefreshState { idle, pulling, refreshing, noMoreData };

class RefreshHeader : public View, public ScrollObserver {
 public:
  static constexpr double kHeight = 54;
  // Adds a header to `scroll`; `onRefresh` runs each time refreshing starts.
  static std::shared_ptr<RefreshHeader> install(const std::shared_ptr<ScrollView>& scroll, std::function<void()> onRefresh);
  explicit RefreshHeader(const Rect& frame = {});

  RefreshState state() const { return state_; }
  bool isRefreshing() const { return state_ == RefreshState::refreshing; }
  void beginRefreshing();
  void endRefreshing();
  void setStatusTextHidden(bool hidden) { status_->setHidden(hidden); }
  std::shared_ptr<Label> statusLabel() const { return status_; }
  // Takes the header off its scroll view.
  void uninstall();

  void scrollViewDidScroll(ScrollView& scroll) override;
  void scrollViewDidEndDragging(ScrollView& scroll) override;

 private:
  void setState(RefreshState state);
  std::shared_ptr<ScrollView> scroll() const { return std::dynamic_pointer_cast<ScrollView>(superview()); }
  std::function<void()> onRefresh_;
  std::shared_ptr<Label> status_;
  RefreshState state_ = RefreshState::idle;
};

}  // namespace platform
