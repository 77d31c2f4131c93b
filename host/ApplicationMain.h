#pragma once
// Starts the application the way the platform starts one: the main window shows the first screen
// of the main interface file named by the information dictionary ("UIMainStoryboardFile", scene
// "ViewController", in a navigation controller), the delegate's launch handler runs, then the
// window becomes key and visible. The caller then drives the main loop (a script, or a window
// that pumps it every frame).
#include <memory>
#include <optional>
#include <string>

#include "host/AppDelegate.h"
#include "host/ViewController.h"

namespace demo {

struct RunningApplication {
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<ViewController> game;  // the main screen
};

// Nothing, with the reason in `error`, when the main interface cannot be loaded or the delegate
// refuses the launch.
std::optional<RunningApplication> applicationMain(std::string* error);

}  // namespace demo
