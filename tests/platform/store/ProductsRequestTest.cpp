#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/store/ProductsRequest.h"
#include "platform/store/StoreSimulation.h"
#include "tests/platform/store/StoreFixture.h"
#include "tests/platform/store/StoreRecorders.h"

namespace platform::testing {
namespace {

using Event = RequestRecorder::Event;

class ProductsRequestTest : public StoreFixture {
 protected:
  // Starts a request for `identifiers` and drops it: a started request keeps itself alive.
  static void ask(std::set<std::string> identifiers, const std::shared_ptr<RequestRecorder>& delegate) {
    // The only reference here ends with the function, so the answer arrives only because the
    // started request holds itself.
    auto request = ProductsRequest::create(std::move(identifiers));
    request->setDelegate(delegate);
    request->start();
  }
};

TEST_F(ProductsRequestTest, ResponseHoldsTheCatalogueProductsAndTheInvalidIdentifiersThenFinishes) {
  auto delegate = std::make_shared<RequestRecorder>();
  ask({"gems.60", "coins.small", "pass.month", "gems.9999", ""}, delegate);
  RunLoop::main().runUntilIdle();

  EXPECT_EQ(delegate->events(), (std::vector{Event::response, Event::finish}));
  const ProductsResponse response = delegate->response();
  // Products come sorted by identifier, not in the order of the catalogue. The fixture stores the
  // price of pass.month as the integer 30, and it is returned as text.
  EXPECT_EQ(response.products, (std::vector<Product>{{"coins.small", "0.99", "Coins"},
                                                     {"gems.60", "6", "60 颗宝石"},
                                                     {"pass.month", "30", "Monthly pass"}}));
  // An empty identifier is reported as invalid like an unknown one, and sorts first.
  EXPECT_EQ(response.invalidProductIdentifiers, (std::vector<std::string>{"", "gems.9999"}));
  for (const CallSite& site : delegate->sites()) EXPECT_FALSE(site.onMainThread);
}

TEST_F(ProductsRequestTest, UnknownProductGivesNoProducts) {
  struct Case {
    const char* name;
    const char* identifier;
    std::function<void()> arrange;
  };
  // The cases run in order on the same bundle: the first uses the fixture's catalogue, the second
  // overwrites it with a dictionary in place of a list, and the third deletes the file.
  const Case cases[] = {
      {"not in the catalogue", "gems.9999", [] {}},
      {"catalogue not a list", "gems.60",
       [this] {
         writeCatalogue({{"identifier", "gems.60"}});
       }},
      {"no catalogue", "gems.60",
       [this] { std::filesystem::remove(env.bundleDir() / "StoreCatalogue.plist"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auto delegate = std::make_shared<RequestRecorder>();
    ask({c.identifier}, delegate);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->events(), (std::vector{Event::response, Event::finish}));
    EXPECT_TRUE(delegate->response().products.empty());
    EXPECT_EQ(delegate->response().invalidProductIdentifiers.size(), 1u);
  }
}

TEST_F(ProductsRequestTest, CatalogueEntriesThatBreakTheRulesAreSkipped) {
  writeCatalogue(Value::array({
      {{"identifier", "ok"}, {"price", "12.50"}},
      {{"identifier", "ok"}, {"price", "1"}},
      {{"identifier", "real"}, {"price", 0.99}},
      {{"identifier", "negative"}, {"price", "-1"}},
      {{"identifier", "exponent"}, {"price", "1e3"}},
      {{"identifier", "bare point"}, {"price", "6."}},
      {{"identifier", "no price"}},
      {{"identifier", "title number"}, {"price", "1"}, {"title", 5}},
      {{"price", "1"}},
      "gems.60",
  }));
  std::vector<platform::LogLevel> skipLevels;
  platform::setLevelledLogSink([&skipLevels](platform::LogLevel level, const std::string& line) {
    if (line.find("skipped") != std::string::npos) skipLevels.push_back(level);
  });
  auto delegate = std::make_shared<RequestRecorder>();
  ask({"ok", "real", "negative", "exponent", "bare point", "no price", "title number"}, delegate);
  RunLoop::main().runUntilIdle();
  platform::setLogSink(nullptr);
  EXPECT_EQ(delegate->response().products, (std::vector<Product>{{"ok", "12.50", ""}}));
  EXPECT_EQ(delegate->response().invalidProductIdentifiers.size(), 6u);
  EXPECT_TRUE(env.log().contains("StoreCatalogue.plist entry 1 skipped"));
  // A game's log sink hears the store's own faults as warnings, not as plain lines.
  EXPECT_FALSE(skipLevels.empty());
  for (auto level : skipLevels) EXPECT_EQ(level, platform::LogLevel::warning);
}

TEST_F(ProductsRequestTest, FailingRequestReportsAnErrorWithoutFinishing) {
  StoreSimulation::shared().setProductsRequestOutcome(ProductsRequestOutcome::fail);
  auto delegate = std::make_shared<RequestRecorder>();
  ask({"gems.60"}, delegate);
  RunLoop::main().runUntilIdle();
  // Failure takes the place of both other events: no response comes before it and no finish after
  // it.
  EXPECT_EQ(delegate->events(), (std::vector{Event::failure}));
  EXPECT_EQ(delegate->error().code, StoreError::unknown);
  EXPECT_FALSE(delegate->error().localizedDescription.empty());
  EXPECT_FALSE(delegate->sites().at(0).onMainThread);
}

TEST_F(ProductsRequestTest, RequestThatNeverAnswersLeavesTheLoopFreeToMoveOn) {
  StoreSimulation::shared().setProductsRequestOutcome(ProductsRequestOutcome::neverAnswer);
  auto delegate = std::make_shared<RequestRecorder>();
  ask({"gems.60"}, delegate);
  bool timedOut = false;
  // A timer at 10 seconds has to fire within the 60 allowed, although the request is still open.
  RunLoop::main().postAfter(10, [&] { timedOut = true; });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return timedOut; }, 60));
  // Another hour on the virtual clock must not bring a late answer or a timeout error.
  RunLoop::main().fastForwardBy(3600);
  EXPECT_TRUE(delegate->events().empty());
}

// Keeps the store's thread inside its answer until released, so that a test acts while the store
// is busy and before it can answer anything else.
class HoldingDelegate : public RequestRecorder {
 public:
  // Opens the first gate to tell the test that the store's thread has arrived, then blocks that
  // thread until the second gate opens. The response is recorded only after that.
  void didReceiveResponse(ProductsRequest& request, const ProductsResponse& response) override {
    entered.open();
    release.wait();
    RequestRecorder::didReceiveResponse(request, response);
  }
  Gate entered;
  Gate release;
};

TEST_F(ProductsRequestTest, NothingArrivesAfterCancelOrOnceTheDelegateIsGone) {
  auto holder = std::make_shared<HoldingDelegate>();
  ask({"gems.60"}, holder);
  // Without this wait the store might answer the requests below before they are cancelled or lose
  // their delegate.
  ASSERT_TRUE(holder->entered.wait());

  auto cancelled = std::make_shared<RequestRecorder>();
  auto request = ProductsRequest::create({"gems.60"});
  request->setDelegate(cancelled);
  request->start();
  request->cancel();
  auto released = std::make_shared<RequestRecorder>();
  ask({"gems.60"}, released);
  std::weak_ptr<RequestRecorder> gone = released;
  released.reset();
  // The delegate is gone although its request is still waiting, so a request does not keep its
  // delegate alive.
  EXPECT_TRUE(gone.expired());

  // Has to come before the loop runs, because the store's thread stays blocked in the holder until
  // this gate opens.
  holder->release.open();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(holder->events(), (std::vector{Event::response, Event::finish}));
  EXPECT_TRUE(cancelled->events().empty());
}

TEST_F(ProductsRequestTest, OnlyTheFirstStartCounts) {
  auto delegate = std::make_shared<RequestRecorder>();
  auto request = ProductsRequest::create({"gems.60"});
  request->setDelegate(delegate);
  request->start();
  // A second start must not bring a second response and finish.
  request->start();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate->events(), (std::vector{Event::response, Event::finish}));
}

}  // namespace
}  // namespace platform::testing
