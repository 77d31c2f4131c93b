// The script language's steps, each played by keltar-demo on the emulator: what passes and what
// fails, with the line and the reason a tester reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

#include <thread>

#include "server/DevServer.h"
#include "tests/host/DemoScriptFixture.h"

namespace {

namespace fs = std::filesystem;
using keltar::testing::DemoRun;
using keltar::testing::DemoScript;

// The seeded adult logs in with the password (on a device that saved it, the steps are skipped).
const std::string kAdultLogsIn =
    "tap 登录\n? tap 账号登录\n? type #pwdLoginName keltar_adult\n? type #pwdLoginPassword adult2026\n"
    "? tap #pwdLoginSubmit\n? tap #noticeClose\nexpect \"login success\"\n";

// The password login's 忘记密码？ page, filled and sent: a code for the seeded adult's phone, then
// the new password with that code.
const std::string kResetOnThePage =
    "tap 登录\ntap 账号登录\ntap 忘记密码？\nwait 通过账号绑定的手机号重置密码。\ntype phone 13800138000\n"
    "tap 获取验证码\ntype code {sms:13800138000}\ntype password renewed2026\ntap 重置密码\n";

struct Case {
  std::string steps;
  int exitCode;
  std::vector<std::string> lines;  // in this order in the output
};

class DemoScriptLanguage : public DemoScript {
 protected:
  // Each case on a device and an emulator of its own. Many end with the login window open; the
  // window and its controller own each other until the hand-over, as on the phone, so their
  // memory is still in use at the exit.
  void playAll(const std::vector<Case>& cases, const std::string& options = "") {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string environment = "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0'";
    int n = 0;
    for (const Case& c : cases) {
      const std::string data = "--data '" + (root / ("case" + std::to_string(++n))).string() + "' ";
      DemoRun run = demo("--script '" + script(c.steps).string() + "' " + data + options, environment);
      EXPECT_EQ(run.exitCode, c.exitCode) << c.steps << "\n" << run.output;
      EXPECT_TRUE(inOrder(run.output, c.lines)) << c.steps << "\n" << run.output;
    }
  }
};

TEST_F(DemoScriptLanguage, NegativeChecksFailOnlyWhenWhatMustNotComeComes) {
  playAll({
      {"tap 上报角色\nexpect 请先登录\nexpect-not 登录成功\nabsent @floating-button\nabsent 商城\n",
       0,
       {"> expect-not 登录成功  (not seen)", "> absent @floating-button  (not shown)", "> absent 商城  (not shown)"}},
      // The alert came before the check: it counts, it is after what the last expect matched.
      {"tap 上报角色\nexpect-not 请先登录\n",
       1,
       {"FAILED at line 2 (expect-not 请先登录): \"请先登录\" came: alert: 提示: 请先登录 [OK]"}},
      {"absent 登录\n", 1, {"FAILED at line 1 (absent 登录): \"登录\" is still shown after "}},
      {kAdultLogsIn + "absent 登录|@floating-button\n", 1, {"\"登录|@floating-button\" is still shown"}},
  });
}

TEST_F(DemoScriptLanguage, ExpectMatchesLaterFactsOfTheSameLine) {
  playAll({
      {kAdultLogsIn + "expect \"real-name status 1\"\nexpect \"with a sign\"\nexpect 登录成功\n",
       0,
       {"> expect \"real-name status 1\"  (seen)", "> expect \"with a sign\"  (seen)", "> expect 登录成功  (seen)"}},
      // What comes before the last match on its line is used up.
      {kAdultLogsIn + "expect \"real-name status 1\"\nexpect \"user keltar_adult\"\n",
       1,
       {"FAILED at line 9 (expect \"user keltar_adult\"): nothing with \"user keltar_adult\" came"}},
  });
}

TEST_F(DemoScriptLanguage, AlternativesTakeWhatAFingerCanReach) {
  playAll({
      // The game's button is shown behind the login window: the panel's tab is what a finger reaches.
      {"tap 登录\ntap 手机注册\ntap \"支付 6 元|账号登录\"\nwait #pwdLoginName\n",
       0,
       {"> tap \"支付 6 元|账号登录\"", "> wait #pwdLoginName"}},
      {"tap 登录\ntap 手机注册\ntap \"支付 6 元|没有这个\"\n",
       1,
       {"FAILED at line 3 (tap \"支付 6 元|没有这个\"): \"支付 6 元|没有这个\" is shown but not ready (covered"}},
      // The floating button may come first among the alternatives.
      {"tap \"@floating-button|#copyBtn\"\n", 1, {"\"@floating-button|#copyBtn\" is not on screen"}},
  });
}

TEST_F(DemoScriptLanguage, SmsCodesOfTheInProcessEmulatorAreTypedOnThePage) {
  playAll({
      {kResetOnThePage + "expect 密码修改成功\n",
       0,
       {"> wait 通过账号绑定的手机号重置密码。  (on the page)", "> type phone 13800138000  (on the page)",
        "> tap 获取验证码  (on the page)", "> type code {sms:13800138000}  (on the page)  (SMS code ",
        "> type password ********  (on the page)", "> tap 重置密码  (on the page)",
        "> expect 密码修改成功  (seen on the page)"}},
      // A phone registration in the login panel's own fields.
      {"tap 登录\ntap 手机注册\ntype #phoneLoginPhone 13800138001\ntap #phoneLoginGetCode\n"
       "type #phoneLoginCode {sms:13800138001}\ntype #phoneLoginPassword phone2026\ntap #phoneLoginSubmit\n"
       "wait 实名认证\n",
       0,
       {"toast: 验证码已发送", "> type #phoneLoginCode {sms:13800138001}  (SMS code ", "> wait 实名认证"}},
      // No code goes to a phone that no account has bound.
      {"tap 登录\ntap 账号登录\ntap 忘记密码？\ntype phone 13700137000\ntap 获取验证码\ntype code {sms:13700137000}\n",
       1,
       {"FAILED at line 6 (type code {sms:13700137000}): no SMS code came for 13700137000 after 30 s"}},
      {"tap 登录\ntap 账号登录\ntap 忘记密码？\ntype nickname 王\n", 1, {"\"nickname\" is not on screen"}},
      {"tap 登录\ntap 账号登录\ntap 忘记密码？\ntap 发送\n", 1, {"\"发送\" is not on screen"}},
  });
}

TEST_F(DemoScriptLanguage, TheLoginPanelsPagesAreLeftByTheirBackArrow) {
  playAll({{"tap 登录\ntap 账号登录\ntap 忘记密码？\nwait 通过账号绑定的手机号重置密码。\nback\nwait #pwdLoginName\n"
            "absent 通过账号绑定的手机号重置密码。\ntap 一键注册\ntap 《用户协议》\nwait 一、账号\nback\n"
            "wait #randomLoginSubmit\n",
            0,
            {"> back", "> wait #pwdLoginName", "> absent 通过账号绑定的手机号重置密码。  (not shown)", "> back",
             "> wait #randomLoginSubmit"}}});
}

// An emulator of its own on loopback with the demo seed, as scripts/demo --serve starts it.
std::optional<std::string> startEmulator(keltar::devserver::DevServer& server, const fs::path& database) {
  keltar::devserver::DevServerOptions options;
  options.port = 0;
  options.database = database;
  options.seed = true;
  options.console = [](const std::string&) {};
  options.requestLog = [](const std::string&) {};
  return server.start(options);
}

TEST_F(DemoScriptLanguage, TheSettingsPageIsUsedThroughItsFormsAndReadOnceReplaced) {
  const std::string settings =
      kAdultLogsIn + "tap @floating-button\ntap @floating-button\nscroll-to #userRow\ntap #userRow\nwait 用户设置\n"
                     "type nickname 小王\ntap 保存\nexpect 昵称已修改\n";
  playAll({
      {settings + "type phone 13700137000\ntap 获取验证码\nexpect 验证码已发送\ntype code {sms:13700137000}\n"
                  "tap 绑定\nexpect 手机号绑定成功\n",
       0,
       {"> tap 保存  (on the page)", "> expect 昵称已修改  (seen on the page)", "> tap 获取验证码  (on the page)",
        "> type code {sms:13700137000}  (on the page)  (SMS code ", "> expect 手机号绑定成功  (seen on the page)"}},
      // The page sent is not read again: the one that replaced it says the phone is taken.
      {settings + "type phone 13900139000\ntap 获取验证码\nexpect 该手机号已绑定其他账号\nexpect 昵称已修改\n",
       1,
       {"> expect 该手机号已绑定其他账号  (seen on the page)",
        "FAILED at line 19 (expect 昵称已修改): nothing with \"昵称已修改\" came"}},
  });
}

TEST_F(DemoScriptLanguage, SmsCodesOfAServerComeThroughItsAdminApi) {
  keltar::devserver::DevServer server;
  auto base = startEmulator(server, root / "server.db");
  ASSERT_TRUE(base);
  playAll({{kResetOnThePage + "expect 密码修改成功\n", 0, {"(SMS code ", "(seen on the page)"}}},
          "--server " + *base);

  // A server that wants its admin token, given a wrong one.
  httplib::Server guarded;
  guarded.Get("/admin/api/sms", [](const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value("X-Admin-Token") != "right") {
      response.status = 401;
      return;
    }
    response.set_content(R"({"ok":true,"rows":[]})", "application/json");
  });
  const int port = guarded.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { guarded.listen_after_bind(); });  // connections wait in the backlog until then
  const std::string url = "--server http://127.0.0.1:" + std::to_string(port) + "/ ";
  playAll({{"type #codeF {sms:13800138000}\n",
            1,
            {"(the SMS codes cannot be read: the server's admin API wants its token (--admin-token TOKEN))",
             "FAILED at line 1 (type #codeF {sms:13800138000}): the SMS codes cannot be read"}}},
          url + "--admin-token wrong");
  playAll({{"type #codeF {sms:13800138000}\n", 1, {"no SMS code came for 13800138000"}}}, url + "--admin-token right");
  guarded.stop();
  serving.join();
}

