/*
 * Registers the prompt's button action under its layout name and passes the stored address to the
 * platform on a tap.
 */
#include "sdk/login/VQUpdateView.h"

#include "platform/ui/Application.h"
#include "platform/ui/LayoutRegistry.h"

namespace keltar {

const bool VQUpdateView::registered_ = VQUpdateView::registerLayoutClass();

bool VQUpdateView::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQUpdateView>("VQUpdateView")
      .action("doBtnClick:", &VQUpdateView::doBtnClick);
  return true;
}

VQUpdateView::~VQUpdateView() = default;

void VQUpdateView::doBtnClick(platform::Button&) {
  // An empty address counts as none, just like an absent one.
  if (url_ && !url_->empty()) platform::Application::shared().openURL(*url_);
}

}  // namespace keltar
