#pragma once
// A request for the store's products: started with a delegate, it answers on the store's thread
// with didReceiveResponse and then requestDidFinish, or with didFailWithError alone. While it is
// started and has not answered it keeps itself alive.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/store/Product.h"
#include "platform/store/StoreError.h"

namespace platform {

class ProductsRequest;

struct ProductsResponse {
  std::vector<Product> products;                       // in identifier order
  std::vector<std::string> invalidProductIdentifiers;  // asked for, not on sale; in identifier order
};

class ProductsRequestDelegate {
 public:
  virtual ~ProductsRequestDelegate() = default;
  virtual void didReceiveResponse(ProductsRequest& request, const ProductsResponse& response) = 0;
  virtual void didFailWithError(ProductsRequest& request, const StoreError& error) = 0;
  virtual void requestDidFinish(ProductsRequest& request) = 0;
};

class ProductsRequest : public std::enable_shared_from_this<ProductsRequest> {
 public:
  static std::shared_ptr<ProductsRequest> create(std::set<std::string> productIdentifiers);

  const std::set<std::string>& productIdentifiers() const { return identifiers_; }
  // Held weakly: a delegate gone by the time of the answer receives nothing.
  void setDelegate(const std::weak_ptr<ProductsRequestDelegate>& delegate);
  // Asks the store; only the first call counts.
  void start();
  // The delegate receives nothing more, unless the answer is already under way on the store's
  // thread.
  void cancel();

 private:
  explicit ProductsRequest(std::set<std::string> productIdentifiers);
  void answer(bool fails);

  const std::set<std::string> identifiers_;
  mutable std::mutex mutex_;
  std::weak_ptr<ProductsRequestDelegate> delegate_;  // guarded by mutex_
  bool started_ = false;                             // guarded by mutex_
  bool cancelled_ = false;                           // guarded by mutex_
};

}  // namespace platform
