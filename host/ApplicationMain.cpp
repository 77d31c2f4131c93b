/*
 * Loads the first screen from the main bundle, then puts it in a navigation controller inside a
 * new window. Both failures return before the window is made key and visible. The bundle path must
 * be set beforehand, because the information dictionary and the layout are both read from it.
 */
#include "host/ApplicationMain.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace demo {

namespace {

std::string mainInterfaceName() {
  const platform::Value& info = platform::Bundle::main()->infoDictionary();
  // A missing entry, or one that is not text, falls back to "Main".
  auto it = info.find("UIMainStoryboardFile");
  return it != info.end() && it->is_string() ? it->get<std::string>() : std::string("Main");
}

}  // namespace

std::optional<RunningApplication> applicationMain(std::string* error) {
  ViewController::registerLayoutClass();
  std::string why;
  auto scene = platform::instantiateScene(platform::Bundle::main()->bundlePath(), mainInterfaceName(),
                                          "ViewController", &why);
  // A null scene also casts to null, so one test catches both failures and scene then picks the
  // message.
  auto game = std::dynamic_pointer_cast<ViewController>(scene);
  if (!game) {
    if (error) *error = scene ? "the main screen is not the game's ViewController" : why;
    return std::nullopt;
  }
  RunningApplication app{std::make_shared<AppDelegate>(), game};
  app.delegate->window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  app.delegate->window->setRootViewController(platform::NavigationController::withRoot(game));
  if (!app.delegate->application(platform::Application::shared(), platform::Value::object())) {
    if (error) *error = "the application delegate refused the launch";
    return std::nullopt;
  }
  app.delegate->window->makeKeyAndVisible();
  return app;
}

}  // namespace demo
