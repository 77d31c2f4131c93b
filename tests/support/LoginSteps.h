#pragma once
// A player's view of the login window for tests: the game's own window, the callbacks the game
// heard, and ways to find what the screen shows. Header-only; the facade's, the host's, the
// desktop's and the end-to-end tests share it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keltar/KeltarSDK.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "sdk/protocol/SDKSettings.h"
#include "sdk/facade/VQLoginVC.h"
#include "sdk/login/VQPostNameView.h"
#include "sdk/login/VQPwdLoginView.h"
#include "sdk/login/VQUpdateView.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar::testing {

// What the game's two login callbacks received.
struct HostLogin {
  struct Success {
    std::string loginTime, userName, sign, rzStatus;
  };
  std::vector<Success> successes;
  std::vector<std::pair<std::int64_t, std::string>> failures;
};

class LoginFixture : public EmulatorFixture {
 protected:
  LoginFixture() { openGame(); }
  // A login window still open keeps itself alive (it holds its window, which holds it); the
  // test closes it as the player's session ends, so nothing outlives the launch.
  ~LoginFixture() override { closeLoginWindow(); }

  static void closeLoginWindow() {
    if (auto vc = loginVC()) vc->goBackToPreviousWindow();
    settle(VQLoginVC::kWindowFadeOut);
  }

  // The game's own full-screen window, key, as a game has at launch.
  void openGame() {
    game = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    game->setRootViewController(std::make_shared<platform::ViewController>());
    game->makeKeyAndVisible();
  }

  // The next launch of the app on the same device: the same data, a fresh process.
  void relaunchApp() {
    closeLoginWindow();
    game.reset();
    env.relaunch();
    SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
    host = {};
    openGame();
  }

  // The game asks for the login window; its entrance animation is let run.
  void openLogin() {
    KeltarSDK::loadLoginViewResultSuccess(
        [this](const std::string& t, const std::string& n, const std::string& s, const std::string& rz) {
          host.successes.push_back({t, n, s, rz});
        },
        [this](std::int64_t code, const std::string& message) { host.failures.emplace_back(code, message); });
    settle(VQLoginVC::kEntranceDuration);
  }

  // Lets virtual time pass (requests in flight are answered meanwhile).
  static void settle(double seconds) { platform::RunLoop::main().fastForwardBy(seconds); }

  // The login controller while its window exists.
  static std::shared_ptr<VQLoginVC> loginVC() {
    for (const auto& window : platform::Application::shared().windows()) {
      auto nav = std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController());
      if (!nav || nav->viewControllers().empty()) continue;
      if (auto vc = std::dynamic_pointer_cast<VQLoginVC>(nav->viewControllers().front())) return vc;
    }
    return nullptr;
  }

  // The front-most view with the accessibility identifier in any window.
  template <class T = platform::View>
  static std::shared_ptr<T> find(const std::string& id) {
    auto windows = platform::Application::shared().windows();
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
      if (auto found = std::dynamic_pointer_cast<T>((*w)->viewWithAccessibilityIdentifier(id))) return found;
    }
    return nullptr;
  }

  // Whether a label in a shown window reads `text` (toasts are labels).
  static bool shows(const std::string& text) {
    for (const auto& window : platform::Application::shared().windows()) {
      if (!window->isHidden() && holdsLabel(*window, text)) return true;
    }
    return false;
  }

  static bool holdsLabel(const platform::View& view, const std::string& text) {
    if (view.isHidden()) return false;
    if (auto* label = dynamic_cast<const platform::Label*>(&view); label && label->text() == text) return true;
    for (const auto& sub : view.subviews()) {
      if (holdsLabel(*sub, text)) return true;
    }
    return false;
  }

  // Taps the view with the identifier; false when it is missing or the touch went elsewhere.
  static bool tapOn(const std::string& id) {
    auto view = find(id);
    if (!view) return false;
    auto hit = platform::tap(*view);
    return hit && (hit == view || hit->isDescendantOf(view.get()));
  }

  // Clears the field with the identifier and types the text into it.
  static bool typeInto(const std::string& id, const std::string& text) {
    auto field = find<platform::TextField>(id);
    if (!field) return false;
    field->setText("");
    return platform::type(*field, text);
  }

  std::shared_ptr<platform::Window> game;
  HostLogin host;
};

}  // namespace keltar::testing
