/*
 * Checks the process-wide pasteboard both on its own, where it keeps the last text in memory, and
 * with a backend, a pair of functions that take the written texts and supply the read ones. The
 * fixture resets process state after each test, so no text or backend carries over.
 */
#include "platform/ui/Pasteboard.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/ProcessSingleton.h"

namespace platform {
namespace {

class PasteboardTest : public ::testing::Test {
 protected:
  ~PasteboardTest() override { resetProcessState(); }
};

TEST_F(PasteboardTest, HoldsTheLastTextInMemory) {
  EXPECT_EQ(Pasteboard::general().string(), std::nullopt);
  Pasteboard::general().setString("复制");
  // An empty text is a value of its own, not a return to the nullopt of a pasteboard never
  // written.
  Pasteboard::general().setString("");
  EXPECT_EQ(Pasteboard::general().string(), "");
  Pasteboard::general().setString("礼包码");
  EXPECT_EQ(Pasteboard::general().string(), "礼包码");
}

TEST_F(PasteboardTest, BackendReceivesAndSuppliesTexts) {
  std::vector<std::string> clipboard;
  Pasteboard::general().setBackend({
      [&](const std::string& text) { clipboard.push_back(text); },
      [&]() -> std::optional<std::string> { return clipboard.empty() ? "none" : "clip:" + clipboard.back(); },
  });
  EXPECT_EQ(Pasteboard::general().string(), "none");
  Pasteboard::general().setString("abc");
  EXPECT_EQ(clipboard, std::vector<std::string>{"abc"});
  EXPECT_EQ(Pasteboard::general().string(), "clip:abc");
}

TEST_F(PasteboardTest, BackendMayCallBackIntoThePasteboard) {
  // The write function replaces the backend that is calling it, which would deadlock under a
  // non-recursive lock held across the call.
  Pasteboard::general().setBackend({[](const std::string&) { Pasteboard::general().setBackend({}); }, nullptr});
  Pasteboard::general().setString("abc");
  EXPECT_EQ(Pasteboard::general().string(), "abc");
}

TEST_F(PasteboardTest, ConcurrentWritersAndReaders) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        Pasteboard::general().setString(std::to_string(t));
        const auto text = Pasteboard::general().string();
        // Each writer stores one digit, 0 to 3, so a read gives one character whichever thread
        // wrote last.
        ASSERT_TRUE(text && text->size() == 1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
}  // namespace platform
