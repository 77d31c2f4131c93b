// Orders and receipt verification: an order is credited once, only for a receipt the simulated
// store signed for a product at the order's price.
#include <thread>

#include "platform/store/StoreReceipt.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::StoreReceipt;
using platform::Value;

class PaymentTest : public ServerFixture {
 protected:
  // The base class goes first because login needs its running server. Orders need a live session,
  // and a failed assertion here keeps the test body from running.
  void SetUp() override {
    ServerFixture::SetUp();
    ASSERT_EQ(platform::intValue(login(kAdult, kAdultPassword)["z"]), 1);
  }

  // A complete order that is accepted as it stands; tests change single fields of it. The money is
  // a Value so that a test can send a number or text. No product id is sent: the server finds the
  // product by its price.
  static Value orderParams(const std::string& orderId, const Value& money = 6) {
    return {{"z", "iap"},  {"b", money},   {"c", kAdult},    {"d", "test001"}, {"e", "888"},
            {"f", kGameId}, {"os", "ios"},  {"x", orderId},   {"h", kDevice},   {"j", kAppId},
            {"k", kChannel}, {"l", "6元宝"}, {"y", ""},        {"n", "attach-1"}};
  }
  int order(const Value& params) { return static_cast<int>(platform::intValue(call("Appstore/index", params)["z"])); }

  static std::string storeKey() { return StoreReceipt::keyFromSettingsFile(StoreReceipt::defaultSettingsFile()).value_or(""); }
  static std::string receipt(const std::string& product, const std::string& transaction,
                             const std::string& bundle = "com.keltar.demo", const std::string& key = storeKey()) {
    return StoreReceipt{product, transaction, kNoon * 1000, bundle}.sign(key).value_or("");
  }
  Value verify(const std::string& orderId, const std::string& receiptBytes) {
    return call("Appstore/result", {{"orderid", orderId}, {"apple_receipt", base64(receiptBytes)}, {"iapMoney", "6"}});
  }
  Value rows(const std::string& what) { return admin("GET", what)["rows"]; }
};

TEST_F(PaymentTest, AnOrderIsStoredWithEveryField) {
  Value reply = call("Appstore/index", orderParams("17731152000001234"));
  ASSERT_EQ(platform::intValue(reply["z"]), 1) << reply.dump();
  EXPECT_EQ(reply["b"], "下单成功");
  Value orders = rows("orders");
  ASSERT_EQ(orders.size(), 1u);
  const Value& o = orders[0];
  EXPECT_EQ(o["order_id"], "17731152000001234");
  EXPECT_EQ(o["username"], kAdult);
  EXPECT_EQ(o["game_id"], kGameId);
  EXPECT_EQ(o["app_id"], kAppId);
  EXPECT_EQ(o["kind"], "iap");
  // Sent as the number 6 and stored as text.
  EXPECT_EQ(o["money"], "6");
  EXPECT_EQ(o["role_id"], "test001");
  EXPECT_EQ(o["server_id"], "888");
  EXPECT_EQ(o["os"], "ios");
  EXPECT_EQ(o["device"], kDevice);
  EXPECT_EQ(o["channel"], kChannel);
  // Found through the price of 6, as the request names no product.
  EXPECT_EQ(o["product_id"], "com.qmrt.hvbnd.3");
  EXPECT_EQ(o["product_name"], "6元宝");
  EXPECT_EQ(o["product_desc"], "");
  EXPECT_EQ(o["attach"], "attach-1");
  EXPECT_EQ(o["state"], "created");
  // The exact time can be expected because the tests control the server's clock.
  EXPECT_EQ(o["created_at"], kNoon);
}

