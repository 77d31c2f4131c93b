// keltar-demo's side of the window mode: the window is keltar-demo-window's to play.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "host/WindowMode.h"

namespace demo {

std::optional<int> handOverWindow(char** argv) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto window = self.parent_path() / "keltar-demo-window";
  if (!ec) execv(window.c_str(), argv);
  std::cerr << "keltar-demo: cannot start " << window.string() << " for --window: "
            << (ec ? ec.message() : std::strerror(errno)) << "\n";
  return 3;
}

int playInWindow(bool, Console&) { return 3; }

}  // namespace demo
