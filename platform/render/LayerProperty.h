#pragma once
// A drawn property of a layer subclass (a path's colours, a replicator's instances): reads as its
// value, and every assignment marks the layer's drawing as changed, so kept pixels are redrawn.
#include <utility>

#include "platform/render/Layer.h"

namespace platform {

template <class T>
class LayerProperty {
 public:
  LayerProperty(Layer* owner, T value) : owner_(owner), value_(std::move(value)) {}
  LayerProperty(const LayerProperty&) = delete;
  LayerProperty& operator=(const LayerProperty&) = delete;

  LayerProperty& operator=(T value) {
    value_ = std::move(value);
    owner_->setNeedsDisplay();
    return *this;
  }
  template <class U>
  LayerProperty& operator+=(const U& step) {
    value_ += step;
    owner_->setNeedsDisplay();
    return *this;
  }
  operator const T&() const { return value_; }
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  Layer* owner_;
  T value_;
};

}  // namespace platform
