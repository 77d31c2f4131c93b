#pragma once
// The store's payment queue: payments go in, the store answers each with transactions that the
// observers receive on the store's own thread (never the main thread). A purchased, failed,
// restored or deferred transaction stays in the queue, also across launches, until the app
// finishes it; an observer added later, in this run or the next, receives those first.
#include <memory>
#include <vector>

#include "platform/store/Payment.h"
#include "platform/store/PaymentTransaction.h"

namespace platform {

class PaymentQueue;
class StoreSimulation;

class TransactionObserver {
 public:
  virtual ~TransactionObserver() = default;
  // Called on the store's thread with the transactions that changed, in the order of the change.
  virtual void updatedTransactions(PaymentQueue& queue,
                                   const std::vector<PaymentTransaction>& transactions) = 0;
};

class PaymentQueue {
 public:
  static PaymentQueue& defaultQueue();
  // Whether the device allows payments (StoreSimulation::setPaymentsAllowed).
  static bool canMakePayments();

  // Observers are held weakly; adding one twice does nothing. Once added, it receives the queue's
  // unfinished transactions (purchasing ones aside) and then every change. Any thread.
  void addTransactionObserver(const std::weak_ptr<TransactionObserver>& observer);
  // The observer receives no later changes; a delivery already under way on the store's thread
  // may still reach it. Any thread.
  void removeTransactionObserver(const TransactionObserver* observer);

  // Queues a payment: its transaction arrives purchasing, then purchased, failed or deferred as
  // the simulation decides. Any thread.
  void addPayment(const Payment& payment);
  // Removes a purchased, failed or restored transaction from the queue for good. A transaction
  // still purchasing or deferred stays; an unknown or already finished one is ignored. Any thread.
  void finishTransaction(const PaymentTransaction& transaction);

  // The transactions in the queue now.
  std::vector<PaymentTransaction> transactions() const;

  PaymentQueue(const PaymentQueue&) = delete;
  PaymentQueue& operator=(const PaymentQueue&) = delete;
  ~PaymentQueue();

 private:
  friend class StoreSimulation;
  explicit PaymentQueue(StoreSimulation& store);
  void restore(const Payment& payment);
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
