/*
 * Records the store's callbacks under a mutex so that a test can inspect them from another thread.
 * A callback stores its data together with the call site it ran on, and the getters return copies
 * made under the same lock, so a test never holds a reference into a vector that may still grow.
 * The gate stands apart: one thread blocks in it until another opens it or the time runs out.
 */
#include "tests/platform/store/StoreRecorders.h"

#include <chrono>

#include "platform/dispatch/RunLoop.h"

namespace platform::testing {

CallSite CallSite::here() { return CallSite{RunLoop::main().isMainThread(), std::this_thread::get_id()}; }

void Gate::open() {
  {
    // Changing the flag under the lock keeps the notification from falling between a waiter's
    // check of the flag and its going to sleep.
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

bool Gate::wait() {
  std::unique_lock lock(mutex_);
  // The predicate handles a gate opened before the wait as well as spurious wake-ups; false means
  // the gate was still closed at the timeout.
  return opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
}

void TransactionRecorder::updatedTransactions(PaymentQueue& queue,
                                              const std::vector<PaymentTransaction>& transactions) {
  {
    std::lock_guard lock(mutex_);
    received_.insert(received_.end(), transactions.begin(), transactions.end());
    ++deliveries_;
    sites_.push_back(CallSite::here());
  }
  // The lock is released by now: the mutex is not recursive, so finishing under it would deadlock
  // if the queue called this observer back on the same thread.
  if (!finishOnDelivery_) return;
  for (const PaymentTransaction& t : transactions) {
    // Purchasing and deferred transactions are not settled yet, so they stay in the queue.
    if (t.transactionState != TransactionState::purchasing &&
        t.transactionState != TransactionState::deferred) {
      queue.finishTransaction(t);
    }
  }
}

std::vector<PaymentTransaction> TransactionRecorder::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<TransactionState> TransactionRecorder::states() const {
  std::lock_guard lock(mutex_);
  std::vector<TransactionState> states;
  for (const PaymentTransaction& t : received_) states.push_back(t.transactionState);
  return states;
}

std::size_t TransactionRecorder::deliveries() const {
  std::lock_guard lock(mutex_);
  return deliveries_;
}

std::vector<CallSite> TransactionRecorder::sites() const {
  std::lock_guard lock(mutex_);
  return sites_;
}

void RequestRecorder::didReceiveResponse(ProductsRequest&, const ProductsResponse& response) {
  std::lock_guard lock(mutex_);
  events_.push_back(Event::response);
  response_ = response;
  sites_.push_back(CallSite::here());
}

void RequestRecorder::didFailWithError(ProductsRequest&, const StoreError& error) {
  std::lock_guard lock(mutex_);
  events_.push_back(Event::failure);
  error_ = error;
  sites_.push_back(CallSite::here());
}

void RequestRecorder::requestDidFinish(ProductsRequest&) {
  std::lock_guard lock(mutex_);
  events_.push_back(Event::finish);
  sites_.push_back(CallSite::here());
}

std::vector<RequestRecorder::Event> RequestRecorder::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

ProductsResponse RequestRecorder::response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

StoreError RequestRecorder::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::vector<CallSite> RequestRecorder::sites() const {
  std::lock_guard lock(mutex_);
  return sites_;
}

}  // namespace platform::testing
