#pragma once
// A virtual X server for tests that open GTK windows or WebKitGTK pages: Xvfb on a free display
// number, made the process's DISPLAY, and GTK initialised on it: one per process (GTK opens its
// display once), ended when the process exits.
#include <string>
#include <sys/types.h>

namespace platform::testing {

class VirtualDisplay {
 public:
  static VirtualDisplay& shared();
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // False, with the reason, when Xvfb is not installed or did not start.
  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  static bool xvfbInstalled();

 private:
  pid_t server_ = -1;
  std::string error_;
};

}  // namespace platform::testing
