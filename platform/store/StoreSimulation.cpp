#include "platform/store/StoreSimulation.h"

#include <cmath>
#include <utility>

#include <openssl/crypto.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/StoreReceipt.h"
#include "platform/store/StoreThread.h"

namespace platform {

StoreSimulation& StoreSimulation::shared() {
  // The main loop is created first, so that a reset destroys it after the store's thread has
  // stopped, and so that the main thread is the caller's.
  RunLoop::main();
  // OpenSSL is set up before the store too (with an option: a call without any does nothing):
  // the store's thread signs receipts, and OpenSSL's clean-up at exit must come after that
  // thread has stopped and freed its OpenSSL state, or the state leaks.
  static const bool crypto = OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr) == 1;
  (void)crypto;
  return processSingleton<StoreSimulation>();
}

StoreSimulation::StoreSimulation()
    : settingsFile_(StoreReceipt::defaultSettingsFile()),
      thread_(std::make_unique<StoreThread>()),
      queue_(new PaymentQueue(*this)) {}

// The thread stops first: its jobs use the queue.
StoreSimulation::~StoreSimulation() { thread_->stop(); }

void StoreSimulation::setPolicy(PaymentOutcome outcome) {
  std::lock_guard lock(mutex_);
  policy_ = outcome;
}

void StoreSimulation::enqueueOutcome(PaymentOutcome outcome) {
  std::lock_guard lock(mutex_);
  nextOutcomes_.push_back(outcome);
}

void StoreSimulation::setPaymentsAllowed(bool allowed) {
  std::lock_guard lock(mutex_);
  paymentsAllowed_ = allowed;
}

void StoreSimulation::setProductsRequestOutcome(ProductsRequestOutcome outcome) {
  std::lock_guard lock(mutex_);
  requestOutcome_ = outcome;
}

void StoreSimulation::setApprovalDelay(Seconds delay) {
  std::lock_guard lock(mutex_);
  // NaN, infinite and negative delays become 0: -5 gives 0, 2.5 stays 2.5.
  approvalDelay_ = std::isfinite(delay) && delay > 0 ? delay : 0;
}

void StoreSimulation::setSettingsFile(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  settingsFile_ = file;
}

void StoreSimulation::restorePurchase(const std::string& productIdentifier) {
  queue_->restore(Payment{productIdentifier});
}

PaymentQueue& StoreSimulation::paymentQueue() { return *queue_; }

bool StoreSimulation::paymentsAllowed() const {
  std::lock_guard lock(mutex_);
  return paymentsAllowed_;
}

void StoreSimulation::setPaymentSheet(PaymentSheetHandler sheet) {
  std::lock_guard lock(mutex_);
  sheet_ = std::move(sheet);
}

// Returns a copy, so the sheet can be called without mutex_ held and may itself use the setters
// without a deadlock.
PaymentSheetHandler StoreSimulation::paymentSheet() const {
  std::lock_guard lock(mutex_);
  return sheet_;
}

// Each call uses up one queued outcome, oldest first. With policy approve and cancel, fail queued,
// three calls give cancel, fail, approve.
PaymentOutcome StoreSimulation::takeOutcome() {
  std::lock_guard lock(mutex_);
  if (nextOutcomes_.empty()) return policy_;
  PaymentOutcome next = nextOutcomes_.front();
  nextOutcomes_.pop_front();
  return next;
}

ProductsRequestOutcome StoreSimulation::productsRequestOutcome() const {
  std::lock_guard lock(mutex_);
  return requestOutcome_;
}

Seconds StoreSimulation::approvalDelay() const {
  std::lock_guard lock(mutex_);
  return approvalDelay_;
}

std::filesystem::path StoreSimulation::settingsFile() const {
  std::lock_guard lock(mutex_);
  return settingsFile_;
}

}  // namespace platform
