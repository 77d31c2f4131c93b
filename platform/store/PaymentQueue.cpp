#include "platform/store/PaymentQueue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"
#include "platform/store/AppReceipt.h"
#include "platform/store/StoreCatalogue.h"
#include "platform/store/StoreSimulation.h"
#include "platform/store/StoreThread.h"
#include "platform/store/TransactionFile.h"

namespace platform {

namespace {

// An observer held weakly, with its address kept beside it so that the entry can still be
// recognised once the observer can no longer be locked.
struct ObserverEntry {
  std::weak_ptr<TransactionObserver> observer;
  const TransactionObserver* identity = nullptr;

  // The address alone is not enough: a new observer may be allocated where a dead one was, and
  // must not be taken for it.
  bool is(const TransactionObserver* other) const { return identity == other && !observer.expired(); }
};

// An open transaction has no result yet: it may still be purchased, and finish refuses to remove
// it.
bool isOpen(TransactionState state) {
  return state == TransactionState::purchasing || state == TransactionState::deferred;
}

}  // namespace

// The queue's state changes on the store's thread only; the lock lets other threads read it and
// change the observer lists. No call to an observer is made while the lock is held.
struct PaymentQueue::Impl : std::enable_shared_from_this<Impl> {
  Impl(StoreSimulation& store, PaymentQueue& queue) : store(store), queue(queue) {}

  StoreSimulation& store;
  PaymentQueue& queue;
  mutable std::mutex mutex;
  std::vector<StoredTransaction> transactions;  // guarded by mutex
  std::vector<ObserverEntry> observers;         // guarded by mutex
  // notify does not look at this list, so a new observer hears of no change before greet has given
  // it the earlier transactions.
  std::vector<ObserverEntry> arriving;  // guarded by mutex; added, not yet given the queue's transactions

  void load();
  void greet(const TransactionObserver* identity);
  void pay(const Payment& payment);
  void answer(const std::string& identifier, PaymentOutcome outcome);
  void ask(const std::string& identifier, const Product& product);
  void purchase(const std::string& identifier);
  void fail(const std::string& identifier, StoreError error);
  void defer(const std::string& identifier, Seconds delay);
  void restore(const Payment& payment);
  void finish(const std::string& identifier);
  void scheduleApproval(const std::string& identifier, Seconds delay);

  PaymentTransaction add(const Payment& payment, TransactionState state);
  // The transaction with that identifier, or end(); the caller holds the lock.
  std::vector<StoredTransaction>::iterator find(const std::string& identifier);
  std::optional<StoreReceipt> receiptFor(const std::string& identifier);
  // Moves a transaction to `state` and saves the queue; gives the changed transaction (nothing
  // when it is gone) and in `saved` whether the file was written.
  std::optional<PaymentTransaction> settle(const std::string& identifier, TransactionState state,
                                           std::optional<StoreError> error, std::optional<Seconds> approveAt,
                                           bool& saved);
  // Writes the queue's file; logs and gives false when it cannot be written.
  static bool save(const std::vector<StoredTransaction>& all);
  void notify(const std::vector<PaymentTransaction>& changed);
};

PaymentQueue& PaymentQueue::defaultQueue() { return StoreSimulation::shared().paymentQueue(); }

bool PaymentQueue::canMakePayments() { return StoreSimulation::shared().paymentsAllowed(); }

// load runs here and not in Impl's constructor because it schedules approvals with weak_from_this,
// which is empty until make_shared has returned.
PaymentQueue::PaymentQueue(StoreSimulation& store) : impl_(std::make_shared<Impl>(store, *this)) {
  impl_->load();
}

PaymentQueue::~PaymentQueue() = default;

void PaymentQueue::addTransactionObserver(const std::weak_ptr<TransactionObserver>& observer) {
  // The strong reference keeps the observer alive while its address is compared and stored. An
  // observer already gone is not added.
  const std::shared_ptr<TransactionObserver> strong = observer.lock();
  if (!strong) return;
  {
    std::lock_guard lock(impl_->mutex);
    auto known = [&](const ObserverEntry& e) { return e.is(strong.get()); };
    // Both lists are searched, since an observer added a moment ago may still be waiting for its
    // greet.
    if (std::any_of(impl_->observers.begin(), impl_->observers.end(), known) ||
        std::any_of(impl_->arriving.begin(), impl_->arriving.end(), known)) {
      return;
    }
    impl_->arriving.push_back({observer, strong.get()});
  }
  impl_->store.thread().async([impl = impl_.get(), identity = strong.get()] { impl->greet(identity); });
}

void PaymentQueue::removeTransactionObserver(const TransactionObserver* observer) {
  std::lock_guard lock(impl_->mutex);
  // Only the address is compared, without the expiry test of ObserverEntry::is, so an observer can
  // also remove itself from its destructor, when its weak pointer has already expired.
  auto same = [&](const ObserverEntry& e) { return e.identity == observer; };
  std::erase_if(impl_->observers, same);
  std::erase_if(impl_->arriving, same);
}

void PaymentQueue::addPayment(const Payment& payment) {
  impl_->store.thread().async([impl = impl_.get(), payment] { impl->pay(payment); });
}

void PaymentQueue::finishTransaction(const PaymentTransaction& transaction) {
  // Only the identifier travels: finish checks the state the queue holds by then, not the one in
  // the caller's copy, which may be older.
  impl_->store.thread().async(
      [impl = impl_.get(), identifier = transaction.transactionIdentifier] { impl->finish(identifier); });
}

std::vector<PaymentTransaction> PaymentQueue::transactions() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<PaymentTransaction> all;
  // Copies are returned, so the caller can go through them without the lock. Purchasing
  // transactions are included, unlike in greet.
  for (const StoredTransaction& stored : impl_->transactions) all.push_back(stored.transaction);
  return all;
}

