#include "sdk/protocol/EndpointTable.h"

#include <gtest/gtest.h>

#include "sdk/protocol/SDKSettings.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

TEST(EndpointTableTest, HoldsTheTwentySevenEntriesInOrder) {
  testing::TestEnvironment env;
  const SettingsValues* settings = SDKSettings::shared().values();
  ASSERT_NE(settings, nullptr);
  const std::string expected[] = {
      "V1.0",
      settings->apiBaseURL,
      "login/oneRegister",
      "login/dologin",
      "login/register",
      "login/phoneRegister",
      "login/yzm",
      "login/idcheck",
      "Sdkmsg/getmsg",
      "User/setRole",
      "login/logout",
      "login/setTime",
      "Home/index",
      "News/lists",
      "Server/lists",
      "Card/lists",
      "Card/receive",
      "Servicesdk/index",
      "Sdkhome/forgetpassword",
      "Sdkhome/yzm",
      "Mynews/news",
      "Mynews/listnews",
      "Appstore/index",
      "Appstore/result",
      "Agreement/xieyi",
      settings->userPageURL,
      settings->forgotPageURL,
  };
  static_assert(std::size(expected) == EndpointTable::count);
  for (std::size_t i = 0; i < EndpointTable::count; ++i) EXPECT_EQ(EndpointTable::entry(i), expected[i]) << i;
  EXPECT_EQ(EndpointTable::entry(EndpointTable::count), "");

  EXPECT_EQ(EndpointTable::entry(3), EndpointTable::login);
  EXPECT_EQ(EndpointTable::entry(24), EndpointTable::agreementPage);
  EXPECT_TRUE(EndpointTable::apiBaseURL().ends_with("sdkapicoupon/"));
  EXPECT_TRUE(EndpointTable::userPageURL().ends_with("appview/User/sdkuser"));
  EXPECT_TRUE(EndpointTable::forgotPageURL().ends_with("appview/User/forgetpwd"));
}

TEST(EndpointTableTest, RequestAddressesAreTheBaseURLFollowedByThePath) {
  testing::TestEnvironment env;
  SDKSettings::shared().setApiBaseURL("http://127.0.0.1:9/sdkapicoupon/");
  EXPECT_EQ(EndpointTable::entry(EndpointTable::apiBaseURLIndex), "http://127.0.0.1:9/sdkapicoupon/");
  EXPECT_EQ(EndpointTable::url(EndpointTable::login), "http://127.0.0.1:9/sdkapicoupon/login/dologin");
  EXPECT_EQ(EndpointTable::url(EndpointTable::payResult), "http://127.0.0.1:9/sdkapicoupon/Appstore/result");
}

}  // namespace
}  // namespace keltar
