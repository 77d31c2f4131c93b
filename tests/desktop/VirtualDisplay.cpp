#include "tests/desktop/VirtualDisplay.h"

#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace platform::testing {

namespace {

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = std::min(rest.find(':', start), rest.size());
    if (access((rest.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

int freeDisplay() {
  for (int n = 100; n < 300; ++n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (!std::filesystem::exists(lock) && !std::filesystem::exists(socket)) return n;
  }
  return -1;
}

}  // namespace

VirtualDisplay& VirtualDisplay::shared() {
  static VirtualDisplay display;
  return display;
}

bool VirtualDisplay::xvfbInstalled() { return onPath("Xvfb"); }

VirtualDisplay::VirtualDisplay() {
  if (!xvfbInstalled()) {
    error_ = "Xvfb is not installed";
    return;
  }
  const int n = freeDisplay();
  if (n < 0) {
    error_ = "no free X display number";
    return;
  }
  const std::string display = ":" + std::to_string(n);
  server_ = fork();
  if (server_ == 0) {
    execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "800x800x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
  // Xvfb makes its socket within a moment; this waits for a process outside ours, not a timer.
  for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  setenv("DISPLAY", display.c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(nullptr, nullptr)) error_ = "GTK cannot open the display " + display;
}

VirtualDisplay::~VirtualDisplay() {
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

}  // namespace platform::testing

