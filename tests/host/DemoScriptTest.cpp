// keltar-demo run as scripts/demo runs it, on virtual time and a fresh data directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/DemoScriptFixture.h"

namespace {

namespace fs = std::filesystem;
using keltar::testing::DemoRun;
using keltar::testing::DemoScript;

// Both runs use the same data directory under the fixture's root, so the second launch finds the
// account that the first one registered and saved. Swapping the runs, or giving the second its own
// directory, would remove the automatic login under test.
TEST_F(DemoScript, TheFirstSessionRunsToTheEndAndTheNextLaunchLogsInByItself) {
  const fs::path pictures = root / "snapshots";
  DemoRun first = demo("--snapshots '" + pictures.string() + "'");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // Each line is searched for from the end of the previous match, so a repeated entry needs a
  // fresh occurrence: "game: login success: user kt" is listed three times and must be printed at
  // least three times, once after the registration, once after the first logout and once after the
  // logout in the user center.
  EXPECT_TRUE(inOrder(first.output, {
                                        "> tap 登录",
                                        "> ? tap #randomLoginSubmit",
                                        "game: login success: user kt",
                                        "real-name status 1",
                                        "toast: 登录成功",
                                        "game: role report: 1",
                                        "toast: 上传成功",
                                        "game: payment result: code 1",
                                        "toast: 退出成功",
                                        "game: login success: user kt",
                                        "> tap @floating-button",
                                        "> wait #logoutBtn",
                                        "> tap \"领取|复制\"",
                                        "toast: 领取成功，礼包码：",
                                        "> tap 系统维护通知",
                                        "> tap #moreActivityBtn",
                                        "> tap #serverTabComing",
                                        "> tap #closeBtn",
                                        "> tap #logoutBtn",
                                        "game: login failure: code -9, 注销",
                                        "> wait 登录",
                                        "game: login success: user kt",
                                        "the script ran to its end",
                                    }))
      << first.output;
  // The inner search finds the first logout and the outer one starts one character later, so any
  // hit is a second logout. If the first were missing, npos + 1 would wrap to 0 and the search
  // would find nothing; that case is caught by the ordered check above.
  EXPECT_EQ(first.output.find("game: login failure: code -9", first.output.find("game: login failure: code -9") + 1),
            std::string::npos)
      << "the logout is heard once";
  // The output holds both stdout and stderr, so neither stream may carry the password.
  EXPECT_EQ(first.output.find("demo2026"), std::string::npos) << "a password was shown";
  // Equal offsets mean that the first login failure of any code is the logout itself; an earlier
  // failure with another code would be found at a smaller offset.
  EXPECT_EQ(first.output.find("game: login failure"), first.output.find("game: login failure: code -9, 注销"))
      << "only the logout in the user center fails the login\n" << first.output;
  // The directory is iterated in no fixed order, so the names are only counted, and the launch
  // picture is looked up by its path.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(pictures)) names.push_back(entry.path().filename().string());
  EXPECT_GE(names.size(), 10u);
  EXPECT_TRUE(fs::exists(pictures / "00-launch.png"));

  DemoRun second = demo("");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_TRUE(inOrder(second.output, {
                                         "> tap 登录",
                                         "game: login success: user kt",
                                         "- ? tap #noticeClose  (skipped: the game is logged in)",
                                         "game: payment result: code 1",
                                         "> tap #serverTabComing",
                                         "game: login failure: code -9, 注销",
                                         "the script ran to its end",
                                     }))
      << second.output;
  // A step that is played is printed after "> " and a skipped one after "- ", so this shows that
  // the optional registration step was not played.
  EXPECT_EQ(second.output.find("> ? tap 一键注册"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("demo2026"), std::string::npos) << "a password was shown";
}

TEST_F(DemoScript, AStepThatCannotHappenFailsTheRunWithItsLine) {
  DemoRun run = demo("--script '" + script("tap 上报角色\n\n# the game has no such button\ntap 商城\n").string() + "'");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("alert: 提示: 请先登录 [OK]"), std::string::npos) << run.output;
  // The expected text stops before the number of seconds, which is not fixed here; the next two
  // checks cover how the wait ended.
  EXPECT_NE(run.output.find("FAILED at line 4 (tap 商城): \"商城\" is not on screen after "), std::string::npos) << run.output;
  // Nothing more can happen once the alert shows: the step gives up at once and says so.
  EXPECT_NE(run.output.find(" s, with nothing left to happen"), std::string::npos) << run.output;
  // 30 s is how long a step waits when something may still happen.
  EXPECT_EQ(run.output.find("after 30 s"), std::string::npos) << run.output;

  // Nothing pushed: no back arrow; logged out: no floating button.
  for (const auto& [step, why] : {std::pair<std::string, std::string>{"back", "the back arrow is not on screen"},
                                  {"tap @floating-button", "\"@floating-button\" is not on screen"}}) {
    DemoRun again = demo("--script '" + script(step + "\n").string() + "'");
    EXPECT_EQ(again.exitCode, 1) << again.output;
    EXPECT_NE(again.output.find("FAILED at line 1 (" + step + "): " + why), std::string::npos) << again.output;
  }
}

TEST_F(DemoScript, AServerNamedInTheGamesConfigurationIsUsedInsteadOfTheEmulator) {
  const fs::path bundle = root / "KeltarDemo.app";
  // The test works on a copy of the bundle, because the configuration is overwritten next and
  // other runs use the built one.
  fs::copy(fs::path(KELTAR_DEMO_EXECUTABLE).parent_path() / "KeltarDemo.app", bundle, fs::copy_options::recursive);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the game reads it. The address points at port 1 on loopback, where no server is expected to
  // answer.
  std::ofstream(bundle / "VQ.plist", std::ios::trunc)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>KELTAR_APPKEY</key><string>q7Hc2LwX9mTa4RkB</string><key>KELTAR_GAMEID</key><string>1001</string>"
         "<key>KELTAR_APPID</key><string>1</string><key>KELTAR_AGENT</key><string>1</string>"
         "<key>API_BASE_URL</key><string>http://127.0.0.1:1/sdkapicoupon/</string></dict></plist>\n";
  const fs::path steps = script(
      "tap 登录\ntype #pwdLoginName keltar_adult\ntype #pwdLoginPassword adult2026\ntap #pwdLoginSubmit\n"
      "expect \"login failure: code 501\"\n");
  // The run ends with the login window open; the window and its controller own each other
  // until the hand-over, as on the phone, so their memory is still in use at the exit.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The caller's sanitizer options are kept and the leak setting is appended, so it takes
  // precedence over an earlier one. A leak report would otherwise change the exit code. The null
  // check is needed because a std::string cannot be built from a null pointer.
  DemoRun run = demo("--bundle '" + bundle.string() + "' --script '" + steps.string() + "'",
                     "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0'");
  // The login fails, yet the run succeeds, because the script expects that failure.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("keltar-demo: server http://127.0.0.1:1/sdkapicoupon/"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("operator emulator"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("toast: 无法连接服务器"), std::string::npos) << run.output;
}

TEST_F(DemoScript, BadArgumentsAndBadScriptsAreRefusedBeforeTheGameStarts) {
  struct Case {
    std::string arguments, message;
  };
  // The entries are evaluated from first to last and each script() call numbers its file, so the
  // first entry gets steps1.txt, the name its message expects. A case with a script placed before
  // it would shift that number.
  const std::vector<Case> cases = {
      {"--script '" + script("tap 登录\nstore maybe\n").string() + "'", "steps1.txt: line 2: the store answers"},
      {"--script '" + script("taps 登录\n").string() + "'", "line 1: unknown step \"taps\""},
      {"--script '" + script("type #randomLoginPassword\n").string() + "'", "\"type\" takes 2 words, 1 given"},
      {"--script '" + script("expect \"unclosed\n").string() + "'", "a quote is not closed"},
      {"--script '" + (root / "missing.txt").string() + "'", "missing.txt: cannot be read"},
      {"--frobnicate", "unknown option --frobnicate"},
      {"--snapshots", "--snapshots needs a value"},
      {"--script '" + script("back now\n").string() + "'", "\"back\" takes 0 words, 1 given"},
      {"--script '" + script("tap \"#copyBtn|@shop\"\n").string() + "'", "unknown target \"@shop\""},
      {"--script '" + script("store approve 5\n").string() + "'", "only \"store defer\" takes a number of seconds"},
      {"--script '" + script("store defer soon\n").string() + "'", "a deferral is a number of seconds"},
      {"--script '" + script("store defer 5 6\n").string() + "'", "\"store\" takes 1 or 2 words, 3 given"},
      {"--script '" + script("type #codeF {sms:phone}\n").string() + "'", "\"{sms:PHONE}\" needs the phone's digits"},
      {"--script '" + script("type #codeF \"{sms:138 \"\n").string() + "'", "needs the phone's digits"},
      {"--script '" + script("expect-not\n").string() + "'", "\"expect-not\" takes 1 word, 0 given"},
      {"--script '" + script("absent \"\"\n").string() + "'", "an empty target"},
      {"--script '" + script("scroll-to @shop\n").string() + "'", "unknown target \"@shop\""},
      {"--window --script '" + script("tap 登录\n").string() + "'", "--window plays no script"},
      {"--window --snapshots '" + (root / "pictures").string() + "'", "--window plays no script"},
  };
  for (const auto& c : cases) {
    DemoRun run = demo(c.arguments);
    // Exit code 2 marks a refused run, as distinct from 1 for a step that failed while playing.
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
  // Checked once after the loop, since all the cases share this directory and a single started
  // game would have created it. The script files lie beside it, directly under the root, and do
  // not disturb the check.
  EXPECT_FALSE(fs::exists(root / "data")) << "nothing starts for a refused run";
}

}  // namespace
