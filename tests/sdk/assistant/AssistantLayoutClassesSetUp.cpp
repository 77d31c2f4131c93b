// The layout classes this program loads are registered once before its tests, as a program's
// start registers them.
#include <gtest/gtest.h>

#include "platform/web/WebView.h"
#include "sdk/assistant/AssistantLayoutClasses.h"
#include "sdk/login/LoginLayoutClasses.h"
#include "sdk/web/WebLayoutClasses.h"

namespace {

class AssistantLayoutClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::WebView::registerLayoutClass();
    keltar::registerWebLayoutClasses();
    keltar::registerLoginLayoutClasses();
    keltar::registerAssistantLayoutClasses();
  }
};

const ::testing::Environment* const kAssistantLayoutClasses =
    ::testing::AddGlobalTestEnvironment(new AssistantLayoutClasses);

}  // namespace
