/*
 * Drives the payment queue against the simulated store and checks what observers, the receipt file
 * and the stored transactions show. A test adds an observer, arranges outcomes on the shared
 * StoreSimulation, pays, and then runs the main loop until idle before it reads what the observer
 * recorded. Delays and dates follow a virtual clock that the tests move forward by hand. A
 * relaunch through the fixture's environment shows which state survives on disk and which starts
 * afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/store/AppReceipt.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/StoreSimulation.h"
#include "tests/platform/store/StoreFixture.h"
#include "tests/platform/store/StoreRecorders.h"

namespace platform::testing {
namespace {

using State = TransactionState;

// In seconds, while receipts hold milliseconds: a purchase five seconds later has the receipt time
// 1'767'225'605'000.
constexpr Seconds kWallStart = 1'767'225'600.0;  // where the virtual clock starts

// Adds short ways to observe and to pay. Whether the observer finishes what it receives matters to
// each test, because an unfinished transaction stays in the queue and is delivered again after a
// relaunch.
class PaymentQueueTest : public StoreFixture {
 protected:
  enum Finishing { keepUnfinished, finishOnDelivery };
  // The queue holds observers weakly, so the caller must keep the returned pointer for as long as
  // it expects updates.
  std::shared_ptr<TransactionRecorder> observe(Finishing finishing = keepUnfinished) {
    auto recorder = std::make_shared<TransactionRecorder>(finishing == finishOnDelivery);
    PaymentQueue::defaultQueue().addTransactionObserver(recorder);
    return recorder;
  }
  static void pay(const std::string& product) { PaymentQueue::defaultQueue().addPayment(Payment{product}); }
};

TEST_F(PaymentQueueTest, ApprovedPaymentIsPurchasingThenPurchasedWithAVerifiableReceipt) {
  auto observer = observe();
  // Moves the clock off its start, so that the date check below tells the time of the payment from
  // the time of launch.
  RunLoop::main().fastForwardBy(5);
  PaymentQueue::defaultQueue().addPayment(Payment::paymentWithProduct(Product{"gems.60", "6", "60 颗宝石"}));
  RunLoop::main().runUntilIdle();

  ASSERT_EQ(observer->states(), (std::vector{State::purchasing, State::purchased}));
  const std::vector<PaymentTransaction> seen = observer->received();
  // Both updates belong to one transaction, so the identifier is given at purchasing and must not
  // change later.
  EXPECT_EQ(seen[0].transactionIdentifier, seen[1].transactionIdentifier);
  EXPECT_FALSE(seen[1].transactionIdentifier.empty());
  EXPECT_EQ(seen[1].payment.productIdentifier, "gems.60");
  EXPECT_FALSE(seen[1].error);
  EXPECT_EQ(seen[1].transactionDate, kWallStart + 5);

  std::optional<StoreReceipt> receipt = verifiedReceipt();
  ASSERT_TRUE(receipt);
  EXPECT_EQ(*receipt, (StoreReceipt{"gems.60", seen[1].transactionIdentifier, 1'767'225'605'000, kBundleId}));
  // The observer did not finish the purchase, so the queue still holds it, in its last state only.
  EXPECT_EQ(PaymentQueue::defaultQueue().transactions(), (std::vector{seen[1]}));
}

TEST_F(PaymentQueueTest, ReceiptNamesAFixedBundleWhenTheAppHasNoIdentifier) {
  // Writes an Info.plist without CFBundleIdentifier, so the receipt has to fall back to its fixed
  // name.
  env.writeInfoPlist({{"CFBundleShortVersionString", "1.0.0"}});
  auto observer = observe();
  pay("gems.60");
  RunLoop::main().runUntilIdle();
  std::optional<StoreReceipt> receipt = verifiedReceipt();
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->bundleId, "unidentified.app");
}

TEST_F(PaymentQueueTest, RefusedPaymentsFailWithTheirErrorCodeAndNoReceipt) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string product;
    int code;
  };
  const Case cases[] = {
      {"cancelled", [] { StoreSimulation::shared().setPolicy(PaymentOutcome::cancel); }, "gems.60",
       StoreError::paymentCancelled},
      {"failed", [] { StoreSimulation::shared().setPolicy(PaymentOutcome::fail); }, "gems.60",
       StoreError::unknown},
      {"not allowed", [] { StoreSimulation::shared().setPaymentsAllowed(false); }, "gems.60",
       StoreError::paymentNotAllowed},
      {"unknown product", [] {}, "gems.9999", StoreError::paymentInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Relaunching comes before arrange because it puts the simulation's settings back; the other
    // order would undo the case, and no relaunch would let one case's settings reach the next.
    env.relaunch();
    c.arrange();
    // Finishing each failure keeps it from being delivered again to the next case's observer after
    // the relaunch, which would add a state to the expected two.
    auto observer = observe(finishOnDelivery);
    pay(c.product);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(observer->states(), (std::vector{State::purchasing, State::failed}));
    const PaymentTransaction failed = observer->received()[1];
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, c.code);
    EXPECT_FALSE(failed.error->localizedDescription.empty());
    // A receipt file left by any refused payment would show here, as no case in this test
    // completes a purchase.
    EXPECT_FALSE(std::filesystem::exists(appStoreReceiptPath()));
  }
}

TEST_F(PaymentQueueTest, PaymentsNotAllowedShowInCanMakePayments) {
  EXPECT_TRUE(PaymentQueue::canMakePayments());
  StoreSimulation::shared().setPaymentsAllowed(false);
  EXPECT_FALSE(PaymentQueue::canMakePayments());
  // The setting belongs to the running simulation and is not stored, so a relaunch allows payments
  // again.
  env.relaunch();
  EXPECT_TRUE(PaymentQueue::canMakePayments());
}

TEST_F(PaymentQueueTest, QueuedOutcomesAnswerTheNextPaymentsOnceEachAheadOfThePolicy) {
  StoreSimulation::shared().setPolicy(PaymentOutcome::fail);
  StoreSimulation::shared().enqueueOutcome(PaymentOutcome::cancel);
  StoreSimulation::shared().enqueueOutcome(PaymentOutcome::approve);
  auto observer = observe(finishOnDelivery);
  // The refused payment comes before the sheet and takes no queued outcome.
  pay("gems.9999");
  // The first takes the queued cancel, the second the queued approve, and the third finds the
  // queue empty and falls back to the policy, which fails it.
  for (int i = 0; i < 3; ++i) pay("gems.60");
  RunLoop::main().runUntilIdle();

  std::vector<int> codes;
  // Reduces the updates to one number per settled payment: 1 for a purchase, the error code for a
  // failure. Purchasing updates carry neither and add nothing.
  for (const PaymentTransaction& t : observer->received()) {
    if (t.transactionState == State::purchased) codes.push_back(1);
    if (t.error) codes.push_back(t.error->code);
  }
  EXPECT_EQ(codes,
            (std::vector{StoreError::paymentInvalid, StoreError::paymentCancelled, 1, StoreError::unknown}));
}

// The sheet a person answers: it sees the catalogue's product and its answer settles the payment
// once; a second answer, or asking without a sheet, changes nothing or cancels.
TEST_F(PaymentQueueTest, AskedPaymentsWaitForTheSheetsAnswerGivenOnce) {
  std::vector<Product> shown;
  std::vector<std::function<void(PaymentOutcome)>> answers;
  std::mutex mutex;
  // The sheet only stores the answer function and returns, so the payments stay open until the
  // test calls it. The lock guards the vectors against calls from another thread; the test reads
  // them after the loop is idle.
  StoreSimulation::shared().setPaymentSheet([&](const Product& product, std::function<void(PaymentOutcome)> answer) {
    std::lock_guard lock(mutex);
    shown.push_back(product);
    answers.push_back(std::move(answer));
  });
  StoreSimulation::shared().setPolicy(PaymentOutcome::ask);
  auto observer = observe(finishOnDelivery);
  pay("gems.60");
  pay("gems.60");
  RunLoop::main().runUntilIdle();
  // Must be an assertion that stops the test, since the lines below index both vectors.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(shown[0].productIdentifier, "gems.60");
  EXPECT_FALSE(shown[0].price.empty());
  // An unanswered sheet does not keep the loop busy: it goes idle with both payments still
  // purchasing.
  EXPECT_EQ(observer->states(), (std::vector{State::purchasing, State::purchasing}));

  // An answer may come from any thread. Joining before the next answer fixes the order, so the
  // approval is expected ahead of the cancellation.
  std::thread([&] { answers[0](PaymentOutcome::approve); }).join();
  answers[1](PaymentOutcome::cancel);
  // The first answer settled this payment as cancelled, so this approval must not turn it into a
  // purchase.
  answers[1](PaymentOutcome::approve);
  RunLoop::main().runUntilIdle();
  std::vector<int> codes;
  for (const PaymentTransaction& t : observer->received()) {
    if (t.transactionState == State::purchased) codes.push_back(1);
    if (t.error) codes.push_back(t.error->code);
  }
  EXPECT_EQ(codes, (std::vector{1, StoreError::paymentCancelled}));

  // An empty function removes the sheet while the policy is still to ask, and the payment then
  // ends as cancelled instead of waiting for ever.
  StoreSimulation::shared().setPaymentSheet({});
  pay("gems.60");
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(observer->received().back().error);
  EXPECT_EQ(observer->received().back().error->code, StoreError::paymentCancelled);
}

TEST_F(PaymentQueueTest, DeferredPaymentIsApprovedAfterTheDelayOnTheProcessClock) {
  StoreSimulation::shared().setPolicy(PaymentOutcome::deferThenApprove);
  StoreSimulation::shared().setApprovalDelay(30);
  auto observer = observe();
  pay("coins.small");
  RunLoop::main().runUntilIdle();
  // Going idle does not move the clock to the approval, so the loop stops here with the payment
  // deferred and no receipt written.
  EXPECT_EQ(observer->states(), (std::vector{State::purchasing, State::deferred}));
  EXPECT_FALSE(std::filesystem::exists(appStoreReceiptPath()));

  // A deferred payment is still open: finishing it does nothing.
  PaymentQueue::defaultQueue().finishTransaction(observer->received()[1]);
  // Half a second short of the 30-second delay, so no new update may have arrived.
  RunLoop::main().fastForwardBy(29.5);
  EXPECT_EQ(observer->states().size(), 2u);

  // Completes exactly 30 seconds, which is when the approval is due.
  RunLoop::main().fastForwardBy(0.5);
  ASSERT_EQ(observer->states(), (std::vector{State::purchasing, State::deferred, State::purchased}));
  std::optional<StoreReceipt> receipt = verifiedReceipt();
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->transactionId, observer->received()[2].transactionIdentifier);
  // The receipt carries the time of approval, not of payment: the start plus 30 seconds, in
  // milliseconds.
  EXPECT_EQ(receipt->purchaseTime, 1'767'225'630'000);
}

TEST_F(PaymentQueueTest, PurchaseFailsWhenItsReceiptOrItsRecordCannotBeWritten) {
  const std::filesystem::path record = env.dataDir() / "store" / "transactions.plist";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string failure;
  };
  // A directory with something in it stands where the file should go, so the file cannot be put in
  // place. In the middle case the settings file does not exist, so there is no key for making the
  // receipt.
  const Case cases[] = {
      {"receipt path blocked", [] { std::filesystem::create_directories(appStoreReceiptPath() / "x"); },
       "The receipt could not be written"},
      {"no store key",
       [] { StoreSimulation::shared().setSettingsFile("/nonexistent/StoreSimulation.plist"); },
       "The receipt could not be written"},
      {"record path blocked", [&] { std::filesystem::create_directories(record / "x"); },
       "The store could not record the purchase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.relaunch();
    // Drops the stored transactions before an observer is added. This test leaves its failures
    // unfinished, so the previous case's one would otherwise be delivered again.
    std::filesystem::remove_all(env.dataDir() / "store");
    auto observer = observe();
    c.arrange();
    pay("gems.60");
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(observer->states(), (std::vector{State::purchasing, State::failed}));
    // The message tells which of the two writes failed, since the code is the same for both.
    EXPECT_EQ(observer->received()[1].error, (StoreError{StoreError::unknown, c.failure}));
  }
}

TEST_F(PaymentQueueTest, CallbacksArriveOnTheStoresOwnThread) {
  auto observer = observe();
  // Pays from a thread that has already ended when the callbacks are checked, so they cannot
  // depend on the paying thread.
  std::thread([] { pay("gems.60"); }).join();
  pay("coins.small");
  RunLoop::main().runUntilIdle();
  const std::vector<CallSite> sites = observer->sites();
  // Two payments with two updates each, purchasing and then purchased.
  ASSERT_EQ(sites.size(), 4u);
  for (const CallSite& site : sites) {
    EXPECT_FALSE(site.onMainThread);
    EXPECT_EQ(site.thread, sites[0].thread);
  }
}

TEST_F(PaymentQueueTest, UnfinishedTransactionsAreDeliveredAgainAfterARelaunchUntilFinished) {
  StoreSimulation::shared().enqueueOutcome(PaymentOutcome::approve);
  StoreSimulation::shared().enqueueOutcome(PaymentOutcome::cancel);
  auto first = observe();
  pay("gems.60");
  pay("pass.month");
  RunLoop::main().runUntilIdle();
  std::vector<PaymentTransaction> unfinished;
  for (const PaymentTransaction& t : first->received()) {
    // Purchasing updates are left out because a later state replaced them; what remains is one
    // purchase and one cancelled payment.
    if (t.transactionState != State::purchasing) unfinished.push_back(t);
  }
  ASSERT_EQ(unfinished.size(), 2u);

  env.relaunch();
  auto second = observe();
  RunLoop::main().runUntilIdle();
  // Failures wait to be finished just as purchases do. Comparing whole transactions also checks
  // that identifiers, errors and order come back from disk unchanged.
  EXPECT_EQ(second->received(), unfinished);
  // Both transactions come in a single call to the observer, not in one call each.
  EXPECT_EQ(second->deliveries(), 1u);
  for (const PaymentTransaction& t : unfinished) PaymentQueue::defaultQueue().finishTransaction(t);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(PaymentQueue::defaultQueue().transactions().empty());

  // The second relaunch shows that finishing was stored too, and did not just empty the queue in
  // memory.
  env.relaunch();
  auto third = observe();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(third->received().empty());
}

TEST_F(PaymentQueueTest, DeferredPaymentSurvivesARelaunchAndIsStillApproved) {
  StoreSimulation::shared().setPolicy(PaymentOutcome::deferThenApprove);
  StoreSimulation::shared().setApprovalDelay(30);
  auto first = observe();
  pay("gems.60");
  RunLoop::main().runUntilIdle();

  // Relaunches while the approval is still 30 seconds away, so the waiting payment has to be read
  // back and its approval planned again.
  env.relaunch();
  auto second = observe();
  RunLoop::main().fastForwardBy(30);
  // The new observer first gets the waiting payment as deferred, without a purchasing update, and
  // then its approval.
  ASSERT_EQ(second->states(), (std::vector{State::deferred, State::purchased}));
  EXPECT_EQ(second->received()[1].transactionIdentifier, first->received()[1].transactionIdentifier);
  EXPECT_TRUE(verifiedReceipt());
}

TEST_F(PaymentQueueTest, FinishingTwiceOrFinishingAnUnknownTransactionIsHarmless) {
  auto observer = observe();
  pay("gems.60");
  RunLoop::main().runUntilIdle();
  const PaymentTransaction purchased = observer->received().back();
  PaymentQueue::defaultQueue().finishTransaction(purchased);
  PaymentQueue::defaultQueue().finishTransaction(purchased);
  // A copy that differs only in its identifier must match nothing in the queue.
  PaymentTransaction unknown = purchased;
  unknown.transactionIdentifier = "no-such-transaction";
  PaymentQueue::defaultQueue().finishTransaction(unknown);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(PaymentQueue::defaultQueue().transactions().empty());

  pay("coins.small");
  RunLoop::main().runUntilIdle();
  // The queue still works after the extra finishes: two updates for each of the two payments make
  // four, and only the second purchase is left unfinished.
  EXPECT_EQ(observer->states().size(), 4u);
  EXPECT_EQ(PaymentQueue::defaultQueue().transactions().size(), 1u);
}

TEST_F(PaymentQueueTest, ObserversAreHeldWeaklyAddedOnceAndRemovable) {
  auto removed = observe();
  // Removal takes the plain pointer; the test keeps its own reference, so the recorder can still
  // be checked at the end.
  PaymentQueue::defaultQueue().removeTransactionObserver(removed.get());
  auto released = observe();
  // Drops the only strong reference without removing the observer, so the payment below has to
  // pass over an expired entry.
  released.reset();
  pay("gems.60");
  RunLoop::main().runUntilIdle();
  auto late = observe();
  // Adding the same observer again must not make it receive anything twice.
  PaymentQueue::defaultQueue().addTransactionObserver(late);
  RunLoop::main().runUntilIdle();
  // An observer added in the same run receives what is waiting to be finished, once.
  EXPECT_EQ(late->states(), (std::vector{State::purchased}));

  // From here the late observer gets both states of a new payment, while for the earlier one it
  // got only the final state.
  pay("coins.small");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(late->states(), (std::vector{State::purchased, State::purchasing, State::purchased}));
  EXPECT_TRUE(removed->received().empty());
}

TEST_F(PaymentQueueTest, RestoredPurchaseWaitsToBeFinished) {
  auto observer = observe();
  // A restored purchase comes without a payment from the app, so there is no purchasing update
  // before it.
  StoreSimulation::shared().restorePurchase("pass.month");
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(observer->states(), (std::vector{State::restored}));
  EXPECT_EQ(observer->received()[0].payment.productIdentifier, "pass.month");

  env.relaunch();
  // This observer finishes the transaction as it arrives, which is why the queue is empty below.
  auto again = observe(finishOnDelivery);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(again->states(), (std::vector{State::restored}));
  EXPECT_TRUE(PaymentQueue::defaultQueue().transactions().empty());
}

TEST_F(PaymentQueueTest, UnreadableTransactionFileIsMovedAsideAndTheStoreStartsEmpty) {
  const std::filesystem::path file = env.dataDir() / "store" / "transactions.plist";
  std::filesystem::create_directories(file.parent_path());
  // The property list breaks off in the middle of a key, so it cannot be parsed.
  std::ofstream(file) << "<plist><dict><key>transactions";
  // The file is put in place first, so that the relaunched store finds it when it reads its
  // transactions.
  env.relaunch();
  auto observer = observe();
  pay("gems.60");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(observer->states(), (std::vector{State::purchasing, State::purchased}));
  // The damaged content is kept under a new name, which leaves the original path free for the
  // record of the new purchase.
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".unreadable"));
  EXPECT_TRUE(env.log().contains("transactions.plist"));
}

TEST_F(PaymentQueueTest, PaymentsFromManyThreadsAreEachAnsweredOnce) {
  auto observer = observe(finishOnDelivery);
  std::vector<std::thread> payers;
  // Four threads with 20 payments each make 80, alternating between the two products.
  for (int t = 0; t < 4; ++t) {
    payers.emplace_back([] {
      for (int i = 0; i < 20; ++i) pay(i % 2 ? "gems.60" : "coins.small");
    });
  }
  // Reads the queue while the other threads are adding to it, so that reading and paying overlap.
  for (int i = 0; i < 20; ++i) PaymentQueue::defaultQueue().transactions();
  for (std::thread& payer : payers) payer.join();
  RunLoop::main().runUntilIdle();

  // A set keeps distinct identifiers, so reaching 80 means that no two payments shared one.
  std::set<std::string> purchased;
  for (const PaymentTransaction& t : observer->received()) {
    if (t.transactionState == State::purchased) purchased.insert(t.transactionIdentifier);
  }
  EXPECT_EQ(purchased.size(), 80u);
  EXPECT_TRUE(PaymentQueue::defaultQueue().transactions().empty());
}

}  // namespace
}  // namespace platform::testing
