#pragma once
// What the lower folders of the SDK show on screen, without depending on the view toolkit: the
// pasteboard, the platform toast and the SDK's own toast. sdk/ui installs the presenter that
// does it at start; until then nothing is shown and each text is logged instead. Main thread.
#include <memory>
#include <string>

namespace keltar {

class UiPresenter {
 public:
  virtual ~UiPresenter() = default;

  // Puts the text on the general pasteboard.
  virtual void setPasteboardString(const std::string& text) = 0;
  // The platform's toast on the key window.
  virtual void showSystemToast(const std::string& text) = 0;
  // The SDK's toast (HBXMessage) over the top window.
  virtual void showMessage(const std::string& text) = 0;

  // Replaces the presenter for the rest of the process (a null one restores the logging one).
  static void install(std::shared_ptr<UiPresenter> presenter);
  static std::shared_ptr<UiPresenter> current();
};

}  // namespace keltar
