// The layout classes this program loads are registered once before its tests, as a program's
// start registers them.
#include <gtest/gtest.h>

#include "platform/web/WebView.h"
#include "sdk/web/WebLayoutClasses.h"

namespace {

class WebLayoutClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::WebView::registerLayoutClass();
    keltar::registerWebLayoutClasses();
  }
};

const ::testing::Environment* const kWebLayoutClasses = ::testing::AddGlobalTestEnvironment(new WebLayoutClasses);

}  // namespace
