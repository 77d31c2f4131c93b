#pragma once
// The announcement shown between login and game: a read-only text and a close button. Closing is
// the owner's job: the close button only calls noticeHiddenBlock with this controller. It is the
// scene "VQNoticeVC" of the storyboard "VQUserShow". Main thread only.
#include <functional>
#include <memory>

#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace keltar {

class VQNoticeVC : public platform::ViewController {
 public:
  using HiddenBlock = std::function<void(const std::shared_ptr<VQNoticeVC>& notice)>;

  // Makes the class known to layout files (once per process).

  void viewDidLoad() override;
  void doCloseBtnClick();

  std::shared_ptr<platform::TextView> textView() const { return textView_.lock(); }
  void setNoticeHiddenBlock(HiddenBlock block) { noticeHiddenBlock_ = std::move(block); }

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();
  std::weak_ptr<platform::TextView> textView_;
  HiddenBlock noticeHiddenBlock_;
};

}  // namespace keltar