void PaymentQueue::restore(const Payment& payment) {
  impl_->store.thread().async([impl = impl_.get(), payment] { impl->restore(payment); });
}

// --- On the store's thread ------------------------------------------------------------------

// At creation: what the last run left unfinished; a deferred payment waits out the rest of its
// delay (measured in wall time across the relaunch).
void PaymentQueue::Impl::load() {
  transactions = TransactionFile::read();
  for (const StoredTransaction& stored : transactions) {
    // Only a deferred transaction carries `approveAt`. With a saved time of 1030 and a relaunch at
    // 1010, 20 seconds remain; a time already past gives a negative delay.
    if (!stored.approveAt) continue;
    scheduleApproval(stored.transaction.transactionIdentifier, *stored.approveAt - clock().now());
  }
}

// Moves the observer from `arriving` to `observers` and copies the transactions under one lock. As
// changes happen on this same thread, each change is either in the copy or comes later through
// notify, not both.
void PaymentQueue::Impl::greet(const TransactionObserver* identity) {
  std::shared_ptr<TransactionObserver> observer;
  std::vector<PaymentTransaction> unfinished;
  {
    std::lock_guard lock(mutex);
    std::erase_if(arriving, [](const ObserverEntry& e) { return e.observer.expired(); });
    auto it = std::find_if(arriving.begin(), arriving.end(),
                           [&](const ObserverEntry& e) { return e.is(identity); });
    // The observer was removed or destroyed between being added and this call.
    if (it == arriving.end()) return;
    observer = it->observer.lock();
    observers.push_back(std::move(*it));
    arriving.erase(it);
    for (const StoredTransaction& stored : transactions) {
      // A purchasing transaction is left out; the observer, now in the list, receives its result
      // through notify.
      if (stored.transaction.transactionState == TransactionState::purchasing) continue;
      unfinished.push_back(stored.transaction);
    }
  }
  // Called after the lock is released, so the observer may call back into the queue.
  if (observer && !unfinished.empty()) observer->updatedTransactions(queue, unfinished);
}

// The transaction is added and announced before anything is checked, so even a refused payment
// reaches the observers twice: first purchasing, then failed.
void PaymentQueue::Impl::pay(const Payment& payment) {
  const PaymentTransaction transaction = add(payment, TransactionState::purchasing);
  notify({transaction});
  const std::string& identifier = transaction.transactionIdentifier;
  if (!store.paymentsAllowed()) {
    fail(identifier, {StoreError::paymentNotAllowed, "Payments are not allowed on this device"});
    return;
  }
  const auto product = StoreCatalogue::load().product(payment.productIdentifier);
  if (!product) {
    fail(identifier, {StoreError::paymentInvalid, "The product is not on sale"});
    return;
  }
  // An outcome is taken only for a payment that is allowed and whose product is on sale.
  const PaymentOutcome outcome = store.takeOutcome();
  if (outcome == PaymentOutcome::ask) return ask(identifier, *product);
  answer(identifier, outcome);
}

