#pragma once
// The login forms as the login panel shows them: loaded from their layout files onto the screen
// of a host controller in a navigation controller, in a key window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar::testing {

template <class Form>
struct FormOnScreen {
  std::shared_ptr<platform::ViewController> myVC = std::make_shared<platform::ViewController>();
  std::shared_ptr<platform::NavigationController> nav = platform::NavigationController::withRoot(myVC);
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  std::shared_ptr<Form> form;

  explicit FormOnScreen(const std::string& layoutName) {
    std::string error;
    form = viewFromXib<Form>(layoutName, &error);
    EXPECT_TRUE(form) << error;
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    if (!form) return;
    form->setFrame({{20, 150}, {300, 270}});
    myVC->view()->addSubview(form);
    form->setMyVC(myVC);
  }

  template <class T = platform::View>
  std::shared_ptr<T> find(const std::string& id) const {
    auto view = std::dynamic_pointer_cast<T>(form->viewWithAccessibilityIdentifier(id));
    EXPECT_TRUE(view) << "no " << id;
    return view;
  }

  // The texts of the toasts over the form, oldest first.
  std::vector<std::string> toasts() const {
    std::vector<std::string> texts;
    for (const auto& view : form->subviews()) {
      if (typeid(*view) != typeid(platform::View) || view->subviews().size() != 1) continue;
      if (auto label = std::dynamic_pointer_cast<platform::Label>(view->subviews()[0])) texts.push_back(label->text());
    }
    return texts;
  }
  std::string lastToast() const {
    auto all = toasts();
    return all.empty() ? std::string() : all.back();
  }
};

}  // namespace keltar::testing
