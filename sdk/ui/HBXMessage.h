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
  // Shows the text over `superView`; nothing happens for an absent text.
  static void showMessage(const std::optional<std::string>& text, const std::shared_ptr<platform::View>& superView);
  // The same over HBXWindowManager::topWindow(); nothing when there is no window.
  static void showMessage(const std::optional<std::string>& text);
  // The width the text needs on one line in the system font of `fontSize` (0 or less: 13);
  // an absent or empty text is measured as "无".
  static double getWidthWithText(const std::optional<std::string>& text, double height, double fontSize);
};

}  // namespace keltar
