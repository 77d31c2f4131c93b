/*
 * Checks the string helpers whose result depends on the clock, the time zone, the app bundle or
 * the pasteboard. A test environment made anew for each test supplies a virtual clock, so exact
 * times can be expected and the main run loop is moved forward by hand instead of waiting. The
 * copy helper works through the installed presenter: the text reaches the pasteboard at once, the
 * notice only after the loop has moved on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/SystemToast.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/core/UiPresenter.h"
#include "sdk/ui/SdkUiPresenter.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

// The virtual clock starts at 2026-01-01 00:00:00 UTC.
constexpr const char* kStartMilliseconds = "1767225600000";

class StringUtilitiesClock : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
};

// The expected suffix is the random number plus 1000 in 32-bit arithmetic, modulo 10000, without
// leading zeros. So 12345 gives 13345 and then 3345, 9000 gives 10000 and then 0, and 4294967295
// wraps round to 999.
TEST_F(StringUtilitiesClock, OrderNumberIsMillisecondsThenTheRandomSuffix) {
  struct Case {
    std::uint32_t random;
    std::string suffix;
  };
  const std::vector<Case> cases = {{0, "1000"}, {9000, "0"}, {12345, "3345"}, {4294967295u, "999"}};
  for (const auto& c : cases) EXPECT_EQ(getOrderNumber(c.random), kStartMilliseconds + c.suffix) << c.random;

  const std::string real = getOrderNumber();
  EXPECT_EQ(real.substr(0, 13), kStartMilliseconds);
  // Thirteen digits of milliseconds and a suffix of one to four digits make 14 to 17.
  EXPECT_GE(real.size(), 14u);
  EXPECT_LE(real.size(), 17u);
  EXPECT_TRUE(isNumber(real));
}

// Whole seconds as printf writes them: an exact half goes to the even neighbour.
TEST_F(StringUtilitiesClock, TimestampIsWholeSecondsOfTheWallClock) {
  EXPECT_EQ(getNowTimeTimestamp(), "1767225600");
  const struct {
    double step;
    const char* expected;
  } steps[] = {{0.5, "1767225600"}, {1.0, "1767225602"}, {89.1, "1767225691"}};
  // The steps add up. In the last three digits, 600.5 goes down to the even 600, 601.5 up to the
  // even 602, and 690.6 to 691.
  for (const auto& s : steps) {
    platform::RunLoop::main().fastForwardBy(s.step);
    EXPECT_EQ(getNowTimeTimestamp(), s.expected) << s.step;
  }
}

// The sign in a POSIX zone string counts westward, so CST-8 is eight hours ahead of UTC. The
// number is read from the start of the text as far as it goes ("12abc" is 12, "abc" is 0) and
// rounded down, so -0.5 becomes the second before the epoch. A value too large for a date gives an
// empty text.
TEST_F(StringUtilitiesClock, DateTextIsWrittenInTheLocalTimeZone) {
  ::setenv("TZ", "CST-8", 1);
  ::tzset();
  struct Case {
    std::string seconds;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"1614953229", "2021-03-05 22:07:09"},
      {"1614953229.999", "2021-03-05 22:07:09"},
      {"1767225600", "2026-01-01 08:00:00"},
      {"12abc", "1970-01-01 08:00:12"},
      {"abc", "1970-01-01 08:00:00"},
      {"", "1970-01-01 08:00:00"},
      {"-0.5", "1970-01-01 07:59:59"},
      {"1e300", ""},
      {"-1e300", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(timeWithYearMonthDayCountDown(c.seconds), c.expected) << c.seconds;

  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  // The same second in a second zone shows that the zone is not remembered from the first call.
  EXPECT_EQ(timeWithYearMonthDayCountDown("1614953229"), "2021-03-05 14:07:09");
}

TEST_F(StringUtilitiesClock, SdkBundleIsFoundInTheMainBundle) {
  const auto sdk = env.bundleDir() / "VQSDK.bundle";
  EXPECT_EQ(getBundlePath(), sdk);
  ASSERT_NE(getSdkBundle(), nullptr);
  EXPECT_EQ(getSdkBundle()->bundlePath(), sdk);
  EXPECT_EQ(getImagePath("vq_close.png"), "VQSDK.bundle/vq_close.png");
}

// The bare directory holds no SDK bundle, so both lookups fall back to it and the image path loses
// its bundle prefix.
TEST_F(StringUtilitiesClock, WithoutTheSdkBundleTheMainBundleIsUsed) {
  const auto bare = env.dataDir() / "Bare.app";
  std::filesystem::create_directories(bare);
  platform::Bundle::setMainBundlePath(bare);
  EXPECT_EQ(getBundlePath(), bare);
  ASSERT_NE(getSdkBundle(), nullptr);
  EXPECT_EQ(getSdkBundle()->bundlePath(), bare);
  EXPECT_EQ(getImagePath("vq_close.png"), "vq_close.png");
}

TEST_F(StringUtilitiesClock, CopyPutsTheTextOnThePasteboardAndShowsTheNoticeLater) {
  SdkUiPresenter::install();
  struct Case {
    std::optional<std::string> msg;
    std::string shown;
  };
  const std::vector<Case> cases = {{"礼包码已复制", "礼包码已复制"}, {std::nullopt, "信息已复制"}, {"", "信息已复制"}};
  for (const auto& c : cases) {
    doCopyToPasteMySelfWithMsg("VIP-8888", c.msg);
    EXPECT_EQ(platform::Pasteboard::general().string(), "VIP-8888");
    // The list of shown toasts grows over the cases, so each case counts from where it stood.
    const auto before = platform::SystemToast::shared().shown().size();
    platform::RunLoop::main().fastForwardBy(0.06);
    EXPECT_EQ(platform::SystemToast::shared().shown().size(), before);
    // The notice is absent after 0.06 seconds and present after 0.12, which brackets its delay.
    platform::RunLoop::main().fastForwardBy(0.06);
    ASSERT_EQ(platform::SystemToast::shared().shown().size(), before + 1);
    EXPECT_EQ(platform::SystemToast::shared().shown().back(), c.shown);
  }
}

TEST_F(StringUtilitiesClock, CopyOfAnEmptyTextDoesNothing) {
  SdkUiPresenter::install();
  doCopyToPasteMySelfWithMsg("", "x");
  platform::RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(platform::Pasteboard::general().string(), std::nullopt);
  EXPECT_TRUE(platform::SystemToast::shared().shown().empty());
}

// The pasteboard stays unset as well, since the copy itself goes through the presenter.
TEST_F(StringUtilitiesClock, WithoutAPresenterTheCopyIsOnlyLogged) {
  UiPresenter::install(nullptr);
  doCopyToPasteMySelfWithMsg("VIP-8888", "x");
  platform::RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(platform::Pasteboard::general().string(), std::nullopt);
  EXPECT_TRUE(platform::SystemToast::shared().shown().empty());
  EXPECT_TRUE(env.log().contains("no presenter: toast x"));
}

}  // namespace
}  // namespace keltar
