#pragma once
// Drives the store for one product purchase at a time and turns every outcome into one
// PurchaseResult with its fixed message for the handler of the running purchase: succeeded once
// the server accepted the receipt; failed when the payment or the product request failed (or
// gave no answer in time); cancelled when the player cancelled the payment sheet;
// verificationFailed without a receipt, when the server refused it or the verification got no
// answer; paymentsNotAllowed when the device does not allow payments; unknownProduct when the
// store does not sell the product.
//
// A purchased transaction is verified with the platform server ("Appstore/result"): its receipt
// is filed as a pending order (ShareVale) before the transaction is finished, and the pending
// order is removed once the server has accepted that receipt, so a verification without answer
// is retried at the next launch.
//
// Only the transaction that the running purchase's payment produced reports to its handler and is
// verified under the running order. A purchased transaction that an earlier run left unfinished
// (the app ended before finishing it, or the payment was approved later) is verified under the
// order it was paid for (IapTransactionOrders), without a result; one whose order is not known
// is left with the store.
//
// Used from the main thread; the store calls back on its own thread, and the handler runs on the
// thread of the callback that produced the result. The running purchase's state is guarded by a
// lock; the handler is never called while it is held.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/ProductsRequest.h"
#include "sdk/pay/IapTransactionOrders.h"
#include "sdk/pay/PurchaseResult.h"

namespace keltar {

class VQIAPManager : public platform::TransactionObserver,
                     public platform::ProductsRequestDelegate,
                     public std::enable_shared_from_this<VQIAPManager> {
 public:
  using Text = std::optional<std::string>;
  using CompletionHandle = std::function<void(PurchaseResult code, const std::string& message)>;

  // The steps between a paid transaction and its verified answer.
  enum class VerificationStep {
    transactionPaid,     // the store reports the payment made; nothing is filed yet
    receiptFiled,        // the receipt is filed as a pending order, durably
    verificationPosted,  // the receipt is posted, the transaction not yet finished
    answerArrived,       // the server answered; the pending list is not yet changed
  };
  using StepHook = std::function<void(VerificationStep step)>;

  // A product request without an answer by then ends the purchase: nothing has been paid yet.
  static constexpr platform::Seconds productsRequestTimeout = 30;

  // The one manager; its first use registers it as an observer of the default payment queue.
  static VQIAPManager& shareIAPManager();

  // The server order number of the running purchase, set before each start.
  Text orderId() const;
  void setOrderId(const Text& orderId);

  // Starts buying the product; nothing happens for an absent identifier. The handler replaces any
  // earlier one and receives the purchase's result.
  void startPurchaseWithID(const Text& productId, CompletionHandle completeHandle);

  // Store callbacks (on the store's thread).
  void didReceiveResponse(platform::ProductsRequest& request, const platform::ProductsResponse& response) override;
  void didFailWithError(platform::ProductsRequest& request, const platform::StoreError& error) override;
  void requestDidFinish(platform::ProductsRequest& request) override;
  void updatedTransactions(platform::PaymentQueue& queue,
                           const std::vector<platform::PaymentTransaction>& transactions) override;

  // Tests only: called at each verification step, on the thread that reached it, so that a test
  // can end the process there.
  void setStepHookForTesting(StepHook hook);

  ~VQIAPManager() override;
  VQIAPManager(const VQIAPManager&) = delete;
  VQIAPManager& operator=(const VQIAPManager&) = delete;

 private:
  friend struct platform::SingletonAccess;
  VQIAPManager();

  // Calls the stored handler with the code and its message; nothing without a handler.
  void handleActionWithType(PurchaseResult type);
  void purchasedTransaction(platform::PaymentQueue& queue, const platform::PaymentTransaction& transaction,
                            bool running);
  // Files `receipt` (the transaction's, nothing when the store gave none), posts it and finishes;
  // `report` gives the outcome to the running purchase's handler.
  void verifyPurchaseWithPaymentTransaction(platform::PaymentQueue& queue,
                                            const platform::PaymentTransaction& transaction, const IapOrder& order,
                                            const std::optional<std::string>& receipt, bool report);
  void failedTransaction(platform::PaymentQueue& queue, const platform::PaymentTransaction& transaction);
  // Binds the running purchase to the transaction its payment produced; true when `transaction`
  // is that one.
  bool isRunningTransaction(const platform::PaymentTransaction& transaction);
  void reached(VerificationStep step);
  void postReceipt(const IapOrder& order, const std::string& receipt, bool report);
  // Ends the purchase as failed when `request` has not answered in productsRequestTimeout.
  void watchRequest(const std::shared_ptr<platform::ProductsRequest>& request);
  // Ends the running product request; true when it was `request` and gave no product list.
  // Answers of an earlier purchase's request are ignored.
  bool endRequest(const platform::ProductsRequest& request);

  platform::PaymentQueue& queue_;
  std::once_flag observing_;

  mutable std::mutex mutex_;  // guards the fields below
  Text _currentPurchasedID;
  CompletionHandle _iAPCompletionHandle;
  Text _iapMoney;
  Text orderId_;
  std::shared_ptr<platform::ProductsRequest> request_;
  platform::TimerId requestTimer_ = 0;  // the running product request's time-out
  bool requestAnswered_ = false;
  bool paymentQueued_ = false;  // the running purchase's payment is in the store's queue
  std::optional<std::string> runningTransaction_;
  StepHook stepHook_;
};

}  // namespace keltar
