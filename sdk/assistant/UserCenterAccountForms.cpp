/*
 * Creates the two forms and the dimming layer they share on first use, then shows a form by adding
 * it to the layer and the layer to the screen. The layer keeps the frame of the first screen it
 * was made for, and later calls reuse it whatever screen they pass.
 */
#include "sdk/assistant/UserCenterAccountForms.h"

#include "sdk/login/VQSuForgetView.h"
#include "sdk/login/VQSuRzView.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar {

namespace {

constexpr double kCoverAlpha = 0.2;

}  // namespace

std::shared_ptr<platform::View> UserCenterAccountForms::coverView(const platform::View& screen) {
  if (!coverView_) {
    coverView_ = std::make_shared<platform::View>(screen.frame());
    coverView_->setBackgroundColor(platform::Color::rgb(0, 0, 0, kCoverAlpha));
  }
  return coverView_;
}

void UserCenterAccountForms::showOnCover(platform::View& screen, const std::shared_ptr<platform::View>& form) {
  auto cover = coverView(screen);
  cover->addSubview(form);
  screen.addSubview(cover);
}

void UserCenterAccountForms::showRz(platform::View& screen, std::function<void()> verified) {
  if (!rzView_) {
    rzView_ = viewFromXib<VQSuRzView>("VQSuRzView");
    // Without a form no layer is added, and the pointer stays null, so the next call tries the
    // layout file again.
    if (!rzView_) return;
    auto cover = coverView(screen);
    rzView_->setCenter({cover->bounds().size.width / 2, cover->bounds().size.height / 2});
    rzView_->setIsShowCover(true);
  }
  // Set on each showing, since the kept form would otherwise run the callback of an earlier
  // caller.
  rzView_->setRzBlock(std::move(verified));
  showOnCover(screen, rzView_);
}

void UserCenterAccountForms::showForget(platform::View& screen) {
  if (!forgetView_) {
    forgetView_ = viewFromXib<VQSuForgetView>("VQSuForgetView");
    if (!forgetView_) return;
    forgetView_->setCenter(coverView(screen)->center());
    forgetView_->setIsShowCover(true);
  }
  showOnCover(screen, forgetView_);
}

}  // namespace keltar
