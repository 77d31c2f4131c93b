#include "sdk/protocol/ServerStatus.h"

#include <gtest/gtest.h>

#include <vector>

namespace keltar {
namespace server_status_test {

using platform::Value;

TEST(ServerStatus, AReplyEntryIsReadAsAnInteger) {
  struct Case {
    Value entry;
    ServerStatus status;
  };
  const std::vector<Case> cases = {
      {1, ServerStatus::success},           {"1", ServerStatus::success},
      {" -2 left", ServerStatus::playTimeUsedUp}, {-100, ServerStatus::updateRequired},
      {"-100", ServerStatus::updateRequired}, {0, ServerStatus::refused},
      {"x", ServerStatus::refused},         {nullptr, ServerStatus::refused},
  };
  for (const auto& c : cases) EXPECT_EQ(serverStatus(&c.entry), c.status) << c.entry.dump();
  EXPECT_EQ(serverStatus(static_cast<const Value*>(nullptr)), ServerStatus::refused);
  const Value other = 7;
  EXPECT_EQ(static_cast<std::int64_t>(serverStatus(&other)), 7) << "any other status is kept";
}

TEST(ServerStatus, AStatusTextAsReceivedIsReadTheSameWay) {
  EXPECT_EQ(serverStatus(std::optional<std::string>("-100")), ServerStatus::updateRequired);
  EXPECT_EQ(serverStatus(std::optional<std::string>("1")), ServerStatus::success);
  EXPECT_EQ(serverStatus(std::optional<std::string>()), ServerStatus::refused);
}

}  // namespace server_status_test
}  // namespace keltar