TEST_F(DemoScriptLanguage, LinksOnPagesAreFollowedAndWhatOpensOutsideIsPrinted) {
  const std::string service = kAdultLogsIn + "tap @floating-button\ntap @floating-button\ntap #shortcut12\nwait 客服中心\n";
  playAll({
      {service + "tap \"QQ 客服（mqqapi）\"\nexpect \"opened: mqqapi://card/show_pslcard\"\n"
                 "tap \"复制礼包码 KELTAR2026\"\nexpect 复制成功\nexpect-not opened:\n",
       0,
       {"> tap \"QQ 客服（mqqapi）\"  (on the page)", "    opened: mqqapi://card/show_pslcard?src_type=internal&uin=10000",
        "> expect \"opened: mqqapi://card/show_pslcard\"  (seen)", "toast: 复制成功", "> expect-not opened:  (not seen)"}},
      {service + "tap \"微信（weixin）\"\nexpect-not opened:\n",
       1,
       {"FAILED at line 13 (expect-not opened:): \"opened:\" came: opened: weixin://dl/chat"}},
      {service + "tap 没有这个链接\n", 1, {"\"没有这个链接\" is not on screen"}},
      {service + "expect 没有这段话\n", 1, {"FAILED at line 12 (expect 没有这段话): nothing with \"没有这段话\" came"}},
      {service + "wait 没有这段话\n", 1, {"FAILED at line 12 (wait 没有这段话): \"没有这段话\" is not on screen"}},
  });
}

