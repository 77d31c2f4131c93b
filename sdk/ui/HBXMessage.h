#pragma once
// The SDK's own toast: a short text in a rounded black box over a view, fading out after 0.3 s
// over 2.0 s and then removing itself. Main thread only.
#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
}

namespace keltar {

class HBXMessage {
 public:
  HBXMessage() = delete;

  // Shows the text over `superView`; nothing happens for an absent text or view.
  static void showMessage(const std::optional<std::string>& text, const std::shared_ptr<platform::View>& superView);
  // The same over HBXWindowManager::topWindow(); nothing when there is no window.
  static void showMessage(const std::optional<std::string>& text);
  // The width the text needs on one line in the system font of `fontSize` (0 or less: 13);
  // an absent or empty text is measured as "无". Lines break only at line breaks, so the height
  // (0 at least) never narrows the result.
  static double getWidthWithText(const std::optional<std::string>& text, double height, double fontSize);
};

namespace toast {

// The toasts' box: black, corner radius 5, clipping, added to `superView`.
std::shared_ptr<platform::View> addBox(platform::View& superView);
// Fades the box to alpha 0 over 2.0 s after 0.3 s (touches allowed meanwhile), then removes it.
void fadeOutAndRemove(const std::shared_ptr<platform::View>& box);

}  // namespace toast

}  // namespace keltar
