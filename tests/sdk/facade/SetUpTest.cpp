// KeltarSDK::setUp with the game's options, and a whole session played through keltar/Automation.h
// against the emulator.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "keltar/Automation.h"
#include "keltar/KeltarSDK.h"
#include "keltar/RunLoop.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/core/ShareVale.h"
#include "sdk/pay/VQPayUntil.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar::testing {
namespace {

namespace fs = std::filesystem;

// Paths start at the source tree, so the tests do not depend on the working directory.
const fs::path kSource = KELTAR_SOURCE_DIR;

// Supplies a complete, valid set of options, which each test then changes in the places it is
// about. The emulator's address is filled in when the options are made, and the data directory
// lies inside the test environment's own.
class SetUp : public EmulatorFixture {
 protected:
  // A game with its own app bundle, as the demo game ships one, and the source tree's SDK data.
  SDKOptions gameOptions() const {
    SDKOptions o;
    o.appBundle = (kSource / "host/KeltarDemo.app").string();
    o.resourcesDir = (kSource / "sdk/resources/VQSDK.bundle").string();
    o.storeSettingsFile = (kSource / "platform/store/StoreSimulation.plist").string();
    o.dataDir = (env.dataDir() / "game").string();
    o.serverURL = server.baseURL();
    return o;
  }