TEST_F(PaymentTest, OrderRefusals) {
  // This order must exist before the table runs, or the first case would have nothing to collide
  // with.
  ASSERT_EQ(order(orderParams("taken-order")), 1);
  // Overwrites one field of a valid order, so each refusal has a single cause.
  auto with = [](const std::string& id, const char* key, const Value& value) {
    Value params = orderParams(id);
    params[key] = value;
    return params;
  };
  struct Case {
    const char* what;
    Value params;
  } cases[] = {
      {"a taken order number", orderParams("taken-order")},
      {"no product at the price", with("o1", "b", 7)},
      {"money that is no amount", with("o2", "b", "6元")},
      {"no money", with("o3", "b", "")},
      {"another way to pay", with("o4", "z", "wx")},
      {"no order number", with("", "x", "")},
      {"an account without session", with("o5", "c", kMinor)},
      {"an unknown account", with("o6", "c", "nobody_here")},
      {"an unknown game", with("o7", "f", "9999")},
  };
  for (const Case& c : cases) EXPECT_EQ(order(c.params), 0) << c.what;
  // Amounts match by value, not by spelling: 6.00 finds the product priced at 6.
  EXPECT_EQ(order(orderParams("decimal-money", "6.00")), 1);
  // The two rows are taken-order and decimal-money; the refused orders left none behind.
  EXPECT_EQ(rows("orders").size(), 2u);
}

// Sending the same receipt for the same order again must answer success, so a client that missed
// the first reply can repeat it. The repeat is recorded as a receipt but adds no credit.
TEST_F(PaymentTest, AnOrderVerifiedTwiceIsCreditedOnce) {
  ASSERT_EQ(order(orderParams("order-twice")), 1);
  std::string bytes = receipt("com.qmrt.hvbnd.3", "tx-1");
  Value first = verify("order-twice", bytes);
  EXPECT_EQ(platform::intValue(first["z"]), 1) << first.dump();
  EXPECT_EQ(first["b"], "支付成功");
  Value second = verify("order-twice", bytes);
  EXPECT_EQ(platform::intValue(second["z"]), 1) << second.dump();

  Value credits = rows("credits");
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_EQ(credits[0]["order_id"], "order-twice");
  EXPECT_EQ(credits[0]["product_id"], "com.qmrt.hvbnd.3");
  Value receipts = rows("receipts");
  ASSERT_EQ(receipts.size(), 2u);
  // Receipts are listed newest first, so index 0 is the second attempt.
  EXPECT_EQ(receipts[0]["outcome"], "repeat");
  EXPECT_EQ(receipts[1]["outcome"], "credited");
  EXPECT_EQ(receipts[1]["transaction_id"], "tx-1");
  EXPECT_EQ(rows("orders")[0]["state"], "credited");
  EXPECT_EQ(rows("orders")[0]["store_money"], "6");
}

// The order was made at the product's price of that moment; a price changed while the player
// paid does not turn the paid order away.
TEST_F(PaymentTest, APriceChangedAfterTheOrderStillCreditsIt) {
  ASSERT_EQ(order(orderParams("order-repriced")), 1);
  int repriced = 0;
  const Value products = rows(std::string("products?game_id=") + kGameId);
  for (const Value& product : products) {
    // The admin route takes the row's own id, not the store's product id, so the row has to be
    // found first.
    if (product["product_id"] != "com.qmrt.hvbnd.3") continue;
    ASSERT_TRUE(admin("POST", "products/" + platform::textValue(product["id"]).value_or(""), {{"money", "8"}})["ok"]);
    ++repriced;
  }
  // Without this check a listing that lacks the product would let the test pass with no price
  // changed.
  ASSERT_EQ(repriced, 1);
  // The product now costs 8 and the order still says 6. Looking the product up by price again at
  // this point would turn the order away.
  Value reply = verify("order-repriced", receipt("com.qmrt.hvbnd.3", "tx-repriced"));
  EXPECT_EQ(platform::intValue(reply["z"]), 1) << reply.dump();
  EXPECT_EQ(rows("credits").size(), 1u);
}

TEST_F(PaymentTest, ConcurrentVerificationsCreditOnce) {
  ASSERT_EQ(order(orderParams("order-race")), 1);
  std::string bytes = receipt("com.qmrt.hvbnd.3", "tx-race");
  std::vector<std::thread> threads;
  // Atomic because the threads count at the same time.
  std::atomic<int> successes{0};
  for (int i = 0; i < 8; ++i) {
    // The threads use the order's receipt and the counter by reference, so they have to be joined
    // before this test returns.
    threads.emplace_back([&] {
      if (platform::intValue(verify("order-race", bytes)["z"]) == 1) ++successes;
    });
  }
  for (std::thread& t : threads) t.join();
  // The seven requests that do not make the credit must still answer as repeats, not as failures.
  EXPECT_EQ(successes, 8);
  EXPECT_EQ(rows("credits").size(), 1u);
}

