// The notice step decides from the notice reply: one the emulator cannot give (a null content, a
// failed request) comes from a relay in front of it that answers the notice request itself.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "sdk/core/ShareVale.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "tests/support/LoginSteps.h"

namespace keltar::testing {
namespace {

// Forwards every request to the emulator except the notice request, which it answers with the
// reply set last (HTTP 500 when none is set).
class NoticeRelay {
 public:
  // The port is bound before the thread starts, so the address is known by the time the
  // constructor returns. Waiting until the server runs keeps the first request from arriving too
  // early.
  explicit NoticeRelay(int emulatorPort) : emulatorPort_(emulatorPort) {
    server_.set_tcp_nodelay(true);
    server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
      // The notice request is picked out by the end of its path and does not reach the emulator.
      if (request.path.ends_with("Sdkmsg/getmsg")) return answerNotice(response);
      httplib::Client emulator("127.0.0.1", emulatorPort_);
      emulator.set_tcp_nodelay(true);
      auto forwarded = emulator.Post(request.path.c_str(), request.body, request.get_header_value("Content-Type").c_str());
      // A dead emulator becomes a 502, which keeps it apart from the 500 of an unset notice.
      if (!forwarded) return void(response.status = 502);
      response.status = forwarded->status;
      response.set_content(forwarded->body, forwarded->get_header_value("Content-Type").c_str());
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // Stopping the server lets the listening call return, so the join can finish. Destroying a
  // thread that is still joinable would end the program.
  ~NoticeRelay() {
    server_.stop();
    thread_.join();
  }

  std::string apiBaseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/sdkapicoupon/"; }
  // The reply is set on the test's thread and read on a server thread, hence the lock here and in
  // answerNotice.
  void setNotice(std::optional<platform::Value> reply) {
    std::lock_guard lock(mutex_);
    notice_ = std::move(reply);
  }

 private:
  void answerNotice(httplib::Response& response) {
    std::lock_guard lock(mutex_);
    // The reply is encoded with the table from the SDK's current settings. No reply and a failed
    // encoding both leave the body null and end as a 500.
    auto body = notice_ ? DecodeGzipBase64::encodeReply(*notice_, SDKSettings::shared().values()->bodyKeyTable)
                        : std::nullopt;
    if (!body) return void(response.status = 500);
    response.set_content(std::string(body->begin(), body->end()), "application/octet-stream");
  }

  int emulatorPort_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::optional<platform::Value> notice_;
};

// A nullptr as content becomes a JSON null, which is not the same case as a missing key.
platform::Value notice(int status, int id, const platform::Value& content) {
  return {{"code", 1}, {"msg", "获取成功"}, {"data", {{"id", id}, {"status", status}, {"content", content}}}};
}

using NoticeStep = LoginFixture;

// A notice needs content, and then either status 1 or an id other than the stored 7. Its id is
// stored only if it was shown: id 8 replaces 7, while id 9 with null content leaves 7 in place.
TEST_F(NoticeStep, ShowsANoticeOfStatusOneOrANewIdWithContentAndAlwaysReachesTheGame) {
  struct Case {
    const char* what;
    std::optional<platform::Value> reply;
    bool shown;
    const char* storedAfter;
  } cases[] = {
      {"status 1, same id", notice(1, 7, "每次都显示"), true, "7"},
      {"status 0, same id", notice(0, 7, "只显示一次"), false, "7"},
      {"status 0, new id", notice(0, 8, "新公告"), true, "8"},
      {"status 1, null content", notice(1, 9, nullptr), false, "7"},
      {"no content key", platform::Value{{"code", 1}, {"data", {{"id", 10}, {"status", 1}}}}, false, "7"},
      {"request failed", std::nullopt, false, "7"},
  };
  NoticeRelay relay(server.port());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    relaunchApp();
    SDKSettings::shared().setApiBaseURL(relay.apiBaseURL());
    relay.setNotice(c.reply);
    auto& session = ShareVale::sharedInstance();
    session.setUserName(std::string(kAdult));
    session.setPassWord(std::string(kAdultPassword));
    session.setLoginStyle(LoginStyle::loggedIn);
    // Set again for each case, because a shown notice changes it.
    session.setNoticeId(std::string("7"));
    openLogin();  // logs in automatically
    // Either outcome ends the wait, so a case with the wrong outcome fails at the comparison below
    // instead of timing out.
    ASSERT_TRUE(waitFor([&] { return find("notice") || !host.successes.empty(); }));
    EXPECT_EQ(find("notice") != nullptr, c.shown);
    if (c.shown) {
      EXPECT_TRUE(loginVC()->loginView()->isHidden());
      EXPECT_EQ(find<platform::TextView>("noticeText")->text(), platform::textValue(c.reply->at("data").at("content")));
      // While the notice is open the game has not yet heard of the login; closing it lets the
      // login go on.
      EXPECT_TRUE(host.successes.empty());
      ASSERT_TRUE(tapOn("noticeClose"));
      EXPECT_FALSE(find("notice"));
      ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
    }
    // One success in each case, also when the notice request failed.
    EXPECT_EQ(host.successes.size(), 1u);
    EXPECT_EQ(session.noticeId(), c.storedAfter);
  }
}

}  // namespace
}  // namespace keltar::testing