TEST_F(DemoScriptLanguage, AStoreAnswerHoldsUntilTheNextStoreStep) {
  // Each purchase starts the instant the game has heard the previous one's result.
  const std::string pay = "tap \"支付 6 元\"\nexpect \"payment result\"\n";
  playAll({
      {kAdultLogsIn + "store cancel\n" + pay + pay + "store defer 5\n" + pay + pay,
       0,
       {"> store cancel  (the payment sheets answer cancel)", "game: payment result: code -2",
        "game: payment result: code -2", "> store defer 5  (the payment sheets answer defer, approved after 5 s)",
        "game: payment result: code 1", "game: payment result: code 1"}},
      {kAdultLogsIn + "store fail\n" + pay + pay + "expect \"code 1\"\n",
       1,
       {"game: payment result: code -1", "game: payment result: code -1",
        "FAILED at line 13 (expect \"code 1\"): nothing with \"code 1\" came"}},
      // Longer than a step waits.
      {kAdultLogsIn + "store defer 100\n" + pay,
       1,
       {"FAILED at line 10 (expect \"payment result\"): nothing with \"payment result\" came after 30 s"}},
  });
}

TEST_F(DemoScriptLanguage, TheUpdatePromptsDownloadAddressIsPrintedWhenOpened) {
  keltar::devserver::DevServer server;
  auto base = startEmulator(server, root / "server.db");
  ASSERT_TRUE(base);
  httplib::Client operatorClient("127.0.0.1", server.port());
  auto changed = operatorClient.Post("/admin/api/games/1001",
                                     R"({"min_version":"9.0","download_url":"https://example.com/keltar-demo.apk"})",
                                     "application/json");
  ASSERT_TRUE(changed && changed->status == 200) << (changed ? changed->body : "no reply");
  const std::string refused =
      "tap 登录\ntap 账号登录\ntype #pwdLoginName keltar_adult\ntype #pwdLoginPassword adult2026\n"
      "tap #pwdLoginSubmit\ntap 立即更新\n";
  playAll({{refused + "expect \"opened: https://example.com/keltar-demo.apk\"\n",
            0,
            {"> tap 立即更新", "    opened: https://example.com/keltar-demo.apk", "(seen)"}},
           {refused + "expect-not opened:\n",
            1,
            {"FAILED at line 7 (expect-not opened:): \"opened:\" came: opened: https://example.com/keltar-demo.apk"}}},
          "--server " + *base);
}

