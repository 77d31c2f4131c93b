// A purchase is never lost: the game is killed at each step between "paid" and "verified", or
// inside the write-behind of the pending-order list (its new state synced but not yet renamed into
// place), and the next launch brings the purchase to the server, which credits it exactly once.
//
// The purchase runs in a child process, this test program started again for the one child case
// below, with the data directory, the app bundle and the emulator's address of the parent's
// launch and the step to be killed at. The child sends itself SIGKILL from the verification step
// hook, or from the persistence queue's hook before the rename of the first write after that step
// that changes the pending-order list, so nothing of it runs afterwards: no destructor, no flush. The emulator stays up in the
// parent, which then plays the next launch on the same data directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PersistenceQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/PaymentQueue.h"
#include "sdk/pay/VQIAPManager.h"
#include "sdk/pay/VQPayUntil.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/pay/PayFixture.h"
#include "tests/support/ChildProcess.h"

namespace keltar::testing {
namespace {

using Step = VQIAPManager::VerificationStep;
using platform::Value;

constexpr const char* kChildCase = "VQPayCrashChild.BuysUntilKilled";
constexpr const char* kDataVariable = "KELTAR_PAY_CHILD_DATA";
constexpr const char* kBundleVariable = "KELTAR_PAY_CHILD_BUNDLE";
constexpr const char* kApiVariable = "KELTAR_PAY_CHILD_API";
constexpr const char* kStepVariable = "KELTAR_PAY_KILL_AT";
constexpr const char* kInWriteVariable = "KELTAR_PAY_KILL_IN_WRITE";
constexpr const char* kIapListKey = "VQIapAndOrderId";

struct KillPoint {
  Step step;
  bool inWrite = false;  // in the pending-order list's write after the step
};

void PrintTo(const KillPoint& kill, std::ostream* out) {
  *out << static_cast<int>(kill.step) << (kill.inWrite ? " in the write" : "");
}

class VQPayCrashTest : public PayFixture, public ::testing::WithParamInterface<KillPoint> {
 protected:
  std::string onlyOrder() {
    const std::vector<Value> all = orders();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? std::string() : platform::textValue(all[0]["order_id"]).value_or("");
  }
};

TEST_P(VQPayCrashTest, TheNextLaunchCreditsThePurchaseOnce) {
  const KillPoint kill = GetParam();
  const int status = runChild(kChildCase, {std::string(kDataVariable) + "=" + env.dataDir().string(),
                               std::string(kBundleVariable) + "=" + env.bundleDir().string(),
                               std::string(kApiVariable) + "=" + server.apiBaseURL(),
                               std::string(kStepVariable) + "=" + std::to_string(static_cast<int>(kill.step)),
                               std::string(kInWriteVariable) + "=" + (kill.inWrite ? "1" : "0")});
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  const std::string orderId = onlyOrder();
  // Killed before the pending order was durable: nothing may have been posted or finished.
  const bool beforeTheRecord = kill.step == Step::transactionPaid;
  if (beforeTheRecord || kill.step == Step::receiptFiled) {
    EXPECT_EQ(orderState(orderId), "created") << "nothing was posted";
  }
  if (kill.step == Step::answerArrived) {
    EXPECT_EQ(orderState(orderId), "credited") << "the server had answered";
  }

  // The next launch, a minute later, on what the killed run left.
  env.relaunch();
  platform::useVirtualClock(platform::clock().now() + 60);
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  if (beforeTheRecord) {
    EXPECT_TRUE(pendingOrders().empty()) << "killed before the receipt was filed";
  } else {
    EXPECT_EQ(pendingOrders(), (std::vector<std::string>{orderId})) << "the receipt was filed before the kill";
  }
  const auto& queue = platform::PaymentQueue::defaultQueue();
  if (kill.step != Step::answerArrived) {
    EXPECT_EQ(queue.transactions().size(), 1u) << "killed before the finish";
  }

  // The launch posts the filed receipt again, and the store delivers what the killed run left
  // unfinished, which is verified under the order it was paid for.
  VQPayUntil::sharedInstance().doloadLocalIapOrder();
  ASSERT_TRUE(waitFor([&] {
    return pendingOrders().empty() && queue.transactions().empty() && orderState(orderId) == "credited";
  }));

  PayResults next;
  startPurchase(Value(30), std::string("com.qmrt.hvbnd.30"), next.completion());
  ASSERT_TRUE(waitFor([&] { return next.any() && platform::PaymentQueue::defaultQueue().transactions().empty(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(next.all(), (std::vector<Value>{payResult("1", "购买成功")}));

  EXPECT_EQ(creditsOf(orderId), 1);
  EXPECT_EQ(orderState(orderId), "credited");
  EXPECT_EQ(orders().size(), 2u);
  EXPECT_TRUE(pendingOrders().empty());
  platform::PersistenceQueue::shared().waitUntilIdleForTesting();  // this launch's own writes
  EXPECT_EQ(temporariesIn(env.dataDir()), std::vector<std::string>{}) << "left by the killed write, removed at start";
}

INSTANTIATE_TEST_SUITE_P(EachStep, VQPayCrashTest,
                         ::testing::Values(KillPoint{Step::transactionPaid}, KillPoint{Step::transactionPaid, true},
                                           KillPoint{Step::receiptFiled}, KillPoint{Step::verificationPosted},
                                           KillPoint{Step::answerArrived}, KillPoint{Step::answerArrived, true}),
                         [](const ::testing::TestParamInfo<KillPoint>& info) -> std::string {
                           const std::string inWrite = info.param.inWrite ? "InTheListsWrite" : "";
                           switch (info.param.step) {
                             case Step::transactionPaid:
                               return inWrite.empty() ? "AfterTheStoreReportsThePayment" : "InTheWriteOfTheFiledReceipt";
                             case Step::receiptFiled: return "AfterTheReceiptIsFiled";
                             case Step::verificationPosted: return "AfterTheVerificationIsPosted";
                             case Step::answerArrived: return "AfterTheAnswerBeforeTheListIsWritten" + inWrite;
                           }
                           return "Unknown";
                         });

// From `step` on, the first write of the user defaults that changes the pending-order list
// kills the child once its temporary file is synced, before the rename.
void killInTheListsNextWrite(Step step) {
  struct Armed {
    std::mutex mutex;
    std::optional<std::optional<Value>> listThen;  // the list when the step was reached
  };
  auto armed = std::make_shared<Armed>();
  VQIAPManager::shareIAPManager().setStepHookForTesting([armed, step](Step reached) {
    if (reached != step) return;
    std::lock_guard lock(armed->mutex);
    armed->listThen = platform::UserDefaults::standard().objectForKey(kIapListKey);
  });
  platform::PersistenceQueue::shared().setBeforeRenameHookForTesting(
      [armed](const std::string& path, const platform::Bytes& data) {
        if (!path.ends_with("/UserDefaults.plist")) return;
        std::lock_guard lock(armed->mutex);
        if (!armed->listThen) return;
        const std::optional<Value> contents = platform::readPropertyList(data);
        const Value* list = contents ? platform::member(*contents, kIapListKey) : nullptr;
        if ((list ? std::optional<Value>(*list) : std::nullopt) != *armed->listThen) ::kill(::getpid(), SIGKILL);
      });
}

// The child: the purchase of the parent's launch, killed at the step the parent names. Skipped
// when run on its own.
TEST(VQPayCrashChild, BuysUntilKilled) {
  const char* data = std::getenv(kDataVariable);
  const char* bundle = std::getenv(kBundleVariable);
  const char* api = std::getenv(kApiVariable);
  const char* step = std::getenv(kStepVariable);
  if (!data || !bundle || !api || !step) GTEST_SKIP() << "started by VQPayCrashTest";
  platform::setDataDirectory(data);
  platform::Bundle::setMainBundlePath(bundle);
  platform::useVirtualClock();
  SDKSettings::shared().setApiBaseURL(api);
  const Step killAt = static_cast<Step>(std::atoi(step));
  const char* inWrite = std::getenv(kInWriteVariable);
  if (inWrite && std::string(inWrite) == "1") {
    killInTheListsNextWrite(killAt);
  } else {
    VQIAPManager::shareIAPManager().setStepHookForTesting([killAt](Step reached) {
      if (reached == killAt) ::kill(::getpid(), SIGKILL);
    });
  }
  std::atomic<bool> answered = false;
  VQPayUntil::sharedInstance().addPayViewWithRoleId(std::string("test001"), Value(6), std::string(kProduct),
                                                    std::string("888"), std::string("6元宝"), std::string(""),
                                                    std::string(""), [&](const Value&) { answered = true; });
  platform::RunLoop::main().runUntil([&] { return answered.load(); }, 60);
  platform::PersistenceQueue::shared().waitUntilIdleForTesting();  // a kill in the last write
  ADD_FAILURE() << "the purchase ended without being killed";
}

}  // namespace
}  // namespace keltar::testing

namespace keltar {

// Names the step in the test's listing.
void PrintTo(VQIAPManager::VerificationStep step, std::ostream* out) { *out << static_cast<int>(step); }

}  // namespace keltar
