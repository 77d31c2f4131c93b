#pragma once
// The demo host's toast: a one-line text in a rounded black box placed by the main screen's size,
// fading out after 0.3 s over 2.0 s and then removing itself. Main thread only.
#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
}

namespace keltar {

class MWMessage {
 public:
  MWMessage() = delete;

  // Shows the text over `superView`, placed as if the view filled the main screen; nothing
  // happens for an absent text or view.
  static void showMessage(const std::optional<std::string>& text, const std::shared_ptr<platform::View>& superView);
  // The same over the application's key window; nothing when there is none.
  static void showMessage(const std::optional<std::string>& text);
};

}  // namespace keltar
