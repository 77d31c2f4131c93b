/*
 * Answers a request for products from the store's catalogue, one time at most. start reads the
 * simulated outcome on the caller's thread and posts answer to the store's thread, where the
 * delegate gets either a failure or the response followed by the finish call. The mutex guards the
 * delegate and the two flags, and is not held during delegate calls.
 */
#include "platform/store/ProductsRequest.h"

#include <utility>

#include "platform/store/StoreCatalogue.h"
#include "platform/store/StoreSimulation.h"
#include "platform/store/StoreThread.h"

namespace platform {

namespace {

// Loads the catalogue anew for each answer. The set is sorted and free of duplicates, so asking
// for "b", "x" and "a" with only "a" and "b" on sale gives the products "a", "b" and the invalid
// "x".
ProductsResponse lookUp(const std::set<std::string>& identifiers) {
  const StoreCatalogue catalogue = StoreCatalogue::load();
  ProductsResponse response;
  for (const std::string& identifier : identifiers) {
    if (std::optional<Product> product = catalogue.product(identifier)) {
      response.products.push_back(std::move(*product));
    } else {
      response.invalidProductIdentifiers.push_back(identifier);
    }
  }
  return response;
}

}  // namespace

std::shared_ptr<ProductsRequest> ProductsRequest::create(std::set<std::string> productIdentifiers) {
  // make_shared cannot reach the private constructor, hence the plain new.
  return std::shared_ptr<ProductsRequest>(new ProductsRequest(std::move(productIdentifiers)));
}

ProductsRequest::ProductsRequest(std::set<std::string> productIdentifiers)
    : identifiers_(std::move(productIdentifiers)) {}

void ProductsRequest::setDelegate(const std::weak_ptr<ProductsRequestDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

void ProductsRequest::start() {
  {
    std::lock_guard lock(mutex_);
    if (std::exchange(started_, true)) return;
  }
  StoreSimulation& store = StoreSimulation::shared();
  const ProductsRequestOutcome outcome = store.productsRequestOutcome();
  // A request that never answers holds no activity: waiting for it would never end.
  if (outcome == ProductsRequestOutcome::neverAnswer) return;
  // The captured `self` keeps the request alive until the answer has been given.
  store.thread().async(
      [self = shared_from_this(), outcome] { self->answer(outcome == ProductsRequestOutcome::fail); });
}

void ProductsRequest::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
}

// On the store's thread. The delegate is held for the whole answer, so that it may release
// itself (or this request) from inside a call.
void ProductsRequest::answer(bool fails) {
  std::shared_ptr<ProductsRequestDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    // Checked once, before the delegate calls: a cancel made inside didReceiveResponse does not
    // hold back requestDidFinish.
    if (cancelled_) return;
    delegate = delegate_.lock();
  }
  if (!delegate) return;
  if (fails) {
    delegate->didFailWithError(*this, StoreError{StoreError::unknown, "Cannot connect to the store"});
    return;
  }
  delegate->didReceiveResponse(*this, lookUp(identifiers_));
  delegate->requestDidFinish(*this);
}

}  // namespace platform
