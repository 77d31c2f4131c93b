// Purchases from the game's request to its result, against the simulated store and the
// operator emulator, and the launch-time retry of an unanswered verification.
#include "sdk/pay/VQPayUntil.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Base64.h"
#include "platform/store/AppReceipt.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/StoreSimulation.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SystemToast.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/pay/PayFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar::testing {
namespace {

using platform::PaymentOutcome;
using platform::StoreSimulation;
using platform::Value;

// The list grows through a test, so a loop of cases compares its size before and after a case, or
// looks at the last entry.
std::vector<std::string> toasts() { return platform::SystemToast::shared().shown(); }

// Decodes with the key table the SDK itself takes from the settings, so the settings must have
// loaded: values() is dereferenced here. A body that cannot be decoded becomes an empty object,
// which then shows up as a failed comparison in the calling test.
Value decodedRequest(const FaultServer& server) {
  return DecodeGzipBase64::decodeRequest(server.lastBody(), SDKSettings::shared().values()->bodyKeyTable)
      .value_or(Value::object());
}

// Removes the app's receipt as soon as the store has written it, before the SDK reads it.
class ReceiptThief : public platform::TransactionObserver {
 public:
  // Acts on the purchased state alone, because a transaction that is still waiting, cancelled or
  // failed has no payment to prove. std::filesystem::remove returns false for a missing file, so
  // two purchased transactions in one batch are no problem.
  void updatedTransactions(platform::PaymentQueue&, const std::vector<platform::PaymentTransaction>& changed) override {
    for (const auto& transaction : changed) {
      if (transaction.transactionState == platform::TransactionState::purchased) {
        std::filesystem::remove(platform::appStoreReceiptPath());
      }
    }
  }
};

class VQPayUntilTest : public PayFixture {};

TEST_F(VQPayUntilTest, AnApprovedPurchaseIsCreditedAndEndsWithSuccess) {
  startPurchase(Value("6.00"), std::string(kProduct), results.completion());
  // Checked before the run loop turns: the busy flag and the HUD must be set by the time the call
  // returns, or a second tap could start another purchase.
  EXPECT_TRUE(VQPayUntil::sharedInstance().isPaying());
  EXPECT_NE(platform::ProgressHUD::HUDForView(window), nullptr) << "the HUD covers the window";
  ASSERT_TRUE(waitFor([&] { return results.any(); }));
  // Runs what is still queued after the first result, so that a result reported twice would show
  // in the one-element comparison below.
  platform::RunLoop::main().runUntilIdle();

  EXPECT_EQ(results.all(), (std::vector<Value>{payResult("1", "购买成功")}));
  EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
  EXPECT_EQ(platform::ProgressHUD::HUDForView(window), nullptr);
  const std::vector<Value> all = orders();
  ASSERT_EQ(all.size(), 1u);
  const Value& order = all[0];
  EXPECT_EQ(order["state"], "credited");
  // The request gave the money as the text "6.00", and the order keeps it as written instead of
  // turning it into 6.
  EXPECT_EQ(order["money"], "6.00");
  EXPECT_EQ(order["role_id"], "test001");
  EXPECT_EQ(order["server_id"], "888");
  EXPECT_EQ(order["product_name"], "6元宝");
  EXPECT_EQ(order["attach"], "attach-1");
  EXPECT_EQ(creditsOf(platform::textValue(order["order_id"]).value_or("")), 1);
  // Two records have to be gone after a credited purchase: the filed receipt, which a later launch
  // would post again, and the store's transaction, which it would deliver again until finished.
  EXPECT_TRUE(pendingOrders().empty());
  EXPECT_TRUE(platform::PaymentQueue::defaultQueue().transactions().empty());
  EXPECT_TRUE(toasts().empty());
}

// The HUD goes on the key window, also when that window does not cover the screen.
TEST_F(VQPayUntilTest, TheHUDCoversTheKeyWindow) {
  // Becomes the key window after the fixture's own window was set up, so the two checks below tell
  // "the key window" apart from "the window the fixture made". The local pointer keeps it alive
  // until the HUD has been taken down.
  const auto keyWindow = std::make_shared<platform::Window>(platform::Rect{0, 0, 200, 100});
  keyWindow->makeKeyAndVisible();
  startPurchase(Value(6), std::string(kProduct), results.completion());
  EXPECT_NE(platform::ProgressHUD::HUDForView(keyWindow), nullptr);
  EXPECT_EQ(platform::ProgressHUD::HUDForView(window), nullptr);
  ASSERT_TRUE(waitFor([&] { return results.any(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(results.all(), (std::vector<Value>{payResult("1", "购买成功")}));
  EXPECT_EQ(platform::ProgressHUD::HUDForView(keyWindow), nullptr);
}

TEST_F(VQPayUntilTest, TheOrderRequestCarriesItsKeysInOrder) {
  // A server that answers without a body ends the purchase at the order request, so the last body
  // it received is that request and no verification can replace it.
  FaultServer server(Fault::noBody);
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  ShareVale::sharedInstance().setChanelid(std::string("7"));
  startPurchase(Value(6), std::string(kProduct), results.completion());
  ASSERT_TRUE(waitFor([&] { return results.any(); }));

  EXPECT_EQ(server.lastPath(), "/sdkapicoupon/Appstore/index");
  const Value request = decodedRequest(server);
  std::vector<std::string> keys;
  // Value keeps its keys in insertion order, so comparing the collected list checks the order as
  // well as the set of keys. A key added, dropped or moved in the request makes this fail.
  for (const auto& item : request.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "b", "c", "d", "e", "f", "os", "x", "h", "j", "k", "l", "y", "n"}));
  EXPECT_EQ(request["z"], "iap");
  EXPECT_EQ(request["b"], 6) << "the money goes as the game gave it, a number here";
  EXPECT_EQ(request["c"], kAdult);
  EXPECT_EQ(request["f"], kGameId);
  EXPECT_EQ(request["os"], "ios");
  EXPECT_EQ(request["h"], *ShareVale::sharedInstance().idfaStr());
  EXPECT_EQ(request["j"], kAppId);
  EXPECT_EQ(request["k"], "7");
  EXPECT_EQ(request["y"], "元宝");
  const std::string orderNumber = platform::textValue(request["x"]).value_or("");
  // The length check also covers the empty text, for which find_first_not_of below would return
  // npos and pass.
  EXPECT_GE(orderNumber.size(), 14u) << orderNumber;
  EXPECT_EQ(orderNumber.find_first_not_of("0123456789"), std::string::npos) << orderNumber;
}

// These requests fail before anything is sent: one toast, no completion, no order and no busy
// state. In the second case both the product id and the money are bad, and the toast names the
// product id, which fixes the order of the checks. "6元" shows that a number with trailing text
// does not count as money.
TEST_F(VQPayUntilTest, RequestsThatFailTheChecksOnlyToast) {
  struct Case {
    const char* what;
    std::optional<Value> money;
    std::optional<std::string> productId;
    const char* toast;
  } cases[] = {
      {"no product id", Value(6), std::nullopt, "商品id为空"},
      {"empty product id, bad money too", Value("x"), std::string(), "商品id为空"},
      {"no money", std::nullopt, std::string(kProduct), "金额异常"},
      {"null money", Value(nullptr), std::string(kProduct), "金额异常"},
      {"empty money", Value(""), std::string(kProduct), "金额异常"},
      {"money with a unit", Value("6元"), std::string(kProduct), "金额异常"},
      {"negative money", Value(-6), std::string(kProduct), "金额异常"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Toasts of the earlier cases are still in the list, so a case is judged by its growth of
    // exactly one.
    const std::size_t before = toasts().size();
    startPurchase(c.money, c.productId, results.completion());
    platform::RunLoop::main().runUntilIdle();
    ASSERT_EQ(toasts().size(), before + 1);
    EXPECT_EQ(toasts().back(), c.toast);
    EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
  }
  // One collector serves the whole loop, so this covers the seven cases together.
  EXPECT_FALSE(results.any());
  EXPECT_TRUE(orders().empty());
}

// Without a user name the purchase stops before an order is made, but unlike the failed checks
// above it does call the completion, with code -1, and then shows the toast.
TEST_F(VQPayUntilTest, ALoggedOutPlayerHearsTheCompletionBeforeTheToast) {
  ShareVale::sharedInstance().setUserName(std::nullopt);
  // Starts at a value that cannot be mistaken for the expected 0, so a completion that was not
  // called fails the check as well.
  std::size_t toastsAtCompletion = 99;
  startPurchase(Value(6), std::string(kProduct), [&](const Value& result) {
    toastsAtCompletion = toasts().size();
    results.add(result);
  });
  // No wait comes before this: the completion and the toast are both due by the time startPurchase
  // returns.
  EXPECT_EQ(results.all(), (std::vector<Value>{{{"msg", "请先登录"}, {"code", "-1"}}}));
  EXPECT_EQ(toastsAtCompletion, 0u);
  EXPECT_EQ(toasts(), (std::vector<std::string>{"请先登录"}));
  EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
}

// A refusal passes the server's own message on to the game, while a reply that is missing,
// undecodable or a status 500 gives the SDK's fixed text. The code is -1 in all four cases, so the
// message is what tells them apart.
TEST_F(VQPayUntilTest, AnOrderTheServerDoesNotAcceptEndsWithItsMessage) {
  struct Case {
    const char* what;
    std::optional<Fault> fault;
    Value money;
    std::string msg;
  } cases[] = {
      {"refused", std::nullopt, Value(7), "没有该金额的商品"},
      {"no reply", Fault::noBody, Value(6), "服务器错误"},
      {"undecodable reply", Fault::undecodableBody, Value(6), "服务器错误"},
      {"status 500", Fault::serverError, Value(6), "服务器错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<FaultServer> faulty;
    // The refused case has no fault and goes to the fixture's emulator, which rejects 7 for a
    // product that costs 6. The other cases get a server of their own, destroyed at the end of the
    // pass, so the base URL is set anew in each pass before a request is sent.
    if (c.fault) faulty.emplace(*c.fault);
    SDKSettings::shared().setApiBaseURL(faulty ? faulty->apiBaseURL() : server.apiBaseURL());
    PayResults fresh;
    startPurchase(c.money, std::string(kProduct), fresh.completion());
    ASSERT_TRUE(waitFor([&] { return fresh.any(); }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fresh.all(), (std::vector<Value>{{{"msg", c.msg}, {"code", "-1"}}}));
    EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
    EXPECT_EQ(platform::ProgressHUD::HUDForView(window), nullptr);
  }
}

// Runs the store's outcomes one after another in a single process, so each case also proves that
// the one before it released the busy flag and the HUD. The order of the cases matters: "not
// allowed" switches payments off, and "unknown product" switches them on again in its own arrange
// step.
TEST_F(VQPayUntilTest, StoreOutcomesReachTheGameAndTheNextPurchaseRuns) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string product;
    Value result;
  } cases[] = {
      {"cancelled", [] { StoreSimulation::shared().enqueueOutcome(PaymentOutcome::cancel); }, kProduct,
       payResult("-2", "用户取消购买")},
      {"failed", [] { StoreSimulation::shared().enqueueOutcome(PaymentOutcome::fail); }, kProduct,
       payResult("-1", "购买失败")},
      {"not allowed", [] { StoreSimulation::shared().setPaymentsAllowed(false); }, kProduct,
       payResult("-4", "不允许程序内付费")},
      {"unknown product", [] { StoreSimulation::shared().setPaymentsAllowed(true); }, "com.qmrt.none",
       payResult("-5", "没有该商品id")},
      {"approved after a while",
       [] {
         StoreSimulation::shared().setApprovalDelay(30);
         StoreSimulation::shared().enqueueOutcome(PaymentOutcome::deferThenApprove);
       },
       kProduct, payResult("1", "购买成功")},
      {"the product request never answers",
       [] { StoreSimulation::shared().setProductsRequestOutcome(platform::ProductsRequestOutcome::neverAnswer); },
       kProduct, payResult("-1", "购买失败")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An enqueued outcome serves one payment, whereas the payment permission, the approval delay
    // and the products-request outcome stay set until something changes them.
    c.arrange();
    PayResults fresh;
    startPurchase(Value(6), c.product, fresh.completion());
    // A result must arrive even in the last case, where the store leaves the products request
    // unanswered: the SDK then has to give up by itself and report code -1.
    ASSERT_TRUE(waitFor([&] { return fresh.any(); }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fresh.all(), (std::vector<Value>{c.result}));
    EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
    EXPECT_EQ(platform::ProgressHUD::HUDForView(window), nullptr);
    EXPECT_TRUE(pendingOrders().empty());
  }
  // The last case left the products request unanswered, and the closing purchase could not succeed
  // without this reset.
  StoreSimulation::shared().setProductsRequestOutcome(platform::ProductsRequestOutcome::answer);
  EXPECT_EQ(buy(), (std::vector<Value>{payResult("1", "购买成功")}));
}

// The store signs the receipt with a key the emulator does not accept, so the verification is
// answered, but with a refusal. A purchase in progress keeps such an order in the pending list,
// whereas the recovery at launch removes the entry it posted once the server has judged it.
TEST_F(VQPayUntilTest, AReceiptTheServerRefusesStaysPending) {
  const std::filesystem::path forged = env.dataDir() / "forged-store.plist";
  // The file has to be in place before the store is pointed at it. If the property list could not
  // be written, an empty file would result.
  ASSERT_TRUE(platform::writeFileAtomically(
      forged.string(), platform::writePropertyList(Value{{"STORE_RECEIPT_KEY", "not-the-store-key-0123456789"}},
                                                   platform::PlistFormat::xml)
                           .value_or("")));
  StoreSimulation::shared().setSettingsFile(forged);
  EXPECT_EQ(buy(), (std::vector<Value>{payResult("-3", "订单校验失败")}));
  const std::string orderId = platform::textValue(orders()[0]["order_id"]).value_or("");
  // Both sides agree that nothing was credited: the entry is still pending here, and the order is
  // still "created" on the server.
  EXPECT_EQ(pendingOrders(), (std::vector<std::string>{orderId}));
  EXPECT_EQ(orderState(orderId), "created");
  EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
}

// With no receipt to send, the purchase ends with the same result as a failed verification, but
// leaves different traces: no pending entry, and a transaction still unfinished in the store. That
// transaction is then the one remaining record of the payment, so finishing it here would lose the
// purchase.
TEST_F(VQPayUntilTest, WithoutAReceiptNothingIsFiledAndTheStoreKeepsTheTransaction) {
  auto thief = std::make_shared<ReceiptThief>();
  // Registered before buy() so that it is in place when the store reports the payment; the local
  // pointer keeps it alive through the test.
  platform::PaymentQueue::defaultQueue().addTransactionObserver(thief);
  EXPECT_EQ(buy(), (std::vector<Value>{payResult("-3", "订单校验失败")}));
  EXPECT_TRUE(pendingOrders().empty());
  const auto left = platform::PaymentQueue::defaultQueue().transactions();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].transactionState, platform::TransactionState::purchased);
  EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
}

// Plays two launches. In the first the payment goes through, but the verification gets no reply,
// so the receipt stays filed; in the second the recovery posts it to a working server, which
// credits the order once.
TEST_F(VQPayUntilTest, AnUnansweredVerificationIsRecoveredAtTheNextLaunch) {
  const std::string orderId = "17660000000004242";
  // The order is made on the emulator directly, and doIapPayWithOrderId starts from an existing
  // order id. The silent server therefore does not have to answer an order request, which it could
  // not do.
  createOrder(orderId);
  FaultServer silent(Fault::noBody);
  SDKSettings::shared().setApiBaseURL(silent.apiBaseURL());
  VQPayUntil::sharedInstance().doIapPayWithOrderId(orderId, std::string(kProduct), results.completion());
  ASSERT_TRUE(waitFor([&] { return results.any(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(results.all(), (std::vector<Value>{payResult("-3", "订单校验失败")}));
  EXPECT_EQ(pendingOrders(), (std::vector<std::string>{orderId}));
  // Read from the fixture's emulator, which did not see the verification because it went to the
  // silent server.
  EXPECT_EQ(orderState(orderId), "created");

  env.relaunch();
  // The base URL has to point at the working emulator before the recovery starts, otherwise its
  // request could not reach it.
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  VQPayUntil::sharedInstance().doloadLocalIapOrder();
  ASSERT_TRUE(waitFor([&] { return pendingOrders().empty(); }));
  EXPECT_EQ(orderState(orderId), "credited");
  EXPECT_EQ(creditsOf(orderId), 1);
}

TEST_F(VQPayUntilTest, APaymentApprovedInALaterRunIsCreditedToItsOwnOrder) {
  StoreSimulation::shared().setApprovalDelay(30);
  StoreSimulation::shared().enqueueOutcome(PaymentOutcome::deferThenApprove);
  startPurchase(Value(6), std::string(kProduct), results.completion());
  // True once the store holds exactly one transaction and it waits for approval. The size is
  // tested first, so that all[0] is not read from an empty list.
  auto deferred = [] {
    const auto all = platform::PaymentQueue::defaultQueue().transactions();
    return all.size() == 1u && all[0].transactionState == platform::TransactionState::deferred;
  };
  ASSERT_TRUE(waitFor(deferred));
  // One purchase has been requested so far, so the first row is its order.
  const std::string firstOrder = platform::textValue(orders()[0]["order_id"]).value_or("");

  // The game ends before the approval; an hour later the next run buys something else.
  env.relaunch();
  // Puts the clock an hour on, well past the approval delay of 30, so the deferred payment is
  // approved in the new run, alongside the new purchase.
  platform::useVirtualClock(platform::clock().now() + 3600);
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  PayResults second;
  startPurchase(Value(30), std::string("com.qmrt.hvbnd.30"), second.completion());
  // Waits for both conditions: the result belongs to the second purchase, and the empty queue
  // shows that the transaction from the earlier run was finished too.
  ASSERT_TRUE(waitFor([&] { return second.any() && platform::PaymentQueue::defaultQueue().transactions().empty(); }));
  platform::RunLoop::main().runUntilIdle();

  EXPECT_EQ(second.all(), (std::vector<Value>{payResult("1", "购买成功")}));
  // The first completion belonged to the run that ended, so the late approval credits its order
  // without calling back.
  EXPECT_FALSE(results.any());
  // The list is read newest first: after the second purchase its order is row 0, which the check
  // against firstOrder confirms.
  const std::string secondOrder = platform::textValue(orders()[0]["order_id"]).value_or("");
  ASSERT_NE(firstOrder, secondOrder);
  EXPECT_EQ(orderState(firstOrder), "credited");
  EXPECT_EQ(orderState(secondOrder), "credited");
  EXPECT_EQ(creditsOf(firstOrder), 1);
  EXPECT_EQ(creditsOf(secondOrder), 1);
  EXPECT_TRUE(pendingOrders().empty());
}

// Three unverified purchases, the newest first.
void fileThreePending() {
  // Saving puts an entry at the front, so the id saved last is the newest. Saving an id that is
  // already filed replaces it instead of adding a duplicate, which lets a test call this in a loop
  // and still find three entries. The receipts are plain text, which the emulator refuses as
  // unsigned.
  for (const char* id : {"order-old", "order-mid", "order-new"}) {
    ShareVale::sharedInstance().saveUserIapOrderId(std::string(id), std::string("receipt of ") + id, std::string("6"));
  }
}

TEST_F(VQPayUntilTest, TheRecoveryPostsOnlyTheNewestAndDropsItOnceJudged) {
  // The orders exist on the server, so the refusal further down is about the receipt and not about
  // an unknown order.
  for (const char* id : {"order-old", "order-mid", "order-new"}) createOrder(id);
  fileThreePending();
  VQPayUntil::sharedInstance().doloadLocalIapOrder();
  ASSERT_TRUE(waitFor([&] { return pendingOrders().size() == 2u; }));
  EXPECT_EQ(pendingOrders(), (std::vector<std::string>{"order-mid", "order-old"})) << "refused, and still removed";
  const Value receipts = admin("GET", "receipts");
  // One row proves that the two older entries were not posted, neither with the newest nor after
  // its removal.
  ASSERT_EQ(receipts["rows"].size(), 1u);
  EXPECT_EQ(receipts["rows"][0]["order_id"], "order-new");
  EXPECT_EQ(receipts["rows"][0]["store_money"], "6");
  EXPECT_EQ(receipts["rows"][0]["outcome"], "refused: not signed by the store");
}

// The counterpart of the previous test: with no readable verdict the entry has to stay, because
// the server may not have credited it and a later launch must be able to post it again.
TEST_F(VQPayUntilTest, TheRecoveryKeepsTheEntryWithoutAJudgement) {
  for (Fault fault : {Fault::noBody, Fault::undecodableBody, Fault::serverError}) {
    SCOPED_TRACE(static_cast<int>(fault));
    fileThreePending();
    FaultServer faulty(fault);
    SDKSettings::shared().setApiBaseURL(faulty.apiBaseURL());
    VQPayUntil::sharedInstance().doloadLocalIapOrder();
    ASSERT_TRUE(faulty.waitForRequests(1));
    // The request has reached the server at this point, but its failed reply may still be on its
    // way through the main loop. Running it empty makes sure the reply has had its effect before
    // the list is checked.
    platform::RunLoop::main().runUntilIdle();
    // One request per launch: a failure is not retried at once, and the older entries are not
    // tried in its place.
    EXPECT_EQ(faulty.requestCount(), 1);
    EXPECT_EQ(faulty.lastPath(), "/sdkapicoupon/Appstore/result");
    const Value posted = decodedRequest(faulty);
    EXPECT_EQ(posted, (Value{{"orderid", "order-new"},
                             {"apple_receipt", platform::Base64::encode("receipt of order-new", platform::Base64::Lines::unbroken)},
                             {"iapMoney", "6"}}));
    EXPECT_EQ(pendingOrders(), (std::vector<std::string>{"order-new", "order-mid", "order-old"}));
  }
}

// An entry without a receipt or without money cannot be verified, so nothing is sent and it stays
// filed. The complete older entry behind it is not posted either: the recovery looks at the newest
// one and goes no further.
TEST_F(VQPayUntilTest, TheRecoveryLeavesAnIncompleteEntry) {
  struct Case {
    const char* what;
    std::optional<platform::Bytes> receipt;
    std::optional<std::string> money;
  } cases[] = {{"no receipt", std::nullopt, std::string("6")}, {"no money", std::string("r"), std::nullopt},
               {"empty money", std::string("r"), std::string()}};
  FaultServer faulty(Fault::noBody);
  SDKSettings::shared().setApiBaseURL(faulty.apiBaseURL());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShareVale::sharedInstance().saveUserIapOrderId(std::string("older"), std::string("r"), std::string("6"));
    // Saved second, so the incomplete entry is the newest. An absent money value and an empty one
    // are separate cases and are treated alike.
    ShareVale::sharedInstance().saveUserIapOrderId(std::string("newest"), c.receipt, c.money);
    VQPayUntil::sharedInstance().doloadLocalIapOrder();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(faulty.requestCount(), 0);
    EXPECT_EQ(pendingOrders(), (std::vector<std::string>{"newest", "older"}));
  }
}

// A purchase requested from inside the first one's result: dropped only where the store's thread
// reports (the busy flag is cleared once the completion has returned); a result on the main loop
// and a refused order (reported on the main thread) leave the SDK idle for it.
TEST_F(VQPayUntilTest, APurchaseRequestedFromTheResultRunsUnlessTheStoreThreadReports) {
  using D = VQPayUntil::ResultDelivery;
  const Value refused{{"msg", "没有该金额的商品"}, {"code", "-1"}};
  const Value approved = payResult("1", "购买成功");
  const Value cancelled = payResult("-2", "用户取消购买");  // settled on the store's thread
  struct Case {
    const char* what;
    Value money;
    std::optional<PaymentOutcome> outcome;
    D delivery;
    Value first;
    // Whether the purchase started inside the first result goes through. It is false exactly for
    // the two cases in which the store's thread calls the completion.
    bool runs;
  } cases[] = {
      {"approved, main loop", Value(6), std::nullopt, D::onMainLoop, approved, true},
      {"cancelled, main loop", Value(6), PaymentOutcome::cancel, D::onMainLoop, cancelled, true},
      {"approved, store's thread", Value(6), std::nullopt, D::whereTheStoreAnswers, approved, false},
      {"cancelled, store's thread", Value(6), PaymentOutcome::cancel, D::whereTheStoreAnswers, cancelled, false},
      {"refused order, main loop", Value(7), std::nullopt, D::onMainLoop, refused, true},
      {"refused order, store's thread", Value(7), std::nullopt, D::whereTheStoreAnswers, refused, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.outcome) StoreSimulation::shared().enqueueOutcome(*c.outcome);
    const std::size_t ordersBefore = orders().size();
    PayResults first;
    PayResults second;
    // Atomic because the completion may write them on the store's thread while the main thread
    // waits here.
    std::atomic<bool> sawIdle{false};
    std::atomic<bool> onMain{false};
    startPurchase(
        c.money, std::string(kProduct),
        [&](const Value& result) {
          sawIdle = !VQPayUntil::sharedInstance().isPaying();
          onMain = platform::RunLoop::main().isMainThread();
          first.add(result);
          // No outcome is queued for this one, so whenever it runs the store approves it, and its
          // result is the approved one.
          startPurchase(Value(6), std::string(kProduct), second.completion(), c.delivery);
        },
        c.delivery);
    ASSERT_TRUE(waitFor([&] { return first.any(); }));
    if (c.runs) {
      ASSERT_TRUE(waitFor([&] { return second.any(); }));
    }
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(first.all(), (std::vector<Value>{c.first}));
    // Links cause and effect: the nested purchase runs exactly when the completion already found
    // the SDK idle.
    EXPECT_EQ(sawIdle.load(), c.runs);
    if (c.delivery == D::onMainLoop) {
      EXPECT_TRUE(onMain.load());
    }
    EXPECT_EQ(second.all(), c.runs ? std::vector<Value>{approved} : std::vector<Value>{});
    // The order is made before the payment, so even a cancelled purchase adds one, and a nested
    // purchase that runs adds a second. The refused cases are left out of this count, as their
    // first request creates no order.
    if (c.money == Value(6)) {
      EXPECT_EQ(orders().size(), ordersBefore + (c.runs ? 2 : 1));
    }
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
    EXPECT_EQ(platform::ProgressHUD::HUDForView(window), nullptr);
  }
}

// The busy flag is set inside the first call, so the second is turned away at once and in silence:
// no result, no order and no toast. A caller cannot tell from its completion that its request was
// dropped.
TEST_F(VQPayUntilTest, ASecondPurchaseWhileOneRunsIsDropped) {
  startPurchase(Value(6), std::string(kProduct), results.completion());
  PayResults second;
  startPurchase(Value(30), std::string("com.qmrt.hvbnd.30"), second.completion());
  ASSERT_TRUE(waitFor([&] { return results.any(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(results.all(), (std::vector<Value>{payResult("1", "购买成功")}));
  EXPECT_FALSE(second.any());
  EXPECT_EQ(orders().size(), 1u);
  EXPECT_TRUE(toasts().empty());
}

}  // namespace
}  // namespace keltar::testing
