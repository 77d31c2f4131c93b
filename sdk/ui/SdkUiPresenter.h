#pragma once
// The presenter of the lower folders' texts on the view toolkit: the general pasteboard, the
// platform toast and HBXMessage. KeltarSDK installs it on its first entry point; tests that use
// the lower folders on their own install it themselves.
#include <string>

#include "sdk/core/UiPresenter.h"

namespace keltar {

class SdkUiPresenter final : public UiPresenter {
 public:
  static void install();

  void setPasteboardString(const std::string& text) override;
  void showSystemToast(const std::string& text) override;
  void showMessage(const std::string& text) override;
};

}  // namespace keltar
