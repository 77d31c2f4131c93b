/*
 * Runs Xvfb as a child process and connects GTK to it, all within the constructor: look for the
 * program, fork, read the display number from a pipe, set DISPLAY, initialise GTK. The first step
 * that fails leaves its reason in error_, and the destructor ends and reaps the child.
 */
#include "tests/desktop/VirtualDisplay.h"

#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::testing {

namespace {

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= rest.size();) {
    // The last entry has no colon, so size() ends it: "/usr/bin:/bin" gives 0 to 8, then 9 to 13,
    // and start becomes 14, which ends the loop.
    const std::size_t end = std::min(rest.find(':', start), rest.size());
    if (access((rest.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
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
  // Xvfb picks a display number nobody uses and writes it to the pipe once it listens.
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "no pipe for Xvfb";
    return;
  }
  const std::string fd = std::to_string(fds[1]);
  server_ = fork();
  if (server_ == 0) {
    close(fds[0]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x800x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end open, the read below would never see end of file if Xvfb exits
  // without writing.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    return;
  }
  const std::string display = ":" + number;
  setenv("DISPLAY", display.c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(nullptr, nullptr)) error_ = "GTK cannot open the display " + display;
}

VirtualDisplay::~VirtualDisplay() {
  // Without a child server_ may be -1, and kill(-1) would signal every process it may.
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

}  // namespace platform::testing

