#pragma once
// An auto-loading footer for a scroll view: it sits under the content and starts loading (the
// callback runs) when a drag brings it fully into view, until endRefreshing. In the no-more-data
// state it shows its title and loads no more until reset.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"

namespace platform {

class RefreshFooter : public View, public ScrollObserver {
 public:
  static constexpr double kHeight = 44;
  static std::shared_ptr<RefreshFooter> install(const std::shared_ptr<ScrollView>& scroll, std::function<void()> onRefresh);
  explicit RefreshFooter(const Rect& frame = {});

  RefreshState state() const { return state_; }
  bool isRefreshing() const { return state_ == RefreshState::refreshing; }
  void beginRefreshing();
  void endRefreshing();
  void endRefreshingWithNoMoreData();
  void resetNoMoreData();
  void setNoMoreDataTitle(std::string title);
  std::shared_ptr<Label> statusLabel() const { return status_; }
  void uninstall();

  void scrollViewDidScroll(ScrollView& scroll) override;
  void scrollViewDidEndDragging(ScrollView& scroll) override;
  void scrollViewContentSizeChanged(ScrollView& scroll) override;

 private:
  void setState(RefreshState state);
  void checkTrigger(ScrollView& scroll);
  std::shared_ptr<ScrollView> scroll() const { return std::dynamic_pointer_cast<ScrollView>(superview()); }
  std::function<void()> onRefresh_;
  std::shared_ptr<Label> status_;
  std::string noMoreTitle_ = "没有更多数据了";
  RefreshState state_ = RefreshState::idle;
};

}  // namespace platform