void PaymentQueue::Impl::answer(const std::string& identifier, PaymentOutcome outcome) {
  switch (outcome) {
    case PaymentOutcome::approve: purchase(identifier); break;
    // `ask` as an answer would mean asking again, so it ends the payment as a cancellation.
    case PaymentOutcome::ask:
    case PaymentOutcome::cancel: fail(identifier, {StoreError::paymentCancelled, "Payment cancelled"}); break;
    case PaymentOutcome::fail: fail(identifier, {StoreError::unknown, "The payment failed"}); break;
    case PaymentOutcome::deferThenApprove: defer(identifier, store.approvalDelay()); break;
  }
}

// The sheet waits for a person, so no activity is held meanwhile; their answer comes back to the
// store's thread once. Without a sheet nobody can buy: the payment is cancelled.
void PaymentQueue::Impl::ask(const std::string& identifier, const Product& product) {
  PaymentSheetHandler sheet = store.paymentSheet();
  if (!sheet) return answer(identifier, PaymentOutcome::cancel);
  // Shared, so that every copy of the callback sees the same flag.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  sheet(product, [weak = weak_from_this(), identifier, answered](PaymentOutcome outcome) {
    // exchange gives the former value: the first answer reads false and goes on, a second one
    // reads true and is dropped.
    if (answered->exchange(true)) return;
    // The weak pointer lets the queue go away while a sheet is still open; a later answer then
    // does nothing.
    if (std::shared_ptr<Impl> impl = weak.lock()) {
      impl->store.thread().async([raw = impl.get(), identifier, outcome] { raw->answer(identifier, outcome); });
    }
  });
}

// A purchase counts only once its receipt is written and the queue has recorded it; otherwise
// the payment fails (nothing is charged) instead of pretending success.
void PaymentQueue::Impl::purchase(const std::string& identifier) {
  const std::optional<StoreReceipt> receipt = receiptFor(identifier);
  if (!receipt) return;
  std::string error;
  if (!writeAppReceipt(*receipt, store.settingsFile(), &error)) {
    log(LogLevel::warning, "Store: purchase " + identifier + " failed: " + error);
    fail(identifier, {StoreError::unknown, "The receipt could not be written"});
    return;
  }
  bool saved = false;
  std::optional<PaymentTransaction> purchased =
      settle(identifier, TransactionState::purchased, {}, {}, saved);
  if (!purchased) return;
  if (!saved) {
    fail(identifier, {StoreError::unknown, "The store could not record the purchase"});
    return;
  }
  notify({*purchased});
}

// The receipt of an open transaction; nothing when the transaction is gone or already settled.
std::optional<StoreReceipt> PaymentQueue::Impl::receiptFor(const std::string& identifier) {
  std::lock_guard lock(mutex);
  auto it = find(identifier);
  if (it == transactions.end() || !isOpen(it->transaction.transactionState)) return std::nullopt;
  // The clock's seconds become whole milliseconds, rounded to the nearest: 12.3456 gives 12346.
  return StoreReceipt{it->transaction.payment.productIdentifier, identifier,
                      std::llround(clock().now() * 1000.0), receiptBundleIdentifier()};
}

// Works from any state, which purchase relies on when its record could not be saved. The observers
// are told of the failure whether or not the file was written.
void PaymentQueue::Impl::fail(const std::string& identifier, StoreError error) {
  bool saved = false;
  std::optional<PaymentTransaction> failed =
      settle(identifier, TransactionState::failed, std::move(error), {}, saved);
  if (failed) notify({*failed});
}

void PaymentQueue::Impl::defer(const std::string& identifier, Seconds delay) {
  bool saved = false;
  // The time of approval is stored as a moment, not as a delay: at 1000 with a delay of 30 it is
  // 1030. That lets load work out what remains after a relaunch.
  std::optional<PaymentTransaction> deferred =
      settle(identifier, TransactionState::deferred, {}, clock().now() + delay, saved);
  if (!deferred) return;
  scheduleApproval(identifier, delay);
  notify({*deferred});
}

