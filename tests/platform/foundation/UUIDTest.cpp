/*
 * Checks the shape of a thousand generated identifiers and that no two are alike.
 */
#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(UUIDTest, CanonicalUpperCaseVersion4AndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string id = createUUIDString();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t k = 0; k < id.size(); ++k) {
      bool dash = k == 8 || k == 13 || k == 18 || k == 23;
      char c = id[k];
      ASSERT_TRUE(dash ? c == '-' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) << id;
    }
    EXPECT_EQ(id[14], '4') << id;
    // This digit holds the variant, whose top two bits are 10, which leaves 8, 9, A or B; the
    // digit at 14 is the version.
    EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace platform
