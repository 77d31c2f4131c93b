#pragma once
// The announcement shown between login and game: a read-only text and a close button. Closing is
// the owner's job: the close button only calls noticeHiddenBlock with this controller. It is the
// scene "VQNoticeVC" of the storyboard "VQUserShow". Main thread only.
//
// A long text first grows the panel, up to the screen's height less a margin; beyond that the
// text scrolls, with an indicator at its right edge that tells how much more follows.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace keltar {

class VQNoticeVC : public platform::ViewController, public platform::TextViewDelegate {
 public:
  using HiddenBlock = std::function<void(const std::shared_ptr<VQNoticeVC>& notice)>;
  static constexpr double kScreenMargin = 40;  // the grown panel keeps this much above and below
  static constexpr double kIndicatorWidth = 3;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void doCloseBtnClick();

  std::shared_ptr<platform::TextView> textView() const { return textView_.lock(); }
  void setNoticeHiddenBlock(HiddenBlock block) { noticeHiddenBlock_ = std::move(block); }
  // The scroll indicator; hidden while the whole text shows.
  const std::shared_ptr<platform::View>& scrollIndicator() const { return indicator_; }

  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();
  // The panel's and the text's heights as the layout file has them.
  struct Layout {
    double panelHeight = 0;
    double textHeight = 0;
    double textBottom = 0;
  };
  void fitPanel(platform::TextView& text);
  void placeIndicator(const platform::TextView& text);

  std::weak_ptr<platform::TextView> textView_;
  HiddenBlock noticeHiddenBlock_;
  std::optional<Layout> layout_;
  double grown_ = 0;  // points the panel grew by
  std::shared_ptr<platform::View> indicator_;
};

}  // namespace keltar
