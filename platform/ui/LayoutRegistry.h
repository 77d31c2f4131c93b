#pragma once
// The classes that layout files may name, with their outlets and actions. Every class names its
// base; outlets and actions are looked up along the bases. The toolkit's own classes (View, Label,
// Button, TextField, ImageView, ScrollView, TextView, TableView, TableViewCell, ViewController,
// NavigationController, CountdownButton) are registered from the start. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/ui/Control.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform {

// An object a layout file makes.
using LayoutObject = std::variant<std::shared_ptr<View>, std::shared_ptr<ViewController>, std::shared_ptr<LayoutConstraint>>;

template <class U>
std::shared_ptr<U> layoutObjectAs(const LayoutObject& object) {
  return std::visit([](const auto& p) { return std::dynamic_pointer_cast<U>(p); }, object);
}

struct LayoutClass {
  std::string name;
  std::string base;
  std::function<LayoutObject(const Rect& frame)> make;
  // Sets the outlet on `self`; false when `target` has the wrong kind.
  std::map<std::string, std::function<bool(const LayoutObject& self, const LayoutObject& target)>> outlets;
  // The action bound to `self` (held weakly).
  std::map<std::string, std::function<Control::Action(const LayoutObject& self)>> actions;
  std::function<void(const LayoutObject& self)> awakeFromLayout;
};

class LayoutRegistry {
 public:
  static LayoutRegistry& shared();

  template <class T>
  class Entry {
   public:
    explicit Entry(LayoutClass& info) : info_(info) {}
    // `member` is a std::shared_ptr or a std::weak_ptr to the outlet's class.
    template <class Pointer>
    Entry& outlet(const std::string& name, Pointer T::*member) {
      info_.outlets[name] = [member](const LayoutObject& self, const LayoutObject& target) {
        auto me = layoutObjectAs<T>(self);
        auto it = layoutObjectAs<typename Pointer::element_type>(target);
        if (!me || !it) return false;
        (*me).*member = it;
        return true;
      };
      return *this;
    }
    // `method` takes the sender or nothing.
    template <class Method>
      requires std::is_member_function_pointer_v<Method>
    Entry& action(const std::string& name, Method method) {
      info_.actions[name] = [method](const LayoutObject& self) {
        return Control::actionOf(std::weak_ptr<T>(layoutObjectAs<T>(self)), method);
      };
      return *this;
    }
    // Runs once the whole file is loaded and connected.
    Entry& awakeFromLayout(void (T::*method)()) {
      info_.awakeFromLayout = [method](const LayoutObject& self) {
        if (auto me = layoutObjectAs<T>(self)) ((*me).*method)();
      };
      return *this;
    }

   private:
    LayoutClass& info_;
  };

  // A view class, made with T(frame).
  template <class T>
  Entry<T> registerView(const std::string& name, const std::string& base = "View") {
    LayoutClass& info = add(name, base);
    info.make = [](const Rect& frame) -> LayoutObject { return std::shared_ptr<View>(std::make_shared<T>(frame)); };
    return Entry<T>(info);
  }
  // A controller class, made with T().
  template <class T>
  Entry<T> registerController(const std::string& name, const std::string& base = "ViewController") {
    LayoutClass& info = add(name, base);
    info.make = [](const Rect&) -> LayoutObject { return std::shared_ptr<ViewController>(std::make_shared<T>()); };
    return Entry<T>(info);
  }

  const LayoutClass* find(const std::string& name) const;
  // The outlet or action along the class and its bases.
  const std::function<bool(const LayoutObject&, const LayoutObject&)>* findOutlet(const std::string& className,
                                                                                 const std::string& outlet) const;
  const std::function<Control::Action(const LayoutObject&)>* findAction(const std::string& className,
                                                                       const std::string& action) const;

 private:
  LayoutRegistry();
  LayoutClass& add(const std::string& name, const std::string& base);
  std::map<std::string, LayoutClass> classes_;
};

}  // namespace platform
