#include "sdk/pay/VQIAPManager.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Base64.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/store/AppReceipt.h"
#include "platform/store/Payment.h"
#include "sdk/core/ShareVale.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/net/RequestFields.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/protocol/WireKeys.h"

namespace keltar {

using platform::PaymentTransaction;
using platform::TransactionState;

namespace {

std::optional<platform::Value> orderValueOf(const VQIAPManager::Text& text) {
  if (!text) return std::nullopt;
  return platform::Value(*text);
}

}  // namespace

VQIAPManager& VQIAPManager::shareIAPManager() {
  // The store is set up before this manager's own slot, so that at exit, where statics end in
  // the reverse order, it outlives the manager that observes it.
  platform::PaymentQueue::defaultQueue();
  std::shared_ptr<VQIAPManager> manager = platform::processSharedInstance<VQIAPManager>();
  std::call_once(manager->observing_, [&] { manager->queue_.addTransactionObserver(manager); });
  return *manager;
}

// The store is reached here, before this singleton is registered, so that a reset ends this
// manager before the store it observes.
VQIAPManager::VQIAPManager() : queue_(platform::PaymentQueue::defaultQueue()) {}

VQIAPManager::~VQIAPManager() { queue_.removeTransactionObserver(this); }

VQIAPManager::Text VQIAPManager::orderId() const {
  std::lock_guard lock(mutex_);
  return orderId_;
}

void VQIAPManager::setOrderId(const Text& orderId) {
  std::lock_guard lock(mutex_);
  orderId_ = orderId;
}

void VQIAPManager::startPurchaseWithID(const Text& productId, CompletionHandle completeHandle) {
  if (!productId) return;
  {
    std::lock_guard lock(mutex_);
    _iAPCompletionHandle = std::move(completeHandle);
  }
  if (!platform::PaymentQueue::canMakePayments()) {
    handleActionWithType(PurchaseResult::paymentsNotAllowed);
    return;
  }
  std::shared_ptr<platform::ProductsRequest> request = platform::ProductsRequest::create({*productId});
  request->setDelegate(weak_from_this());
  {
    std::lock_guard lock(mutex_);
    _currentPurchasedID = productId;
    request_ = request;
    requestAnswered_ = false;
    paymentQueued_ = false;
    runningTransaction_.reset();
  }
  watchRequest(request);
  request->start();
}

// A request that never answers would keep the purchase running for ever, and the caller would
// refuse every later purchase. Its late answer is ignored once it has timed out.
void VQIAPManager::watchRequest(const std::shared_ptr<platform::ProductsRequest>& request) {
  std::weak_ptr<VQIAPManager> weak = weak_from_this();
  std::weak_ptr<platform::ProductsRequest> watched = request;
  const platform::TimerId timer = platform::RunLoop::main().postAfter(productsRequestTimeout, [weak, watched] {
    std::shared_ptr<VQIAPManager> self = weak.lock();
    std::shared_ptr<platform::ProductsRequest> timedOut = watched.lock();
    if (!self || !timedOut || !self->endRequest(*timedOut)) return;
    timedOut->cancel();
    self->handleActionWithType(PurchaseResult::failed);
  });
  std::lock_guard lock(mutex_);
  if (request_ == request) requestTimer_ = timer;
}

void VQIAPManager::handleActionWithType(PurchaseResult type) {
  CompletionHandle handle;
  {
    std::lock_guard lock(mutex_);
    handle = _iAPCompletionHandle;
  }
  if (handle) handle(type, messageOf(type));
}

bool VQIAPManager::endRequest(const platform::ProductsRequest& request) {
  platform::TimerId timer = 0;
  bool unanswered = false;
  {
    std::lock_guard lock(mutex_);
    if (request_.get() != &request) return false;
    request_.reset();
    timer = std::exchange(requestTimer_, 0);
    unanswered = !std::exchange(requestAnswered_, false);
  }
  platform::RunLoop::main().cancel(timer);
  return unanswered;
}

void VQIAPManager::didReceiveResponse(platform::ProductsRequest& request,
                                      const platform::ProductsResponse& response) {
  std::optional<platform::Product> product;
  {
    std::lock_guard lock(mutex_);
    if (request_.get() != &request) return;
    requestAnswered_ = true;
    auto match = std::find_if(response.products.begin(), response.products.end(),
                              [&](const platform::Product& p) { return p.productIdentifier == _currentPurchasedID; });
    if (match != response.products.end()) {
      product = *match;
      _iapMoney = match->price;
    }
  }
  // A list without the product asked for is as good as an empty one.
  if (!product) {
    handleActionWithType(PurchaseResult::unknownProduct);
    return;
  }
  platform::log("_iapMoney = " + product->price);
  {
    std::lock_guard lock(mutex_);
    paymentQueued_ = true;
  }
  queue_.addPayment(platform::Payment::paymentWithProduct(*product));
}

// A product request that fails, or ends without a product list, ends the purchase: otherwise it
// would run for ever and the caller would refuse every later purchase.
void VQIAPManager::didFailWithError(platform::ProductsRequest& request, const platform::StoreError&) {
  if (endRequest(request)) handleActionWithType(PurchaseResult::failed);
}

void VQIAPManager::requestDidFinish(platform::ProductsRequest& request) {
  if (endRequest(request)) handleActionWithType(PurchaseResult::failed);
}

void VQIAPManager::updatedTransactions(platform::PaymentQueue& queue,
                                       const std::vector<PaymentTransaction>& transactions) {
  for (const PaymentTransaction& transaction : transactions) {
    const bool running = isRunningTransaction(transaction);
    switch (transaction.transactionState) {
      case TransactionState::purchased: purchasedTransaction(queue, transaction, running); break;
      case TransactionState::failed:
        if (running) failedTransaction(queue, transaction);
        else queue.finishTransaction(transaction);
        break;
      case TransactionState::restored: queue.finishTransaction(transaction); break;
      case TransactionState::purchasing:
      case TransactionState::deferred: break;
    }
  }
}

// The running purchase's transaction is verified under the running order and reports to its
// handler; one that an earlier run left unfinished is verified under the order it was paid for,
// silently. One without a known order is left with the store.
void VQIAPManager::purchasedTransaction(platform::PaymentQueue& queue, const PaymentTransaction& transaction,
                                        bool running) {
  std::optional<IapOrder> order;
  if (running) {
    std::lock_guard lock(mutex_);
    order = IapOrder{orderId_, _iapMoney};
  } else {
    order = IapTransactionOrders::find(transaction.transactionIdentifier);
  }
  if (!order) {
    platform::log(platform::LogLevel::warning, "A purchase without a known order is left with the store: " + transaction.transactionIdentifier);
    return;
  }
  // The receipt is this transaction's only now: the next purchase replaces it. The order kept with
  // the transaction when it began is durable before the payment is acted on, so that a run killed
  // from here on leaves the next launch the order to verify it under.
  std::optional<std::string> receipt = platform::readFile(platform::appStoreReceiptPath().string());
  platform::afterQueuedWrites(
      [self = shared_from_this(), &queue, transaction, order = *order, receipt = std::move(receipt), running] {
        self->verifyPurchaseWithPaymentTransaction(queue, transaction, order, receipt, running);
      });
}

// The first transaction of the running product after its payment was queued is the payment's;
// it arrives purchasing before it settles. Its order is kept with it from then on.
bool VQIAPManager::isRunningTransaction(const PaymentTransaction& transaction) {
  std::optional<IapOrder> bound;
  bool running = false;
  {
    std::lock_guard lock(mutex_);
    if (!runningTransaction_ && paymentQueued_ && transaction.transactionState == TransactionState::purchasing &&
        transaction.payment.productIdentifier == _currentPurchasedID) {
      runningTransaction_ = transaction.transactionIdentifier;
      bound = IapOrder{orderId_, _iapMoney};
    }
    running = runningTransaction_ == transaction.transactionIdentifier;
  }
  if (bound) {
    std::vector<std::string> unfinished;
    for (const PaymentTransaction& queued : queue_.transactions()) unfinished.push_back(queued.transactionIdentifier);
    IapTransactionOrders::bind(transaction.transactionIdentifier, *bound, unfinished);
  }
  return running;
}

void VQIAPManager::setStepHookForTesting(StepHook hook) {
  std::lock_guard lock(mutex_);
  stepHook_ = std::move(hook);
}

void VQIAPManager::reached(VerificationStep step) {
  StepHook hook;
  {
    std::lock_guard lock(mutex_);
    hook = stepHook_;
  }
  if (hook) hook(step);
}

void VQIAPManager::failedTransaction(platform::PaymentQueue& queue, const PaymentTransaction& transaction) {
  const bool cancelled = transaction.error && transaction.error->code == platform::StoreError::paymentCancelled;
  handleActionWithType(cancelled ? PurchaseResult::cancelled : PurchaseResult::failed);
  queue.finishTransaction(transaction);
}

// Files the receipt as a pending order, durably, before it is posted and the transaction is
// finished, so that a verification that never gets an answer is retried at the next launch.
void VQIAPManager::verifyPurchaseWithPaymentTransaction(platform::PaymentQueue& queue,
                                                        const PaymentTransaction& transaction,
                                                        const IapOrder& order,
                                                        const std::optional<std::string>& receipt, bool report) {
  reached(VerificationStep::transactionPaid);
  if (!receipt) {
    if (report) handleActionWithType(PurchaseResult::verificationFailed);
    return;
  }
  ShareVale::sharedInstance().saveUserIapOrderId(order.orderId, receipt, order.money);
  // The receipt goes out, and the store forgets the transaction, only once the record is durable.
  platform::afterQueuedWrites([self = shared_from_this(), &queue, transaction, order, receipt = *receipt, report] {
    self->reached(VerificationStep::receiptFiled);
    self->postReceipt(order, receipt, report);
    self->reached(VerificationStep::verificationPosted);
    queue.finishTransaction(transaction);
  });
}

// The answer removes the pending order that was posted with this receipt, whatever order is
// running by the time it arrives.
void VQIAPManager::postReceipt(const IapOrder& order, const std::string& receipt, bool report) {
  using K = wire::PayResultRequest;
  platform::Value params = platform::Value::object();
  setObjectForField(params, orderValueOf(order.orderId), K::orderId);
  params[std::string(K::receipt)] = platform::Base64::encode(receipt, platform::Base64::Lines::unbroken);
  setObjectForField(params, orderValueOf(order.money), K::money);
  std::weak_ptr<VQIAPManager> weak = weak_from_this();
  HBXNetSignTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::payResult), params,
      [weak, orderId = order.orderId, report](std::optional<platform::Value> reply) {
        std::shared_ptr<VQIAPManager> self = weak.lock();
        if (!self) return;
        self->reached(VerificationStep::answerArrived);
        const bool accepted =
            reply && serverStatus(platform::member(*reply, wire::PayReply::status)) == ServerStatus::success;
        if (accepted) ShareVale::sharedInstance().delIapOrderId(orderId);
        if (!report) return;
        self->handleActionWithType(accepted ? PurchaseResult::succeeded : PurchaseResult::verificationFailed);
      },
      [weak, report](const platform::HttpError&) {
        std::shared_ptr<VQIAPManager> self = weak.lock();
        if (self && report) self->handleActionWithType(PurchaseResult::verificationFailed);
      });
}

}  // namespace keltar
