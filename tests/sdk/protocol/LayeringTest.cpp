// The folders below the UI stay below it: what the emulator and the tools build on must not
// reach the view toolkit, the renderer or the SDK's screens, whatever a later include adds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace keltar {
namespace layering_test {

namespace fs = std::filesystem;

// "folder/file: include" for each quoted include of the folder's sources that starts with one
// of `banned` and is not in `allowed`.
std::vector<std::string> bannedIncludes(const std::string& folder, const std::vector<std::string>& banned,
                                        const std::vector<std::string>& allowed = {}) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(KELTAR_SOURCE_DIR) / folder)) {
    const auto extension = entry.path().extension();
    if (extension != ".h" && extension != ".cpp") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("#include \"", 0) != 0) continue;
      const std::string included = line.substr(10, line.find('"', 10) - 10);
      bool isBanned = false;
      for (const auto& prefix : banned) isBanned = isBanned || included.rfind(prefix, 0) == 0;
      for (const auto& exception : allowed) isBanned = isBanned && included != exception;
      if (isBanned) found.push_back(entry.path().filename().string() + ": " + included);
    }
  }
  return found;
}

const std::vector<std::string> kUi = {"platform/ui/", "platform/render/", "platform/web/", "platform/desktop/",
                                      "sdk/ui/", "sdk/web/", "sdk/login/", "sdk/assistant/", "sdk/facade/"};

TEST(Layering, TheProtocolNeedsOnlyTheFoundation) {
  std::vector<std::string> above = kUi;
  for (const char* folder : {"platform/dispatch/", "platform/net/", "platform/store/", "sdk/core/", "sdk/net/",
                             "sdk/pay/", "server/"}) {
    above.push_back(folder);
  }
  EXPECT_EQ(bannedIncludes("sdk/protocol", above), std::vector<std::string>{});
}

TEST(Layering, TheNetworkCallsAndTheEmulatorIncludeNoUi) {
  EXPECT_EQ(bannedIncludes("sdk/net", kUi), std::vector<std::string>{});
  std::vector<std::string> sdk = kUi;
  for (const char* folder : {"sdk/core/", "sdk/net/", "sdk/pay/"}) sdk.push_back(folder);
  EXPECT_EQ(bannedIncludes("server", sdk), std::vector<std::string>{});
  EXPECT_EQ(bannedIncludes("tools", sdk), std::vector<std::string>{});
}

TEST(Layering, TheCoreMeasuresTextButShowsNothingItself) {
  EXPECT_EQ(bannedIncludes("sdk/core", kUi, {"platform/render/TextLayout.h"}), std::vector<std::string>{});
}

}  // namespace layering_test
}  // namespace keltar
