#include "platform/ui/LayoutRegistry.h"

#include "platform/ui/Button.h"
#include "platform/ui/CountdownButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform {

// The toolkit's own classes are registered here, the first time the registry is used; every other
// folder with layout classes has one registration function that its program calls once at start.
// Registrations are knowledge of the program's classes, not state of a launch: they outlive
// resets between tests.
LayoutRegistry& LayoutRegistry::shared() {
  static LayoutRegistry registry;
  return registry;
}

LayoutRegistry::LayoutRegistry() {
  registerView<View>("View", "");
  registerView<Label>("Label");
  registerView<Button>("Button");
  registerView<CountdownButton>("CountdownButton", "Button");
  registerView<TextField>("TextField");
  registerView<ImageView>("ImageView");
  registerView<ScrollView>("ScrollView");
  registerView<TextView>("TextView", "ScrollView");
  registerView<TableView>("TableView", "ScrollView");
  registerView<TableViewCell>("TableViewCell");
  registerController<ViewController>("ViewController", "");
  registerController<NavigationController>("NavigationController");
}

LayoutClass& LayoutRegistry::add(const std::string& name, const std::string& base) {
  // Registering a name again wipes its old outlets and actions. The reference stays valid while
  // other classes are added, since map nodes do not move.
  LayoutClass& info = classes_[name];
  info = LayoutClass{};
  info.name = name;
  // A class that named itself as base would keep the lookup loops below running forever.
  info.base = base == name ? std::string() : base;
  return info;
}

const LayoutClass* LayoutRegistry::find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

const std::function<bool(const LayoutObject&, const LayoutObject&)>* LayoutRegistry::findOutlet(
    const std::string& className, const std::string& outlet) const {
  // The nearest class wins, so a subclass can redefine an outlet; an unregistered base ends the
  // walk.
  for (const LayoutClass* c = find(className); c; c = find(c->base)) {
    if (auto it = c->outlets.find(outlet); it != c->outlets.end()) return &it->second;
  }
  return nullptr;
}

const std::function<Control::Action(const LayoutObject&)>* LayoutRegistry::findAction(const std::string& className,
                                                                                     const std::string& action) const {
  for (const LayoutClass* c = find(className); c; c = find(c->base)) {
    if (auto it = c->actions.find(action); it != c->actions.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace platform
