#pragma once
// Steps shared by the tests of the real-name, lockout, reset and update views: loading a view
// from the SDK bundle, putting it on screen, finding its parts and reading the toasts over it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar::testing {

// A key window over the whole screen.
inline std::shared_ptr<platform::Window> showWindow() {
  auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  window->makeKeyAndVisible();
  return window;
}

template <class T>
std::shared_ptr<T> loadView(const std::string& name) {
  std::string error;
  auto view = viewFromXib<T>(name, &error);
  EXPECT_TRUE(view) << error;
  return view;
}

// The part of `root` with the accessibility identifier, as a T (null when there is none).
template <class T>
std::shared_ptr<T> part(platform::View& root, const std::string& id) {
  auto found = std::dynamic_pointer_cast<T>(root.viewWithAccessibilityIdentifier(id));
  EXPECT_TRUE(found) << "no " << id;
  return found;
}

// The texts of the toasts that show over `view` now, oldest first: a toast is a plain box
// holding one label.
inline std::vector<std::string> toastTexts(const platform::View& view) {
  std::vector<std::string> texts;
  for (const auto& box : view.subviews()) {
    const platform::View& b = *box;
    if (typeid(b) != typeid(platform::View) || b.subviews().size() != 1) continue;
    if (auto label = std::dynamic_pointer_cast<platform::Label>(box->subviews()[0])) texts.push_back(label->text());
  }
  return texts;
}

}  // namespace keltar::testing
