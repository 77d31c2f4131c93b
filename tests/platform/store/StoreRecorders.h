#pragma once
// What the store delivered to a test, recorded on the store's thread and read on the main thread.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/store/PaymentQueue.h"
#include "platform/store/ProductsRequest.h"

namespace platform::testing {

// Where a callback ran: off the main thread, and on which thread.
struct CallSite {
  bool onMainThread = false;
  std::thread::id thread;
  static CallSite here();
};

// Opens once; a waiter gives up after ten seconds of real time, so a fault fails the test
// instead of hanging it.
class Gate {
 public:
  void open();
  bool wait();

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

class TransactionRecorder : public TransactionObserver {
 public:
  // With `finishOnDelivery`, finishes every purchased, failed or restored transaction as it
  // arrives.
  explicit TransactionRecorder(bool finishOnDelivery = false) : finishOnDelivery_(finishOnDelivery) {}

  void updatedTransactions(PaymentQueue& queue, const std::vector<PaymentTransaction>& transactions) override;

  std::vector<PaymentTransaction> received() const;
  std::vector<TransactionState> states() const;
  std::size_t deliveries() const;
  std::vector<CallSite> sites() const;

 private:
  const bool finishOnDelivery_;
  mutable std::mutex mutex_;
  std::vector<PaymentTransaction> received_;
  std::size_t deliveries_ = 0;
  std::vector<CallSite> sites_;
};

class RequestRecorder : public ProductsRequestDelegate {
 public:
  enum class Event { response, failure, finish };

  void didReceiveResponse(ProductsRequest& request, const ProductsResponse& response) override;
  void didFailWithError(ProductsRequest& request, const StoreError& error) override;
  void requestDidFinish(ProductsRequest& request) override;

  std::vector<Event> events() const;
  ProductsResponse response() const;
  StoreError error() const;
  std::vector<CallSite> sites() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  ProductsResponse response_;
  StoreError error_;
  std::vector<CallSite> sites_;
};

}  // namespace platform::testing
