/*
 * Picks a window by applying one full-screen test to the key window first and then to the
 * application's other windows.
 */
#include "sdk/ui/HBXWindowManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace keltar {

namespace {

bool coversScreen(const platform::Window& window, const platform::Rect& screen) {
  // The bounds must equal the screen's exactly; a window one point smaller does not count.
  return window.bounds() == screen && !window.isHidden() && window.isOpaque();
}

}  // namespace

std::shared_ptr<platform::Window> HBXWindowManager::topWindow() {
  platform::Application& app = platform::Application::shared();
  const platform::Rect screen = platform::Screen::main().bounds();
  std::shared_ptr<platform::Window> key = app.keyWindow();
  if (key && coversScreen(*key, screen)) return key;
  const auto windows = app.windows();
  // Walks backwards because the front-most window is last in the list.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (coversScreen(**it, screen)) return *it;
  }
  return key;
}

}  // namespace keltar
