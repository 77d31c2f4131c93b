// Fault rules applied by the running emulator, as a client sees them over loopback, and the
// request log that records every exchange decoded, masked and marked with its fault.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "sdk/protocol/DecodeGzipBase64.h"
#include "server/FaultReplies.h"
#include "server/WorkbenchHooks.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver {
namespace {

using platform::Value;
using testing::kAdult;
using testing::kAdultPassword;
using testing::kDevice;

// What a plain socket gets for one request: the bytes before the end, and how it ended.
struct RawExchange {
  std::string received;
  bool reset = false;  // ECONNRESET rather than an orderly end
};

RawExchange exchange(int port, const std::string& path, const std::string& body) {
  RawExchange out;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  EXPECT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  char buffer[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      out.received.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    out.reset = n < 0 && errno == ECONNRESET;
    break;
  }
  ::close(fd);
  return out;
}

class FaultInjectionTest : public testing::ServerFixture {
 protected:
  std::string loginBody() {
    return DecodeGzipBase64::codingJSON(loginParams(kAdult, kAdultPassword), keyTable()).value_or("");
  }
  Value addRule(const Value& rule) {
    Value added = admin("POST", "faults", rule);
    EXPECT_EQ(added["ok"], true) << added.dump();
    return added["rule"];
  }
  Value newestRequest() { return admin("GET", "requests?limit=1")["requests"][0]; }
};

TEST_F(FaultInjectionTest, EachKindChangesWhatTheClientGets) {
  struct Case {
    Value rule;
    int status;
    // What the body is: the normal reply, none, an HTML page, or a reply that does not decode.
    enum { Reply, Empty, Html, Garbled, Text } body;
  };
  const Case cases[] = {
      {{{"kind", "status"}, {"status", 503}}, 503, Case::Reply},
      {{{"kind", "status"}, {"status", 500}, {"body", "maintenance"}}, 500, Case::Text},
      {{{"kind", "delay"}, {"delay_ms", 0}}, 200, Case::Reply},
      {{{"kind", "slow-body"}, {"duration_ms", 0}, {"piece_bytes", 7}}, 200, Case::Reply},
      {{{"kind", "empty"}}, 200, Case::Empty},
      {{{"kind", "undecodable"}}, 200, Case::Html},
      {{{"kind", "truncated"}}, 200, Case::Garbled},
      {{{"kind", "wrong-key"}}, 200, Case::Garbled},
  };
  for (const Case& c : cases) {
    Value rule = c.rule;
    rule["path"] = "login/dologin";
    rule["count"] = 1;
    Value added = addRule(rule);
    SCOPED_TRACE(added.dump());
    httplib::Result result = client()->Post("/sdkapicoupon/login/dologin", loginBody(), "text/html");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    std::optional<Value> reply = DecodeGzipBase64::decodingJSON(result->body, keyTable());
    switch (c.body) {
      case Case::Reply: EXPECT_TRUE(reply && (*reply)["z"] == 1); break;
      case Case::Empty: EXPECT_TRUE(result->body.empty()); break;
      case Case::Html: EXPECT_EQ(result->body, undecodableBody()); break;
      case Case::Garbled: EXPECT_FALSE(reply); break;
      case Case::Text: EXPECT_EQ(result->body, "maintenance"); break;
    }
    Value logged = newestRequest();
    EXPECT_EQ(logged["fault"], added["description"]);
    EXPECT_EQ(logged["status"], c.status);
    // The log keeps what the endpoint answered, whatever the fault made of it.
    EXPECT_EQ(logged["reply"]["z"], 1);
  }
  // Spent rules stay listed with how often they fired; the next login is normal.
  Value rules = admin("GET", "faults")["rules"];
  for (const Value& rule : rules) EXPECT_EQ(rule["remaining"], 0);
  EXPECT_EQ(login(kAdult, kAdultPassword)["z"], 1);
  EXPECT_TRUE(newestRequest()["fault"].is_null());
}

TEST_F(FaultInjectionTest, DropResetAndStallEndTheConnectionWithoutAnAnswer) {
  const std::pair<Value, bool> cases[] = {
      {{{"kind", "drop"}}, false},
      {{{"kind", "reset"}}, true},
      {{{"kind", "stall"}, {"stall_ms", 0}}, false},
  };
  for (const auto& [kind, reset] : cases) {
    Value rule = kind;
    rule["path"] = "*";
    rule["count"] = 1;
    Value added = addRule(rule);
    SCOPED_TRACE(added.dump());
    RawExchange got = exchange(server.port(), "/sdkapicoupon/login/dologin", loginBody());
    EXPECT_EQ(got.received, "");
    EXPECT_EQ(got.reset, reset);
    Value logged = newestRequest();
    EXPECT_EQ(logged["fault"], added["description"]);
    EXPECT_EQ(logged["status"], 0);
    EXPECT_EQ(logged["reply"]["z"], 1);  // the login was made; its answer was lost
  }
}

TEST_F(FaultInjectionTest, PathRulesComeFirstAndPlainEndpointsPassGarblingBy) {
  addRule({{"path", "*"}, {"kind", "truncated"}});
  addRule({{"path", "Server/lists"}, {"kind", "status"}, {"status", 502}, {"count", 1}});
  Value servers = plain("Server/lists", {{"gid", testing::kGameId}});
  EXPECT_EQ(newestRequest()["status"], 502);
  servers = plain("Server/lists", {{"gid", testing::kGameId}});
  EXPECT_TRUE(servers.is_object());
  EXPECT_TRUE(newestRequest()["fault"].is_null());
  int status = 0;
  EXPECT_FALSE(post("login/dologin", loginParams(kAdult, kAdultPassword), &status));
  EXPECT_EQ(newestRequest()["fault"], "truncated");
  // Pages and the admin are never faulted; the admin is not logged.
  EXPECT_TRUE(admin("GET", "faults")["ok"] == true);
  EXPECT_NE(newestRequest()["path"], "/admin/api/faults");
}

TEST_F(FaultInjectionTest, TheLogShowsDecodedExchangesWithTheirSecretsMasked) {
  Value loggedIn = login(kAdult, kAdultPassword);
  call("login/logout", {{"z", kAdult}, {"d", kDevice}});
  plain("Server/lists", {{"gid", testing::kGameId}});
  Value all = admin("GET", "requests")["requests"];
  ASSERT_EQ(all.size(), 3u);
  Value login = admin("GET", "requests?path=login/dologin")["requests"];
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0]["path"], "/sdkapicoupon/login/dologin");
  EXPECT_EQ(login[0]["account"], kAdult);
  EXPECT_EQ(login[0]["request"]["z"], kAdult);
  EXPECT_EQ(login[0]["request"]["b"], "***");
  for (const char* key : {"c", "d", "sid"}) EXPECT_EQ(login[0]["reply"][key], "***") << key;
  EXPECT_EQ(login[0]["reply"]["z"], 1);
  std::string stored = all.dump();
  EXPECT_EQ(stored.find(kAdultPassword), std::string::npos);
  EXPECT_EQ(stored.find(platform::textValue(loggedIn["sid"]).value_or("-")), std::string::npos);
  EXPECT_EQ(admin("GET", "requests?account=" + std::string(kAdult))["requests"].size(), 2u);
  EXPECT_EQ(admin("GET", "requests?path=/sdkapicoupon/Server/lists")["requests"].size(), 1u);
  int status = 0;
  for (const char* limit : {"0", "501", "x", "-1"}) {
    admin("GET", std::string("requests?limit=") + limit, Value::object(), &status);
    EXPECT_EQ(status, 400) << limit;
  }
}

TEST_F(FaultInjectionTest, ABodyThatDoesNotDecodeIsLoggedAsWhatCame) {
  httplib::Result result = client()->Post("/sdkapicoupon/login/dologin", "not the format", "text/html");
  ASSERT_TRUE(result);
  Value logged = newestRequest();
  EXPECT_EQ(logged["status"], 400);
  EXPECT_EQ(logged["request"], "(14 bytes that are not the request format)");
  EXPECT_EQ(logged["reply"]["x"], "请求格式错误");
}

}  // namespace
}  // namespace keltar::devserver
