/*
 * Exercises the two record lists that ShareVale keeps, both newest first with a repeated entry
 * moved to the front. Accounts are held in the key store and capped at four, while pending
 * purchase orders sit in user defaults with no cap. Tests write through share(), read back through
 * the list getters, and look into the backing store directly to see where the data went. The
 * fixture's environment gives each test a fresh start, and env.relaunch() shows what was really
 * stored. The last test changes the order list from several threads at once.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/VQKeyChain.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace share_vale_lists_test {

using platform::Value;
using Text = std::optional<std::string>;

ShareVale& share() { return ShareVale::sharedInstance(); }

// An absent list gives an empty vector, so tests that must tell absent from empty compare the
// optional itself. A record without a text under the key shows up as "?" instead of being skipped,
// which keeps positions aligned with the list.
std::vector<std::string> column(const std::optional<Value>& list, const char* key) {
  std::vector<std::string> out;
  if (!list) return out;
  for (const Value& record : *list) {
    out.push_back(platform::textValue(platform::member(record, key)).value_or("?"));
  }
  return out;
}

// The time must be set first, because saveUserAccount() takes no time argument and the record
// carries the current login time.
void login(const std::string& name, const std::string& password, const std::string& time) {
  share().setLoginTime(time);
  share().saveUserAccount(name, password);
}

// Copies by iterator range, so zero bytes inside a receipt survive.
platform::Bytes receiptBytes(const Value& record) {
  const auto& bytes = record.at("iapData").get_binary();
  return platform::Bytes(bytes.begin(), bytes.end());
}

class ShareValeListsTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
};

TEST_F(ShareValeListsTest, SavedAccountsKeepTheLastFourNewestFirstAndMoveARepeatToTheFront) {
  // Five logins against a limit of four: user01, the oldest, drops out.
  for (int i = 1; i <= 5; ++i) {
    login("user0" + std::to_string(i), "pw" + std::to_string(i), std::to_string(100 + i));
  }
  EXPECT_EQ(column(share().getAccountList(), "account"),
            (std::vector<std::string>{"user05", "user04", "user03", "user02"}));

  // A repeat replaces its old record, so the list stays at four and nobody else is pushed out, and
  // both password and time are the new ones.
  login("user04", "pw4-new", "200");
  const std::optional<Value> list = share().getAccountList();
  EXPECT_EQ(column(list, "account"), (std::vector<std::string>{"user04", "user05", "user03", "user02"}));
  EXPECT_EQ(list->at(0), Value::parse(R"({"account": "user04", "password": "pw4-new", "loginTime": "200"})"));

  env.relaunch();
  EXPECT_EQ(share().getAccountList(), list);
  // Passwords are part of these records, so the list must be in the key store and leave no copy in
  // user defaults.
  EXPECT_EQ(platform::UserDefaults::standard().objectForKey("VQAccountAndPassword"), std::nullopt);
  EXPECT_EQ(VQKeyChain::load("VQAccountAndPassword"), list);
}

TEST_F(ShareValeListsTest, AccountRecordsMatchNamesExactlyAndFillAbsentValues) {
  // No login time has been set yet in this run, so the record has no loginTime key at all, whereas
  // the absent password is stored as "".
  share().saveUserAccount("Player", std::nullopt);
  login("player", "pw", "300");
  share().saveUserAccount(std::nullopt, "ignored");
  const std::optional<Value> list = share().getAccountList();
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, Value::parse(R"([{"account": "player", "password": "pw", "loginTime": "300"},
                                    {"account": "Player", "password": ""}])"));
}

TEST_F(ShareValeListsTest, AnAbsentNameSavesNoAccount) {
  share().saveUserAccount(std::nullopt, "pw");
  EXPECT_EQ(share().getAccountList(), std::nullopt);
  EXPECT_EQ(VQKeyChain::load("VQAccountAndPassword"), std::nullopt);
}

TEST_F(ShareValeListsTest, DeletingAnAccount) {
  // Deleting when there is no list must not leave an empty list behind.
  share().delAccount("nobody");
  EXPECT_EQ(VQKeyChain::load("VQAccountAndPassword"), std::nullopt);

  for (const char* name : {"a1", "a2", "a3"}) login(name, "pw", "1");
  share().delAccount("nobody");
  // Names match by exact case, so "A2" leaves "a2" in place.
  share().delAccount("A2");
  EXPECT_EQ(column(share().getAccountList(), "account"), (std::vector<std::string>{"a3", "a2", "a1"}));
  share().delAccount("a2");
  EXPECT_EQ(column(share().getAccountList(), "account"), (std::vector<std::string>{"a3", "a1"}));
  env.relaunch();
  EXPECT_EQ(column(share().getAccountList(), "account"), (std::vector<std::string>{"a3", "a1"}));
}

TEST_F(ShareValeListsTest, APendingOrderSavedTwiceIsListedOnceAtTheFrontWithTheNewerReceipt) {
  // The explicit lengths carry the bytes past the embedded zero, which a plain C string would
  // lose.
  const platform::Bytes oldReceipt("old\0\xff", 5);
  const platform::Bytes newReceipt("new\0\x01receipt", 11);
  share().saveUserIapOrderId("o-1", oldReceipt, "6");
  share().saveUserIapOrderId("o-2", "r2", "30");
  share().saveUserIapOrderId("o-1", newReceipt, "6.5");
  env.relaunch();
  const std::optional<Value> list = share().getIapOrderList();
  ASSERT_TRUE(list);
  EXPECT_EQ(column(list, "iapOrderId"), (std::vector<std::string>{"o-1", "o-2"}));
  EXPECT_EQ(receiptBytes(list->at(0)), newReceipt);
  EXPECT_EQ(list->at(0).at("iapMoney"), "6.5");
  EXPECT_EQ(receiptBytes(list->at(1)), "r2");
  EXPECT_EQ(platform::UserDefaults::standard().objectForKey("VQIapAndOrderId"), list);
}

TEST_F(ShareValeListsTest, PendingOrdersHaveNoLengthLimitAndKeepAbsentPartsOut) {
  for (int i = 0; i < 9; ++i) share().saveUserIapOrderId("o" + std::to_string(i), "r", "1");
  // Nine orders plus this one make ten; the save without an id that follows adds nothing. Unlike
  // an account's password, absent parts of an order are left out of the record and not filled with
  // "".
  share().saveUserIapOrderId("bare", std::nullopt, std::nullopt);
  share().saveUserIapOrderId(std::nullopt, "r", "1");
  const std::optional<Value> list = share().getIapOrderList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 10u);
  EXPECT_EQ(list->at(0), Value::object({{"iapOrderId", "bare"}}));
}

TEST_F(ShareValeListsTest, DeletingAPendingOrder) {
  share().delIapOrderId("o-1");
  EXPECT_EQ(platform::UserDefaults::standard().objectForKey("VQIapAndOrderId"), std::nullopt);

  share().saveUserIapOrderId("o-1", "r1", "6");
  share().saveUserIapOrderId("o-2", "r2", "6");
  share().delIapOrderId("o-3");
  share().delIapOrderId(std::nullopt);
  EXPECT_EQ(column(share().getIapOrderList(), "iapOrderId"), (std::vector<std::string>{"o-2", "o-1"}));
  share().delIapOrderId("o-2");
  EXPECT_EQ(column(share().getIapOrderList(), "iapOrderId"), (std::vector<std::string>{"o-1"}));
}

// The store's thread files and removes orders while the main thread reads the list.
TEST_F(ShareValeListsTest, PendingOrdersCanBeChangedFromSeveralThreadsWithoutLosingAny) {
  constexpr int kThreads = 4;
  constexpr int kOrders = 20;
  // The reference is taken before the threads start, so all of them work on one instance.
  ShareVale& shared = share();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared, t] {
      for (int i = 0; i < kOrders; ++i) {
        // The thread number in the id, as in "2-7", keeps the threads' orders apart, so none can
        // replace or delete another's.
        const std::string order = std::to_string(t) + "-" + std::to_string(i);
        shared.saveUserIapOrderId(order, "receipt " + order, "1");
        // Each odd step deletes the even order before it. Of 20 orders per thread the 10 odd ones
        // remain, 40 in all.
        if (i % 2 == 1) shared.delIapOrderId(std::to_string(t) + "-" + std::to_string(i - 1));
        // The result is dropped; the call is here so that reads overlap with the other threads'
        // writes.
        shared.getIapOrderList();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> orders = column(share().getIapOrderList(), "iapOrderId");
  std::set<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 1; i < kOrders; i += 2) expected.insert(std::to_string(t) + "-" + std::to_string(i));
  }
  // Threads interleave differently on each run, so the ids are compared as a set. The size check
  // after it catches duplicates, which the set would hide.
  EXPECT_EQ(std::set<std::string>(orders.begin(), orders.end()), expected);
  EXPECT_EQ(orders.size(), expected.size());
}

}  // namespace share_vale_lists_test
}  // namespace keltar
