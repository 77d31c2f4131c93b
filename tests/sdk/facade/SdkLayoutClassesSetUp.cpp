// The layout classes this program loads are registered once before its tests, as the SDK's start
// registers them (some tests here load screens without going through an entry point).
#include <gtest/gtest.h>

#include "sdk/facade/SdkLayoutClasses.h"

namespace {

class SdkLayoutClasses : public ::testing::Environment {
 public:
  void SetUp() override { keltar::registerSdkLayoutClasses(); }
};

const ::testing::Environment* const kSdkLayoutClasses = ::testing::AddGlobalTestEnvironment(new SdkLayoutClasses);

}  // namespace