// The approval waits on the main loop's timeline (so the virtual clock reaches it), then hops to
// the store's thread.
void PaymentQueue::Impl::scheduleApproval(const std::string& identifier, Seconds delay) {
  RunLoop::main().postAfter(delay, [weak = weak_from_this(), identifier] {
    // A waiting timer does not keep the queue's state alive; if it is gone, the approval is
    // dropped.
    if (std::shared_ptr<Impl> impl = weak.lock()) {
      impl->store.thread().async([raw = impl.get(), identifier] { raw->purchase(identifier); });
    }
  });
}

// A restored transaction has its final state from the start: add saves it at once, and no receipt
// is written for it.
void PaymentQueue::Impl::restore(const Payment& payment) {
  const PaymentTransaction restored = add(payment, TransactionState::restored);
  notify({restored});
}

void PaymentQueue::Impl::finish(const std::string& identifier) {
  std::vector<StoredTransaction> remaining;
  {
    std::lock_guard lock(mutex);
    auto it = find(identifier);
    if (it == transactions.end()) return;
    if (isOpen(it->transaction.transactionState)) {
      log(LogLevel::warning, "Store: transaction " + identifier + " is still in progress and cannot be finished");
      return;
    }
    transactions.erase(it);
    remaining = transactions;
  }
  save(remaining);
}

// Appends a transaction under a new identifier and gives back a copy. One that starts purchasing
// does not cause a write here; settle writes the file when its state changes.
PaymentTransaction PaymentQueue::Impl::add(const Payment& payment, TransactionState state) {
  StoredTransaction stored{
      PaymentTransaction{createUUIDString(), payment, state, std::nullopt, clock().now()}, {}};
  std::vector<StoredTransaction> all;
  {
    std::lock_guard lock(mutex);
    transactions.push_back(stored);
    all = transactions;
  }
  if (state != TransactionState::purchasing) save(all);
  return stored.transaction;
}

std::vector<StoredTransaction>::iterator PaymentQueue::Impl::find(const std::string& identifier) {
  return std::find_if(transactions.begin(), transactions.end(), [&](const StoredTransaction& s) {
    return s.transaction.transactionIdentifier == identifier;
  });
}

// Does not check the present state; callers that need an open transaction check first. `error` and
// `approveAt` are replaced even when empty, so a purchase after a deferral clears the approval
// time and load will not schedule it again.
std::optional<PaymentTransaction> PaymentQueue::Impl::settle(const std::string& identifier,
                                                             TransactionState state,
                                                             std::optional<StoreError> error,
                                                             std::optional<Seconds> approveAt, bool& saved) {
  PaymentTransaction changed;
  std::vector<StoredTransaction> all;
  {
    std::lock_guard lock(mutex);
    auto it = find(identifier);
    if (it == transactions.end()) return std::nullopt;
    it->transaction.transactionState = state;
    it->transaction.error = std::move(error);
    it->transaction.transactionDate = clock().now();
    it->approveAt = approveAt;
    changed = it->transaction;
    all = transactions;
  }
  saved = save(all);
  return changed;
}

bool PaymentQueue::Impl::save(const std::vector<StoredTransaction>& all) {
  if (TransactionFile::write(all)) return true;
  log(LogLevel::error, "Store: cannot write " + TransactionFile::path().string() +
      "; the queue's last change is in memory only");
  return false;
}

// Dead entries are dropped and the live observers locked first; the calls follow without the
// mutex, which is not recursive. An observer may therefore add or remove observers, or read the
// queue, from inside the call. One removed meanwhile by another still receives this change.
void PaymentQueue::Impl::notify(const std::vector<PaymentTransaction>& changed) {
  std::vector<std::shared_ptr<TransactionObserver>> targets;
  {
    std::lock_guard lock(mutex);
    std::erase_if(observers, [](const ObserverEntry& e) { return e.observer.expired(); });
    for (const ObserverEntry& entry : observers) {
      if (std::shared_ptr<TransactionObserver> observer = entry.observer.lock())
        targets.push_back(std::move(observer));
    }
  }
  for (const std::shared_ptr<TransactionObserver>& observer : targets)
    observer->updatedTransactions(queue, changed);
}

}  // namespace platform
