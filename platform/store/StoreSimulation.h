#pragma once
// The simulated store service: the products of the app's catalogue (StoreCatalogue.h), a payment
// sheet answered by a policy that the host or a test sets, the application's receipt signed with
// the key shared with the operator emulator (AppReceipt.h), and the unfinished transactions kept
// across launches (TransactionFile.h). Every answer comes on the store's own thread, and each
// step in flight is an activity of the main loop. A deferred payment is approved after a delay on
// the process clock, so tests on the virtual clock fast-forward it.
//
// One per process (a reset for testing ends it, as a relaunch would). Thread-safe.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dispatch/Clock.h"
#include "platform/store/Payment.h"
#include "platform/store/Product.h"

namespace platform {

class PaymentQueue;
class StoreThread;

// How the payment sheet answers.
enum class PaymentOutcome {
  approve,           // purchased, with a new receipt
  cancel,            // failed with StoreError::paymentCancelled
  fail,              // failed with StoreError::unknown
  deferThenApprove,  // deferred, then purchased once the approval delay has passed
  ask,               // the payment sheet set with setPaymentSheet answers (cancelled without one)
};

// Shows the payment sheet for `product` to the person; `answer` is called once with their choice
// (any thread; ask counts as cancel). Called on the store's thread.
using PaymentSheetHandler = std::function<void(const Product& product, std::function<void(PaymentOutcome)> answer)>;

// How products requests answer.
enum class ProductsRequestOutcome {
  answer,       // a response from the catalogue, then the finish
  fail,         // a failure with StoreError::unknown, no finish
  neverAnswer,  // nothing at all
};

class StoreSimulation {
 public:
  static constexpr Seconds defaultApprovalDelay = 60;

  static StoreSimulation& shared();

  // The answer for every payment that has no queued outcome; approve at launch.
  void setPolicy(PaymentOutcome outcome);
  // A one-shot answer: the next payment without an earlier queued outcome takes it, ahead of the
  // policy. Payments refused before the sheet (not allowed, unknown product) take none.
  void enqueueOutcome(PaymentOutcome outcome);
  // Payments allowed (the default) or not: then canMakePayments() is false and every payment
  // fails with StoreError::paymentNotAllowed.
  void setPaymentsAllowed(bool allowed);
  // How products requests started from now on answer; answer at launch.
  void setProductsRequestOutcome(ProductsRequestOutcome outcome);
  // Seconds from deferral to approval; defaultApprovalDelay at launch.
  void setApprovalDelay(Seconds delay);
  // The store settings file whose "STORE_RECEIPT_KEY" signs receipts; by default the source
  // tree's StoreSimulation.plist. Read at each purchase: without a key, purchases fail.
  void setSettingsFile(const std::filesystem::path& file);
  // The sheet that answers payments whose outcome is ask (a backend that shows one to a person).
  void setPaymentSheet(PaymentSheetHandler sheet);

  // Brings back an earlier purchase of the product, as a restore on another device would: a
  // restored transaction arrives at the observers and waits to be finished.
  void restorePurchase(const std::string& productIdentifier);

  PaymentQueue& paymentQueue();

  StoreSimulation(const StoreSimulation&) = delete;
  StoreSimulation& operator=(const StoreSimulation&) = delete;
  ~StoreSimulation();

 private:
  friend struct SingletonAccess;
  friend class PaymentQueue;
  friend class ProductsRequest;
  StoreSimulation();

  bool paymentsAllowed() const;
  PaymentOutcome takeOutcome();
  ProductsRequestOutcome productsRequestOutcome() const;
  Seconds approvalDelay() const;
  std::filesystem::path settingsFile() const;
  PaymentSheetHandler paymentSheet() const;
  StoreThread& thread() { return *thread_; }

  mutable std::mutex mutex_;
  PaymentOutcome policy_ = PaymentOutcome::approve;                         // guarded by mutex_
  std::deque<PaymentOutcome> nextOutcomes_;                                 // guarded by mutex_
  bool paymentsAllowed_ = true;                                             // guarded by mutex_
  ProductsRequestOutcome requestOutcome_ = ProductsRequestOutcome::answer;  // guarded by mutex_
  Seconds approvalDelay_ = defaultApprovalDelay;                            // guarded by mutex_
  std::filesystem::path settingsFile_;                                      // guarded by mutex_
  PaymentSheetHandler sheet_;                                               // guarded by mutex_
  std::unique_ptr<StoreThread> thread_;
  std::unique_ptr<PaymentQueue> queue_;
};

}  // namespace platform
