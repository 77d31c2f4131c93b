// The store transaction manager with the simulated store and the operator emulator: every
// outcome reaches the running purchase's handler once, and a paid receipt stays filed as a
// pending order until the server has accepted it.
#include "sdk/pay/VQIAPManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/store/AppReceipt.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/StoreSimulation.h"
#include "sdk/core/ShareVale.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar::testing {
namespace vq_iap_manager_test {

using platform::PaymentOutcome;
using platform::StoreSimulation;
using platform::Value;

constexpr const char* kProduct = "com.qmrt.hvbnd.3";  // 6 at the store and at the emulator

using Result = std::pair<int, std::string>;

// The handler's calls; they come from the store's thread and the main loop.
class Results {
 public:
  VQIAPManager::CompletionHandle handler() {
    return [this](PurchaseResult code, const std::string& message) {
      std::lock_guard lock(mutex_);
      results_.emplace_back(static_cast<int>(code), message);
    };
  }
  std::vector<Result> all() const {
    std::lock_guard lock(mutex_);
    return results_;
  }
  bool any() const { return !all().empty(); }

 private:
  mutable std::mutex mutex_;
  std::vector<Result> results_;
};

class VQIAPManagerTest : public EmulatorFixture {
 protected:
  void SetUp() override {
    // This is the only product on sale, so any other identifier, such as com.qmrt.none, is unknown
    // to the store.
    const Value catalogue = Value::array({{{"identifier", kProduct}, {"price", "6"}, {"title", "6元宝"}}});
    ASSERT_TRUE(platform::writeFileAtomically((env.bundleDir() / "StoreCatalogue.plist").string(),
                                              platform::writePropertyList(catalogue, platform::PlistFormat::xml).value_or("")));
    ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  }

  // An order of the adult for 6 through the emulator's order endpoint.
  void createOrder(const std::string& orderId) {
    // The id under "x" is the one the purchase must later be verified under; orderState finds the
    // order by it again.
    const Value params = {{"z", "iap"},     {"b", 6},         {"c", kAdult},        {"d", "test001"},
                          {"e", "888"},     {"f", kGameId},   {"os", "ios"},        {"x", orderId},
                          {"h", "DEVICE"},  {"j", kAppId},    {"k", kChannel},      {"l", "6元宝"},
                          {"y", ""},        {"n", "attach-1"}};
    // A "z" of 1 in the reply means the order was made. A failed ASSERT leaves only this helper,
    // so the calling test carries on with the failure recorded.
    ASSERT_EQ(platform::intValue(platform::member(post("Appstore/index", params), "z")), 1);
  }

  // Posts through the SDK's own signing tool and waits for the answer. An HTTP error and a reply
  // without a value both come back as an empty object, so callers see them as a missing "z".
  Value post(const std::string& path, const Value& params) {
    std::optional<Value> reply;
    bool done = false;
    HBXNetSignTool::sharedTool().PostWithURLString(
        path, params,
        [&](std::optional<Value> r) {
          reply = std::move(r);
          done = true;
        },
        [&](const platform::HttpError&) { done = true; });
    EXPECT_TRUE(waitFor([&] { return done; }));
    return reply.value_or(Value::object());
  }

  // Buys the product for `orderId` and gives every result once the store and the network are idle.
  std::vector<Result> buy(const std::string& orderId, const std::string& product = kProduct) {
    // The order id is not an argument of the purchase. It is set on the shared manager first, and
    // the paid receipt is then filed and verified under it.
    VQIAPManager& manager = VQIAPManager::shareIAPManager();
    manager.setOrderId(orderId);
    manager.startPurchaseWithID(product, results.handler());
    EXPECT_TRUE(waitFor([&] { return results.any(); }));
    // The wait ends at the first result. Running on until idle gives a wrong second result time to
    // arrive, and the tests compare the whole list, so a duplicate fails them.
    platform::RunLoop::main().runUntilIdle();
    return results.all();
  }

  // Ids in the order of the stored list, newest first. A record without an id shows up as "?"
  // instead of vanishing, so it still breaks a comparison.
  static std::vector<std::string> pendingOrders() {
    std::vector<std::string> ids;
    for (const Value& record : ShareVale::sharedInstance().getIapOrderList().value_or(Value::array())) {
      ids.push_back(platform::textValue(platform::member(record, "iapOrderId")).value_or("?"));
    }
    return ids;
  }