// The width of a PNG file's image, from its header.
unsigned pngWidth(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  return unsigned(header[16]) << 24 | unsigned(header[17]) << 16 | unsigned(header[18]) << 8 | header[19];
}

TEST_F(DemoScriptLanguage, TheHeadlessPhoneMayBeHeldSideways) {
  // The shipped session, the user center's screens scrolled through on their narrow gaps.
  const fs::path pictures = root / "sideways";
  DemoRun run = demo("--landscape --snapshots '" + pictures.string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(inOrder(run.output, {"> scroll-to #logoutBtn", "game: login failure: code -9", "the script ran to its end"}));
  EXPECT_EQ(pngWidth(pictures / "00-launch.png"), 1334u);  // 667 points at two pixels each
  for (const auto& entry : fs::directory_iterator(pictures)) {
    EXPECT_EQ(entry.path().filename().string().find("failed"), std::string::npos);
  }

  const fs::path failed = root / "sideways-failed";
  run = play("tap 商城\n", "--landscape --snapshots '" + failed.string() + "'");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(pngWidth(failed / "01-failed.png"), 1334u);
}

TEST_F(DemoScriptLanguage, TheFailedStepsPictureIsWrittenEvenWhenTheScreenDidNotChange) {
  const fs::path pictures = root / "pictures";
  DemoRun run = play("tap 商城\n", "--snapshots '" + pictures.string() + "'");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(fs::exists(pictures / "00-launch.png"));
  EXPECT_TRUE(fs::exists(pictures / "01-failed.png"));
}

}  // namespace
