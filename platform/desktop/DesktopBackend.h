#pragma once
// Puts the application on the desktop: a window the size of the phone's screen in points, the
// system clipboard as the pasteboard, URLs opened by the desktop's default applications, web
// views showing real pages, and the store's payment sheet in the window for the person to answer.
#include <string>

namespace platform {

struct DesktopOptions {
  bool landscape = false;  // 667 × 375 points with a bottom safe-area inset, else 375 × 667
  std::string title = "Keltar";
};

class DesktopBackend {
 public:
  // The landscape screen's safe-area inset at the bottom (the home indicator's strip).
  static constexpr double kLandscapeBottomInset = 21;

  // Opens the display and sets the platform up; call before the application builds its windows.
  // False, with the reason in `error`, when no display can be opened.
  static bool prepare(const DesktopOptions& options, std::string* error);
  // Shows the window and runs until the person closes it: the desktop's event loop drives the
  // main run loop. Gives the exit code.
  static int run(const DesktopOptions& options);
};

}  // namespace platform
