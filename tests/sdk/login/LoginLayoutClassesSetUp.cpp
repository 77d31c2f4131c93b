// The layout classes this program loads are registered once before its tests, as a program's
// start registers them.
#include <gtest/gtest.h>

#include "platform/web/WebView.h"
#include "sdk/login/LoginLayoutClasses.h"
#include "sdk/web/WebLayoutClasses.h"

namespace {

class LoginLayoutClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::WebView::registerLayoutClass();
    keltar::registerWebLayoutClasses();
    keltar::registerLoginLayoutClasses();
  }
};

const ::testing::Environment* const kLoginLayoutClasses = ::testing::AddGlobalTestEnvironment(new LoginLayoutClasses);

}  // namespace
