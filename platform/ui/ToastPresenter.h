#pragma once
// Draws the platform toast: a dark rounded box with the message near the bottom of the key
// window, shown for 2 seconds and then faded out over 0.3 seconds. Installed into SystemToast;
// a toast shown from another thread is drawn on the main loop.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

inline constexpr Seconds kToastShownFor = 2.0;
inline constexpr Seconds kToastFade = 0.3;

void installToastPresenter();
// Puts one toast on the key window now (main thread); gives its box, or null without a window.
std::shared_ptr<View> presentToast(const std::string& message);

}  // namespace platform
