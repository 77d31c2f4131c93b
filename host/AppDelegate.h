#pragma once
// The demo game's application delegate: it prepares the SDK when the application has launched.
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace demo {

class AppDelegate {
 public:
  // The launch handler; true: the launch goes on.
  bool application(platform::Application& application, const platform::Value& launchOptions);

  std::shared_ptr<platform::Window> window;
};

}  // namespace demo
