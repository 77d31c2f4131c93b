#pragma once
// Runs one in-app purchase from the game's request to the game's result: checks the request,
// asks the platform server for an order ("Appstore/index"), hands the order to the store
// manager (VQIAPManager) and reports the outcome as one dictionary of two texts, "msg" and
// "code" ("1" success, "-1" failure, "-2" cancelled, "-3" verification failed, "-4" payments not
// allowed, "-5" unknown product). At launch it retries the verification of the newest purchase
// whose verification never got an answer, and has the store deliver what an earlier run left
// unfinished.
//
// One purchase runs at a time; a progress HUD covers the key window meanwhile. The entry and the
// recovery run on the main thread. The store's result may arrive on the store's thread. Where it
// is delivered is chosen per purchase (ResultDelivery): either the completion is called there
// and the flag cleared after it, or the purchase is ended on the main loop in one task (flag
// cleared, HUD hidden, then the completion), so a purchase started from the result runs.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"
#include "sdk/pay/PurchaseResult.h"

namespace platform {
class ProgressHUD;
}

namespace keltar {

class VQPayUntil : public std::enable_shared_from_this<VQPayUntil> {
 public:
  using Text = std::optional<std::string>;
  // The result dictionary: {"msg": text, "code": decimal text}.
  using Completion = std::function<void(const platform::Value& result)>;
  // Where a purchase the store ends is reported.
  enum class ResultDelivery {
    // The completion runs on the store's thread; the busy flag is cleared once it has returned,
    // so a purchase requested from inside it is dropped. The HUD is hidden through the main loop.
    whereTheStoreAnswers,
    // One main-loop task clears the busy flag, hides the HUD and calls the completion: the
    // completion sees the SDK idle and may start the next purchase.
    onMainLoop,
  };

  static VQPayUntil& sharedInstance();

  // Starts a purchase. Dropped without an answer while one runs; an empty product id or a money
  // that is not a number only toasts; a logged-out player gets the completion, then a toast.
  // `money` (a number or a text) is checked as text and sent to the server as given.
  void addPayViewWithRoleId(const Text& roleId, const std::optional<platform::Value>& money, const Text& productId,
                            const Text& serverId, const Text& productName, const Text& productDesc,
                            const Text& attach, Completion completion,
                            ResultDelivery delivery = ResultDelivery::whereTheStoreAnswers);
  // Hands an order the server accepted to the store manager; the store's result ends the
  // purchase.
  void doIapPayWithOrderId(const std::string& orderId, const Text& productId, Completion completion);
  // Posts the newest pending purchase for verification again; removed once the server has
  // judged it. Also starts observing the store, which then delivers the transactions an earlier
  // run left unfinished. Called when the application has finished launching.
  void doloadLocalIapOrder();

  bool isPaying() const { return _isPaying.load(); }

  VQPayUntil(const VQPayUntil&) = delete;
  VQPayUntil& operator=(const VQPayUntil&) = delete;

 private:
  friend struct platform::SingletonAccess;
  VQPayUntil() = default;

  void postOrder(const platform::Value& params, Completion completion, const Text& productId,
                 const std::string& orderId);
  // The server's answer to the order: success hands it to the store, anything else fails it.
  void orderAnswered(const Completion& completion, const Text& productId, const std::string& orderId,
                     const std::optional<platform::Value>& reply);
  // The store's result (on the store's thread): ends the purchase as `delivery` says.
  void purchaseEnded(const Completion& completion, const std::weak_ptr<platform::ProgressHUD>& hud,
                     ResultDelivery delivery, PurchaseResult code, const std::string& message);
  // Clears the busy flag, hides `hud` and reports `result`. Main thread.
  void endOnMain(const Completion& completion, const std::weak_ptr<platform::ProgressHUD>& hud,
                 const platform::Value& result);
  // Clears the busy flag, hides the HUD and reports a failed order.
  void endWithFailure(const Completion& completion, const std::string& message);
  void showHUD();
  // Main thread.
  static void hideHUD(const std::weak_ptr<platform::ProgressHUD>& hud);

  std::atomic<bool> _isPaying{false};
  // The running purchase's; main thread only.
  std::weak_ptr<platform::ProgressHUD> hud_;
  ResultDelivery delivery_ = ResultDelivery::whereTheStoreAnswers;
};

}  // namespace keltar
