#pragma once
// Callbacks bound to an object without keeping it alive. bindWeak(owner, fn, bound...) gives a
// callable that runs fn(*owner, bound..., args...) while the owner lives and does nothing once it
// is gone (a callback with a result then answers a default value). fn is a member function or any
// callable that takes the owner first. When fn does not take the arguments the caller passes, it
// is called with the bound ones only, so a method without parameters serves as a control action
// or a gesture's action. The owner is a shared_ptr, a weak_ptr, or `this` of an object that
// shares itself (a responder, or any class derived from enable_shared_from_this). sharedFrom(this)
// holds such an object strongly as its own class, for work that keeps it until it has run.
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {

template <class T>
std::weak_ptr<T> weakOwner(const std::weak_ptr<T>& owner) {
  return owner;
}
template <class T>
std::weak_ptr<T> weakOwner(const std::shared_ptr<T>& owner) {
  return owner;
}
template <class T>
std::weak_ptr<T> weakOwner(T* owner) {
  return std::static_pointer_cast<T>(owner->weak_from_this().lock());
}

// Calls fn with the owner, the bound arguments and, when fn takes them, the caller's arguments.
template <class T, class Fn, class Bound, class... Args>
decltype(auto) callOwner(T& owner, Fn& fn, Bound& bound, Args&&... args) {
  return std::apply(
      [&](auto&... b) -> decltype(auto) {
        if constexpr (std::is_invocable_v<Fn&, T&, decltype(b)..., Args&&...>) {
          return std::invoke(fn, owner, b..., std::forward<Args>(args)...);
        } else {
          return std::invoke(fn, owner, b...);
        }
      },
      bound);
}

}  // namespace detail

template <class T>
std::shared_ptr<T> sharedFrom(T* self) {
  return std::static_pointer_cast<T>(self->shared_from_this());
}

template <class Owner, class Fn, class... Bound>
auto bindWeak(const Owner& owner, Fn fn, Bound... bound) {
  auto weak = detail::weakOwner(owner);
  using T = typename decltype(weak)::element_type;
  return [weak, fn = std::move(fn), bound = std::make_tuple(std::move(bound)...)](auto&&... args) mutable {
    using Result = decltype(detail::callOwner(std::declval<T&>(), fn, bound, std::forward<decltype(args)>(args)...));
    auto self = weak.lock();
    if constexpr (std::is_void_v<Result>) {
      if (self) detail::callOwner(*self, fn, bound, std::forward<decltype(args)>(args)...);
    } else {
      return self ? detail::callOwner(*self, fn, bound, std::forward<decltype(args)>(args)...) : Result{};
    }
  };
}

}  // namespace platform