  // Reads the file from the main bundle at the time of the call, so after setUp it shows what the
  // SDK will see. A missing file or key gives an empty text.
  static std::string vqValue(const char* key) {
    auto vq = platform::readPropertyListFile((platform::Bundle::main()->bundlePath() / "VQ.plist").string());
    return vq ? platform::textValue(platform::member(*vq, key)).value_or("") : "";
  }
};

// Each case spoils one option of an otherwise valid set, so the error can only come from that
// option. Only a fragment of the message is compared. The main bundle's path is checked after
// every failure, because a refused call must leave the previous bundle in use.
TEST_F(SetUp, ABadOptionIsAClearErrorAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(SDKOptions&)> spoil;
    const char* error;
  };
  // An empty app bundle and one that does not exist fail differently. These options carry no app
  // key of their own, so with no bundle named the key is what is missing, while a wrong path is
  // reported as the bundle.
  const std::vector<Case> cases = {
      {"no data directory", [](SDKOptions& o) { o.dataDir.clear(); }, "no data directory"},
      {"no app key", [](SDKOptions& o) { o.appBundle.clear(); }, "no app key"},
      {"a missing VQ.plist", [](SDKOptions& o) { o.vqPlist = "/nonexistent/VQ.plist"; }, "does not exist"},
      {"resources elsewhere", [](SDKOptions& o) { o.resourcesDir = "/nonexistent"; }, "cannot be used"},
      {"resources without settings", [](SDKOptions& o) { o.resourcesDir = kSource / "host"; }, "cannot be used"},
      {"a server that is no URL", [](SDKOptions& o) { o.serverURL = "127.0.0.1:8420"; }, "http:// or https://"},
      {"a bad page address", [](SDKOptions& o) { o.userPageURL = "ftp://x/"; }, "http:// or https://"},
      {"no app bundle", [](SDKOptions& o) { o.appBundle = "/nonexistent.app"; }, "no app bundle"},
      {"no receipt key", [](SDKOptions& o) { o.storeSettingsFile = "/nonexistent.plist"; }, "receipt key"},
  };
  // Taken before the first failing call, so a change made by any of them would show.
  const fs::path before = platform::Bundle::main()->bundlePath();
  for (const Case& c : cases) {
    SDKOptions o = gameOptions();
    c.spoil(o);
    std::string error;
    EXPECT_FALSE(KeltarSDK::setUp(o, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(platform::Bundle::main()->bundlePath(), before) << c.what;
  }
}

// Options that are given win over the values in the game's bundle, and values without an option
// come through from the bundle unchanged. Both kinds are checked for the info dictionary and for
// VQ.plist.
TEST_F(SetUp, TheOptionsBecomeWhatTheSdkReads) {
  SDKOptions o = gameOptions();
  o.appKey = "q7Sf7QmL9dRj5HuF";
  o.gameId = "1001";
  o.agent = "7";
  o.appVersion = "2.3.4";
  o.bundleId = "com.example.game";
  o.userPageURL = "http://127.0.0.1:9/user";
  std::string error;
  ASSERT_TRUE(KeltarSDK::setUp(o, &error)) << error;

  const auto& info = platform::Bundle::main()->infoDictionary();
  EXPECT_EQ(platform::textValue(platform::member(info, "CFBundleShortVersionString")), "2.3.4");
  EXPECT_EQ(platform::textValue(platform::member(info, "CFBundleIdentifier")), "com.example.game");
  EXPECT_EQ(platform::textValue(platform::member(info, "UIMainStoryboardFile")), "Main");  // the game's own
  EXPECT_EQ(vqValue("KELTAR_AGENT"), "7");
  EXPECT_EQ(vqValue("KELTAR_APPID"), "1");  // from the game's VQ.plist
  EXPECT_TRUE(platform::Bundle::main()->pathForResource("StoreCatalogue", "plist"));
  // Both paths are resolved to their real location, so a link to the resources passes and a copy
  // would not.
  EXPECT_EQ(fs::canonical(*platform::Bundle::main()->pathForResource("VQSDK", "bundle")),
            fs::canonical(o.resourcesDir));
  const auto* settings = SDKSettings::shared().values();
  ASSERT_TRUE(settings);
  // Addresses without an option are built from the server address; the user page was given and is
  // taken as it stands.
  EXPECT_EQ(settings->apiBaseURL, server.baseURL() + "sdkapicoupon/");
  EXPECT_EQ(settings->userPageURL, "http://127.0.0.1:9/user");
  EXPECT_EQ(settings->forgotPageURL, server.baseURL() + "appview/User/forgetpwd");
}

TEST_F(SetUp, TheLogSinkGetsEachLineWithItsLevel) {
  // The sink below holds a reference to this list, so the sink must be removed before the list
  // goes out of scope.
  std::vector<std::pair<LogLevel, std::string>> lines;
  SDKOptions o = gameOptions();
  o.log = [&lines](LogLevel level, const std::string& line) { lines.emplace_back(level, line); };
  ASSERT_TRUE(KeltarSDK::setUp(o));
  platform::log("plain");
  platform::log(platform::LogLevel::warning, "degraded");
  // Removed before the checks, so that a failing assertion cannot leave the SDK with a sink that
  // refers to a dead list.
  platform::setLogSink(nullptr);
  // The exact count also means that setUp itself sent nothing to the sink. A line logged without a
  // level arrives as info.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::make_pair(LogLevel::info, std::string("plain")));
  EXPECT_EQ(lines[1], std::make_pair(LogLevel::warning, std::string("degraded")));
}

// A game's CI: the real login window, the role, a purchase the store approves and the logout,
// each callback heard on the main loop.
TEST_F(SetUp, AWholeSessionThroughAutomation) {
  ASSERT_TRUE(KeltarSDK::setUp(gameOptions()));
  // The game's own window has to exist first, as the login window is opened from within a running
  // game.
  auto game = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  game->setRootViewController(std::make_shared<platform::ViewController>());
  game->makeKeyAndVisible();
  ShareVale::sharedInstance().setNoticeId(std::string("1"));
  KeltarSDK::didFinishLaunching();
  std::vector<std::string> heard;
  // Collects what the game hears in one list, so the order of the callbacks is tested along with
  // their content. It also checks the thread on each call.
  auto hear = [&heard](const std::string& what) {
    EXPECT_TRUE(RunLoop::main().isMainThread()) << what;
    heard.push_back(what);
  };
  KeltarSDK::loadLoginViewResultSuccess([&](auto&&, const std::string& name, auto&&, auto&&) { hear("login " + name); },
                                        [&](std::int64_t code, auto&&) { hear("failure " + std::to_string(code)); });
  ASSERT_TRUE(automation::waitFor("#pwdLoginName", 5));
  ASSERT_TRUE(automation::type("#pwdLoginName", kAdult));
  ASSERT_TRUE(automation::type("#pwdLoginPassword", kAdultPassword));
  EXPECT_EQ(automation::textOf("#pwdLoginName"), kAdult);
  ASSERT_TRUE(automation::tap("#pwdLoginSubmit"));
  // A failure fills the list too, so a refused login shows up in the comparison below and not as a
  // timeout.
  ASSERT_TRUE(automation::waitUntil([&] { return !heard.empty(); }, 30));
  EXPECT_EQ(heard.back(), std::string("login ") + kAdult);

  KeltarSDK::SetUserInfoDataWithRoleId(std::string("r1"), std::string("剑客"), std::string("1"), std::string("1"),
                                       std::string("一区"), std::nullopt,
                                       [&](std::int64_t r) { hear("role " + std::to_string(r)); });
  // The answer is given in advance, since the purchase below runs without a player to confirm it.
  automation::answerStore(StoreAnswer::approve);
  KeltarSDK::loadToPayVCWithroleid(std::string("r1"), KeltarSDK::Money(std::int64_t{6}), std::string("com.qmrt.hvbnd.3"),
                                   std::string("1"), std::string("6元宝"), std::string(), std::string("o1"),
                                   [&](const PayResult& r) { hear("pay " + std::to_string(r.code) + " " + r.message); });
  // Three entries are expected in all: the login, the role report and the purchase. The role
  // report was started first and has to be heard first.
  ASSERT_TRUE(automation::waitUntil([&] { return heard.size() >= 3; }, 60));
  EXPECT_EQ(heard[1], "role 1");
  EXPECT_EQ(heard[2], "pay 1 购买成功");
  // An identifier that matches nothing gives false instead of stopping the program.
  EXPECT_FALSE(automation::tap("#nothing-has-this-identifier"));
  EXPECT_FALSE(automation::isShown("#pwdLoginName"));  // the login window is gone
  KeltarSDK::LoginOut();
  automation::wait(1);
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::loggedOut);
}

// Where the purchase completion runs: on the main loop by default, on the store's thread (where a
// cancelled payment is settled) with the switch off.
class CallbackThread : public SetUp, public ::testing::WithParamInterface<bool> {};

// Runs once with the switch on and once with it off. A cancelled payment is used because it is
// settled on the store's thread, so the two settings lead to different threads.
TEST_P(CallbackThread, ThePurchaseCompletionRunsOnTheMainLoopUnlessSwitchedOff) {
  SDKOptions o = gameOptions();
  o.callbacksOnMainLoop = GetParam();
  ASSERT_TRUE(KeltarSDK::setUp(o));
  KeltarSDK::didFinishLaunching();
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  enum { waiting, onMain, elsewhere };
  // The completion may run on another thread, hence the atomics. They are shared so that a late
  // answer, after a failed assertion has left the test, does not write to a dead stack frame.
  auto heard = std::make_shared<std::atomic<int>>(waiting);
  auto code = std::make_shared<std::atomic<std::int64_t>>(0);
  automation::answerStore(StoreAnswer::cancel);
  KeltarSDK::loadToPayVCWithroleid(std::string("r1"), KeltarSDK::Money(std::int64_t{6}), std::string("com.qmrt.hvbnd.3"),
                                   std::string("1"), std::string("6元宝"), std::string(), std::string("o1"),
                                   [heard, code](const PayResult& r) {
                                     // The code is stored before the flag. The test waits for the
                                     // flag, so the code is in place once the wait ends.
                                     code->store(r.code);
                                     heard->store(RunLoop::main().isMainThread() ? onMain : elsewhere);
                                     RunLoop::main().post([] {});  // wakes the loop the test turns
                                   });
  ASSERT_TRUE(automation::waitUntil([&] { return heard->load() != waiting; }, 60));
  // A cancelled purchase is reported as -2 whichever thread delivers it.
  EXPECT_EQ(code->load(), -2);
  EXPECT_EQ(heard->load(), GetParam() ? onMain : elsewhere);
  KeltarSDK::setUp(gameOptions());  // the default again for what follows in this process
}

// The game buys again from inside its purchase callback: on the main loop the SDK is idle by then
// and the second purchase gets its own callback; on the store's thread the first purchase is still
// under way and the second is dropped without an answer.
TEST_P(CallbackThread, APurchaseStartedFromThePurchaseCallbackRunsOnTheMainLoop) {
  // Zero stands for "no answer yet" in both counters below, which works because an approved
  // purchase answers 1.
  SDKOptions o = gameOptions();
  o.callbacksOnMainLoop = GetParam();
  ASSERT_TRUE(KeltarSDK::setUp(o));
  KeltarSDK::didFinishLaunching();
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  auto first = std::make_shared<std::atomic<std::int64_t>>(0);
  auto second = std::make_shared<std::atomic<std::int64_t>>(0);
  // Starts the same purchase with whatever completion it is given. The first completion holds its
  // own copy of this lambda, so it can start the second purchase after the test function's local
  // is gone.
  auto buy = [](KeltarSDK::PayCompletion completion) {
    KeltarSDK::loadToPayVCWithroleid(std::string("r1"), KeltarSDK::Money(std::int64_t{6}),
                                     std::string("com.qmrt.hvbnd.3"), std::string("1"), std::string("6元宝"),
                                     std::string(), std::string("o1"), std::move(completion));
  };
  automation::answerStore(StoreAnswer::approve);
  buy([first, second, buy](const PayResult& r) {
    first->store(r.code);
    buy([second](const PayResult& again) {
      second->store(again.code);
      RunLoop::main().post([] {});
    });
    RunLoop::main().post([] {});  // wakes the loop the test turns
  });
  // The wait ends with the first answer; what became of the second purchase depends on the switch
  // and is checked below.
  ASSERT_TRUE(automation::waitUntil([&] { return first->load() != 0; }, 60));
  EXPECT_EQ(first->load(), 1);
  if (GetParam()) {
    ASSERT_TRUE(automation::waitUntil([&] { return second->load() != 0; }, 60));
    EXPECT_EQ(second->load(), 1);
  } else {
    // An answer that should not come cannot be waited for, so the loop is given a second in which
    // a wrong one would show.
    automation::wait(1);
    EXPECT_EQ(second->load(), 0);
  }
  // The dropped purchase must not leave the payment state busy, or later purchases would be
  // refused too.
  EXPECT_FALSE(VQPayUntil::sharedInstance().isPaying());
  // The settings belong to the whole process, so the default is put back for the tests that
  // follow.
  KeltarSDK::setUp(gameOptions());
}

// The suffix names the setting in the test's name: true is OnTheMainLoop, false AsTheStoreAnswers.
// GoogleTest accepts only letters, digits and underscores in it.
INSTANTIATE_TEST_SUITE_P(Switch, CallbackThread, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnTheMainLoop" : "AsTheStoreAnswers"; });

}  // namespace
}  // namespace keltar::testing
