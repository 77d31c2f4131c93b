#pragma once
// The main screen: bounds in points, pixels per point and the safe-area insets of a device with
// a notch or home indicator. Tests and the host set them before building windows.
#include "platform/render/Geometry.h"

namespace platform {

class Screen {
 public:
  static Screen& main();
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds) { bounds_ = bounds; }
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
  EdgeInsets safeAreaInsets() const { return safeArea_; }
  void setSafeAreaInsets(const EdgeInsets& insets) { safeArea_ = insets; }

 private:
  friend struct SingletonAccess;
  Screen() = default;
  Rect bounds_{0, 0, 375, 667};
  double scale_ = 2;
  EdgeInsets safeArea_;
};

}  // namespace platform
