// keltar-demo-window's side of the window mode: the desktop backend's GTK window.
#include <iostream>

#include "host/ApplicationMain.h"
#include "host/WindowMode.h"
#include "platform/desktop/DesktopBackend.h"

namespace demo {

std::optional<int> handOverWindow(char**) { return std::nullopt; }

int playInWindow(bool landscape, Console& console) {
  const platform::DesktopOptions options{landscape, "keltar-demo"};
  std::string error;
  if (!platform::DesktopBackend::prepare(options, &error)) {
    std::cerr << "keltar-demo: " << error << "\n";
    return 3;
  }
  auto app = applicationMain(&error);
  if (!app) {
    std::cerr << "keltar-demo: " << error << "\n";
    return 3;
  }
  app->game->setListener([&console](const std::string& line) { console.line("game: " + line); });
  const int code = platform::DesktopBackend::run(options);
  app->game->setListener({});
  return code;
}

}  // namespace demo