TEST_F(PaymentTest, ReceiptRefusals) {
  ASSERT_EQ(order(orderParams("order-refused")), 1);
  std::string good = receipt("com.qmrt.hvbnd.3", "tx-2");
  std::string tampered = good;
  // In JSON without spaces, payload and the three characters ":" after it, quotes included, take
  // 10 characters, so an offset of 12 is the third character of the value. Flipping its lowest bit
  // changes the signed data while the signature stays the same.
  tampered[tampered.find("payload") + 12] ^= 1;
  // The product com.qmrt.hvbnd.30 begins with the ordered com.qmrt.hvbnd.3, so comparing just the
  // beginning would accept it.
  struct Case {
    const char* what;
    std::string orderId;
    std::string receiptB64;
  } cases[] = {
      {"signed with another key", "order-refused", base64(receipt("com.qmrt.hvbnd.3", "tx-2", "com.keltar.demo", "another-key-of-16-bytes"))},
      {"tampered", "order-refused", base64(tampered)},
      {"not Base64", "order-refused", "*not base64*"},
      {"not a receipt", "order-refused", base64("{\"payload\":\"\"}")},
      {"another product", "order-refused", base64(receipt("com.qmrt.hvbnd.30", "tx-3"))},
      {"an unknown order", "no-such-order", base64(good)},
  };
  for (const Case& c : cases) {
    Value reply = call("Appstore/result", {{"orderid", c.orderId}, {"apple_receipt", c.receiptB64}, {"iapMoney", "6"}});
    EXPECT_EQ(platform::intValue(reply["z"]), 0) << c.what;
  }
  EXPECT_TRUE(rows("credits").empty());
  EXPECT_EQ(rows("orders")[0]["state"], "created");
  // The refusals used up neither the order nor the transaction: the good receipt with tx-2 is
  // still credited.
  EXPECT_EQ(platform::intValue(verify("order-refused", good)["z"]), 1);
}

// The rule holds in both directions. A transaction that paid order-a cannot pay order-b, and
// order-a, once paid by tx-a, does not accept tx-other.
TEST_F(PaymentTest, ATransactionCreditsOneOrderOnly) {
  ASSERT_EQ(order(orderParams("order-a")), 1);
  ASSERT_EQ(order(orderParams("order-b")), 1);
  std::string first = receipt("com.qmrt.hvbnd.3", "tx-a");
  ASSERT_EQ(platform::intValue(verify("order-a", first)["z"]), 1);
  Value reused = verify("order-b", first);
  EXPECT_EQ(platform::intValue(reused["z"]), 0);
  EXPECT_EQ(reused["b"], "收据已被使用");
  EXPECT_EQ(platform::intValue(verify("order-a", receipt("com.qmrt.hvbnd.3", "tx-other"))["z"]), 0);
  // The refused attempt left order-b open, so its own transaction can still pay it.
  EXPECT_EQ(platform::intValue(verify("order-b", receipt("com.qmrt.hvbnd.3", "tx-b"))["z"]), 1);
  EXPECT_EQ(rows("credits").size(), 2u);
}

TEST_F(PaymentTest, TheGamesBundleIsCheckedWhenSet) {
  ASSERT_TRUE(admin("POST", std::string("games/") + kGameId, {{"bundle_id", "com.keltar.demo"}})["ok"]);
  ASSERT_EQ(order(orderParams("order-bundle")), 1);
  // Signature, product and order are right here, so the bundle is the one reason to refuse. The
  // next call uses tx-c again and passes, so a refused receipt does not claim its transaction.
  EXPECT_EQ(platform::intValue(verify("order-bundle", receipt("com.qmrt.hvbnd.3", "tx-c", "com.other.app"))["z"]), 0);
  EXPECT_EQ(platform::intValue(verify("order-bundle", receipt("com.qmrt.hvbnd.3", "tx-c", "com.keltar.demo"))["z"]), 1);
}

}  // namespace
}  // namespace keltar::devserver::testing
