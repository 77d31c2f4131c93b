// The HTTP core's limits against the real server over loopback: what one request may hold (its
// header and body however framed, no content encodings, what the body inflates to), and that slow
// or many clients neither hold workers nor outlive a stop.
#include <memory>
#include <thread>
#include <vector>

#include "sdk/protocol/GzipCodec.h"
#include "tests/server/RawClient.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using namespace std::chrono_literals;

class HttpLimitsTest : public ServerFixture {
 protected:
  void restartWith(http::Limits limits) {
    stopServer();
    DevServerOptions options;
    options.limits = limits;
    startServer(options);
  }
  std::string exchange(const std::string& request) {
    RawClient raw(server.port());
    raw.send(request);
    return raw.readReply();
  }
};

std::string chunked(std::size_t total) {
  std::string out = "POST /sdkapicoupon/login/dologin HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string piece(64 * 1024, 'a');
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  for (std::size_t sent = 0; sent < total; sent += piece.size()) out += size + piece + "\r\n";
  return out + "0\r\n\r\n";
}

TEST_F(HttpLimitsTest, RequestsBeyondTheLimitsAreRefused) {
  const std::string head = "POST /sdkapicoupon/login/dologin HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  std::string manyFields;
  for (int i = 0; i < 200; ++i) manyFields += "X-Field-" + std::to_string(i) + ": 1\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"a declared body over 1 MiB", head + "Content-Length: 2097152\r\n\r\n", 413},
      {"a chunked body over 1 MiB", chunked(2 << 20), 413},
      {"a gzip-encoded body", head + "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd", 415},
      {"200 header fields", head + manyFields + "\r\n", 431},
      {"a 20 KiB header line", head + "X-Long: " + std::string(20 * 1024, 'a') + "\r\n\r\n", 431},
      {"no HTTP at all", "HELLO THERE\r\n\r\n", 400},
  };
  for (const Case& c : cases) EXPECT_EQ(RawClient::status(exchange(c.request)), c.status) << c.what;
  // A chunked body within the limit is read as any other.
  std::string small = chunked(64 * 1024);
  EXPECT_EQ(RawClient::status(exchange(small)), 400) << "read, then refused as not the SDK's format";
}

TEST_F(HttpLimitsTest, ABodyThatInflatesPastItsBoundIsRefusedUndecoded) {
  std::optional<platform::Bytes> bomb = GzipCodec::compress(std::string(10 << 20, 'A'));
  ASSERT_TRUE(bomb);
  ASSERT_LT(bomb->size(), 64u * 1024);
  httplib::Result result = client()->Post("/sdkapicoupon/login/dologin", *bomb, "text/html");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 413);
}

TEST_F(HttpLimitsTest, ARequestReadTooSlowlyIsClosed) {
  http::Limits limits;
  limits.requestTimeout = 200ms;
  restartWith(limits);
  RawClient slow(server.port());
  ASSERT_TRUE(slow.send("GET /sdkapicoupon/News/lists?gid=1001 HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  slow.readToClose();
  EXPECT_TRUE(slow.closedByServer());
}

TEST_F(HttpLimitsTest, AConnectionEndsAfterItsNumberOfRequests) {
  http::Limits limits;
  limits.maxRequestsPerConnection = 2;
  restartWith(limits);
  RawClient raw(server.port());
  const std::string request = "GET /sdkapicoupon/News/lists?gid=1001 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_TRUE(raw.send(request + request + request));
  std::string replies = raw.readToClose();
  std::size_t second = replies.find("HTTP/1.1 200", 1);
  ASSERT_NE(second, std::string::npos) << replies;
  EXPECT_EQ(RawClient::status(replies), 200);
  EXPECT_EQ(replies.substr(0, second).find("Connection: close"), std::string::npos);
  EXPECT_NE(replies.find("Connection: close", second), std::string::npos);
  EXPECT_EQ(replies.find("HTTP/1.1", second + 1), std::string::npos) << "the third request is not answered";
  EXPECT_TRUE(raw.closedByServer());
}

// Slow clients hold a connection each but no worker: with 200 of them attached and a pool of 4,
// every other client is still answered.
TEST_F(HttpLimitsTest, SlowAndKeptAliveClientsDoNotStarveTheOthers) {
  http::Limits limits;
  limits.workers = 4;
  restartWith(limits);
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(slow.back()->send("GET /sdkapicoupon/News/lists HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow:"));
  }
  std::vector<std::unique_ptr<httplib::Client>> keptAlive;
  for (int i = 0; i < 16; ++i) {
    keptAlive.push_back(client());
    keptAlive.back()->set_keep_alive(true);
    ASSERT_TRUE(keptAlive.back()->Get("/sdkapicoupon/News/lists?gid=1001"));
  }
  for (int round = 0; round < 3; ++round) {
    for (auto& c : keptAlive) {
      httplib::Result again = c->Get("/sdkapicoupon/News/lists?gid=1001");
      ASSERT_TRUE(again);
      EXPECT_EQ(again->status, 200);
    }
  }
  auto fresh = client();
  fresh->set_read_timeout(5, 0);
  httplib::Result answered = fresh->Get("/sdkapicoupon/News/lists?gid=1001");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);
}

// What SIGTERM does: idle and half-sent connections are closed at once, not when they time out.
TEST_F(HttpLimitsTest, StopClosesIdleAndSlowConnectionsAtOnce) {
  http::Limits limits;
  limits.requestTimeout = 60s;
  limits.keepAliveTimeout = 60s;
  restartWith(limits);
  std::vector<std::unique_ptr<RawClient>> open;
  for (int i = 0; i < 8; ++i) {
    open.push_back(std::make_unique<RawClient>(server.port(), 5));
    ASSERT_TRUE(open.back()->send(i % 2 ? "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" : ""));
  }
  RawClient idle(server.port(), 5);
  ASSERT_TRUE(idle.send("GET /sdkapicoupon/News/lists?gid=1001 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  EXPECT_EQ(RawClient::status(idle.readReply()), 200);
  stopServer();
  idle.readToClose();
  EXPECT_TRUE(idle.closedByServer());
  for (auto& c : open) {
    c->readToClose();
    EXPECT_TRUE(c->closedByServer());
  }
}

}  // namespace
}  // namespace keltar::devserver::testing
