#pragma once
// A launch of the demo game for purchases: the store sells the emulator's three products, the
// adult is logged in, a full-screen key window takes the HUD. Reads back what the emulator
// recorded (orders, credits) and what the SDK keeps (pending orders).
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/ShareVale.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/pay/VQPayUntil.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar::testing {

inline constexpr const char* kProduct = "com.qmrt.hvbnd.3";  // 6 at the store and at the emulator

// Results handed to completions; they come from the store's thread and the main loop.
class PayResults {
 public:
  VQPayUntil::Completion completion() {
    return [this](const platform::Value& result) { add(result); };
  }
  void add(const platform::Value& result) {
    std::lock_guard lock(mutex_);
    results_.push_back(result);
  }
  std::vector<platform::Value> all() const {
    std::lock_guard lock(mutex_);
    return results_;
  }
  bool any() const { return !all().empty(); }

 private:
  mutable std::mutex mutex_;
  std::vector<platform::Value> results_;
};

inline platform::Value payResult(const std::string& code, const std::string& msg) {
  return {{"code", code}, {"msg", msg}};
}

class PayFixture : public EmulatorFixture {
 protected:
  void SetUp() override {
    writeCatalogue(env);
    window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    window->makeKeyAndVisible();
    ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  }

  static void writeCatalogue(const TestEnvironment& environment) {
    const platform::Value catalogue = platform::Value::array({
        {{"identifier", "com.qmrt.hvbnd.3"}, {"price", "6"}, {"title", "6元宝"}},
        {{"identifier", "com.qmrt.hvbnd.30"}, {"price", "30"}, {"title", "30元宝"}},
        {{"identifier", "com.qmrt.hvbnd.98"}, {"price", "98"}, {"title", "98元宝"}},
    });
    ASSERT_TRUE(platform::writeFileAtomically(
        (environment.bundleDir() / "StoreCatalogue.plist").string(),
        platform::writePropertyList(catalogue, platform::PlistFormat::xml).value_or("")));
  }

  // The demo game's purchase of `productId` for `money`.
  void startPurchase(const std::optional<platform::Value>& money, const std::optional<std::string>& productId,
                     VQPayUntil::Completion completion,
                     VQPayUntil::ResultDelivery delivery = VQPayUntil::ResultDelivery::whereTheStoreAnswers) {
    VQPayUntil::sharedInstance().addPayViewWithRoleId(std::string("test001"), money, productId,
                                                      std::string("888"), std::string("6元宝"),
                                                      std::string("元宝"), std::string("attach-1"),
                                                      std::move(completion), delivery);
  }

  // Buys for 6 and gives every result once the store and the network are idle.
  std::vector<platform::Value> buy(const std::string& productId = kProduct) {
    startPurchase(platform::Value(6), productId, results.completion());
    EXPECT_TRUE(waitFor([&] { return results.any(); }));
    platform::RunLoop::main().runUntilIdle();
    return results.all();
  }

  // An order of the adult for 6, made at the emulator as the purchase's first step makes it.
  void createOrder(const std::string& orderId) {
    const platform::Value params = {{"z", "iap"}, {"b", 6},        {"c", kAdult},   {"d", "test001"}, {"e", "888"},
                                    {"f", kGameId}, {"os", "ios"}, {"x", orderId},  {"h", "DEVICE"},  {"j", kAppId},
                                    {"k", kChannel}, {"l", "6元宝"}, {"y", ""},      {"n", ""}};
    bool created = false;
    HBXNetSignTool::sharedTool().PostWithURLString(
        "Appstore/index", params,
        [&](std::optional<platform::Value> reply) {
          created = reply && platform::intValue(platform::member(*reply, "z")) == 1;
        },
        [](const platform::HttpError&) {});
    EXPECT_TRUE(waitFor([&] { return created; })) << "order " << orderId;
  }

  static std::vector<std::string> pendingOrders() {
    std::vector<std::string> ids;
    for (const platform::Value& record : ShareVale::sharedInstance().getIapOrderList().value_or(platform::Value::array())) {
      ids.push_back(platform::textValue(platform::member(record, "iapOrderId")).value_or("?"));
    }
    return ids;
  }

  // The emulator's orders, newest first.
  std::vector<platform::Value> orders() {
    const platform::Value rows = admin("GET", "orders")["rows"];
    return std::vector<platform::Value>(rows.begin(), rows.end());
  }
  std::string orderState(const std::string& orderId) {
    for (const platform::Value& row : orders()) {
      if (row["order_id"] == orderId) return platform::textValue(row["state"]).value_or("");
    }
    return "missing";
  }
  int creditsOf(const std::string& orderId) {
    const platform::Value credits = admin("GET", "credits");
    int count = 0;
    for (const platform::Value& row : credits["rows"]) count += row["order_id"] == orderId;
    return count;
  }

  std::shared_ptr<platform::Window> window;
  PayResults results;
};

}  // namespace keltar::testing