  // A transaction stays in the queue until it is finished, so an empty queue means the store has
  // nothing left to deliver again.
  static bool storeQueueIsEmpty() { return platform::PaymentQueue::defaultQueue().transactions().empty(); }

  std::string orderState(const std::string& orderId) {
    // The reply is held in a local because the loop below runs over a reference into it.
    const Value orders = admin("GET", "orders");
    for (const Value& row : orders["rows"]) {
      if (row["order_id"] == orderId) return platform::textValue(row["state"]).value_or("");
    }
    // Kept apart from the empty text, which stands for an order that exists but has no readable
    // state.
    return "missing";
  }

  Results results;
};

TEST_F(VQIAPManagerTest, AnApprovedPurchaseIsVerifiedByTheServer) {
  // The server accepts a receipt only for an order it knows, so the order is made before the
  // purchase.
  createOrder("order-1");
  EXPECT_EQ(buy("order-1"), (std::vector<Result>{{1, "购买成功"}}));
  EXPECT_EQ(orderState("order-1"), "credited");
  EXPECT_TRUE(pendingOrders().empty());
  EXPECT_TRUE(storeQueueIsEmpty());
  EXPECT_TRUE(env.log().contains("_iapMoney = 6"));
}

TEST_F(VQIAPManagerTest, StoreOutcomesEndThePurchaseOnce) {
  // The order of the cases matters: "not allowed" switches payments off, and the case after it
  // switches them on again before it asks for an unknown product.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string product;
    Result result;
  } cases[] = {
      {"cancelled", [] { StoreSimulation::shared().enqueueOutcome(PaymentOutcome::cancel); }, kProduct, {-2, "用户取消购买"}},
      {"failed", [] { StoreSimulation::shared().enqueueOutcome(PaymentOutcome::fail); }, kProduct, {-1, "购买失败"}},
      {"not allowed", [] { StoreSimulation::shared().setPaymentsAllowed(false); }, kProduct, {-4, "不允许程序内付费"}},
      {"unknown product", [] { StoreSimulation::shared().setPaymentsAllowed(true); }, "com.qmrt.none", {-5, "没有该商品id"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new list for each case, so a result of an earlier case cannot pass for this one's.
    Results fresh;
    c.arrange();
    // This order is never made at the emulator. It does not need to be, since all four cases end
    // before there is a receipt to verify.
    VQIAPManager::shareIAPManager().setOrderId(std::string("order-x"));
    VQIAPManager::shareIAPManager().startPurchaseWithID(c.product, fresh.handler());
    ASSERT_TRUE(waitFor([&] { return fresh.any(); }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fresh.all(), (std::vector<Result>{c.result}));
    EXPECT_TRUE(storeQueueIsEmpty()) << "a failed transaction is finished";
    EXPECT_TRUE(pendingOrders().empty());
  }
}

TEST_F(VQIAPManagerTest, AFailedProductRequestEndsThePurchaseAndTheNextOneRuns) {
  // The setting stays in force until it is changed, hence the switch back to answer before the
  // second purchase.
  StoreSimulation::shared().setProductsRequestOutcome(platform::ProductsRequestOutcome::fail);
  EXPECT_EQ(buy("order-1"), (std::vector<Result>{{-1, "购买失败"}}));

  StoreSimulation::shared().setProductsRequestOutcome(platform::ProductsRequestOutcome::answer);
  createOrder("order-2");
  // The second purchase gets its own list, which leaves the first one free to show that its
  // handler is not called again.
  Results next;
  VQIAPManager::shareIAPManager().setOrderId(std::string("order-2"));
  VQIAPManager::shareIAPManager().startPurchaseWithID(std::string(kProduct), next.handler());
  ASSERT_TRUE(waitFor([&] { return next.any(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(next.all(), (std::vector<Result>{{1, "购买成功"}}));
  EXPECT_EQ(results.all().size(), 1u) << "the first purchase's handler hears nothing more";
}

TEST_F(VQIAPManagerTest, ARefusedReceiptStaysFiledAsAPendingOrder) {
  // The store approves the payment, but no order with this id was made, so the server turns the
  // receipt down and the result is -3 although the player has paid.
  EXPECT_EQ(buy("no-such-order"), (std::vector<Result>{{-3, "订单校验失败"}}));
  EXPECT_TRUE(storeQueueIsEmpty()) << "the transaction is finished before the answer";
  const std::optional<Value> pending = ShareVale::sharedInstance().getIapOrderList();
  ASSERT_TRUE(pending && pending->size() == 1u);
  const Value& record = (*pending)[0];
  EXPECT_EQ(record["iapOrderId"], "no-such-order");
  // The catalogue price is filed as text, and the later verification sends it along with the
  // receipt.
  EXPECT_EQ(record["iapMoney"], "6");
  const std::optional<std::string> receipt = platform::readFile(platform::appStoreReceiptPath().string());
  ASSERT_TRUE(receipt && record["iapData"].is_binary());
  const auto& bytes = record["iapData"].get_binary();
  // The filed data is the receipt file byte for byte, in binary. Base64 is applied only when it is
  // posted.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), *receipt);
}

TEST_F(VQIAPManagerTest, AnUnansweredVerificationKeepsTheReceiptForTheNextLaunch) {
  createOrder("order-1");
  // The order is made at the emulator before the address changes, so the verification is the
  // request that goes unanswered.
  FaultServer silent(Fault::noBody);
  SDKSettings::shared().setApiBaseURL(silent.apiBaseURL());
  EXPECT_EQ(buy("order-1"), (std::vector<Result>{{-3, "订单校验失败"}}));
  EXPECT_EQ(silent.lastPath(), "/sdkapicoupon/Appstore/result");
  EXPECT_EQ(pendingOrders(), (std::vector<std::string>{"order-1"}));
  EXPECT_TRUE(storeQueueIsEmpty());

  // What was filed is the receipt the server accepts later.
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  const Value record = (*ShareVale::sharedInstance().getIapOrderList())[0];
  const auto& bytes = record["iapData"].get_binary();
  const Value retry = {{"orderid", "order-1"},
                       {"apple_receipt", platform::Base64::encode(std::string(bytes.begin(), bytes.end()), platform::Base64::Lines::unbroken)},
                       {"iapMoney", record["iapMoney"]}};
  EXPECT_EQ(platform::intValue(platform::member(post("Appstore/result", retry), "z")), 1);
  EXPECT_EQ(orderState("order-1"), "credited");
}

TEST_F(VQIAPManagerTest, TheAnswerRemovesThePendingOrderOfItsOwnReceipt) {
  ShareVale::sharedInstance().saveUserIapOrderId(std::string("order-B"), std::string("older receipt"),
                                                 std::string("30"));
  FaultServer holding(Fault::hold);
  holding.setReleasedReply(DecodeGzipBase64::encodeReply({{"z", 1}, {"b", "支付成功"}},
                                                         SDKSettings::shared().values()->bodyKeyTable)
                               .value_or(""));
  SDKSettings::shared().setApiBaseURL(holding.apiBaseURL());
  VQIAPManager& manager = VQIAPManager::shareIAPManager();
  bool posted = false;
  manager.setStepHookForTesting([&](VQIAPManager::VerificationStep step) {
    if (step == VQIAPManager::VerificationStep::verificationPosted) posted = true;
  });
  manager.setOrderId(std::string("order-A"));
  manager.startPurchaseWithID(std::string(kProduct), results.handler());

  ASSERT_TRUE(waitFor([&] { return posted; }));
  manager.setStepHookForTesting(nullptr);
  ASSERT_TRUE(holding.waitForRequests(1));  // the receipt of order-A is posted and filed
  EXPECT_EQ(pendingOrders(), (std::vector<std::string>{"order-A", "order-B"}));
  manager.setOrderId(std::string("order-B"));  // the next purchase begins before the answer
  holding.release();
  ASSERT_TRUE(waitFor([&] { return results.any(); }));
  EXPECT_EQ(results.all(), (std::vector<Result>{{1, "购买成功"}}));
  EXPECT_EQ(pendingOrders(), (std::vector<std::string>{"order-B"}));
}

TEST_F(VQIAPManagerTest, ARestoredTransactionIsFinishedWithoutAResult) {
  // A cancelled purchase comes first, so the manager has already run a purchase and its handler
  // has had its one result. The restored transaction must not call that handler again.
  StoreSimulation::shared().enqueueOutcome(PaymentOutcome::cancel);
  ASSERT_EQ(buy("order-1"), (std::vector<Result>{{-2, "用户取消购买"}}));
  StoreSimulation::shared().restorePurchase(kProduct);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(storeQueueIsEmpty());
  EXPECT_EQ(results.all().size(), 1u);
  EXPECT_TRUE(pendingOrders().empty());
}

}  // namespace vq_iap_manager_test
}  // namespace keltar::testing
