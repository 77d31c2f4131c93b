#pragma once
// The store's payment sheet as the person sees it: a panel over the application with the
// product, its price and two buttons, 购买 (buy) and 取消 (cancel). Installed, it answers every
// payment of the simulated store; one sheet shows at a time and later payments wait their turn.
// Main thread only (install from any thread before the first payment).
#include <functional>
#include <memory>
#include <string>

#include "platform/store/Product.h"
#include "platform/store/StoreSimulation.h"

namespace platform {

class Window;

class PaymentSheet {
 public:
  // Makes the simulated store ask the person through a sheet in the window.
  static void install();

  // Shows the sheet for `product`; `answer` hears approve or cancel once.
  PaymentSheet(const Product& product, std::function<void(PaymentOutcome)> answer);
  const std::shared_ptr<Window>& window() const { return window_; }

 private:
  void answered(PaymentOutcome outcome);
  std::shared_ptr<Window> window_;
  std::function<void(PaymentOutcome)> answer_;
};

}  // namespace platform
