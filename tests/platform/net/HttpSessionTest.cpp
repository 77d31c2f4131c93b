/*
 * Runs the HTTP session against a real server on the loopback interface, while time-outs and cache
 * ages follow the run loop's virtual clock. A test adds its handlers, starts the server, sends
 * requests and turns the main run loop until the completions have run there; the handlers run on
 * the server's own threads. The gate lets a test hold a reply for as long as it needs, to check
 * time-outs, cancelling and teardown with a request truly in flight.
 */
#include "platform/net/HttpSession.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PersistenceQueue.h"
#include "platform/net/ResponseCache.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using platform::testing::Gate;
using platform::testing::LoopbackServer;

// The 16 added to the window bits asks zlib for a gzip header and trailer instead of its own.
// deflateBound sizes the output for the worst case, so one deflate call with Z_FINISH is enough,
// and the unused tail is cut off afterwards.
std::string gzip(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

HttpRequest requestFor(const std::string& url, const std::string& method = "GET") {
  HttpRequest request;
  request.method = method;
  request.url = url;
  return request;
}

class HttpSessionTest : public ::testing::Test {
 protected:
  HttpSessionTest() {
    server.server().Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      gate.wait();
      res.set_content("late", "text/plain");
    });
  }
  // Runs before any member is destroyed, so a handler still waiting in /hold is released and not
  // left blocked while the server goes down.
  ~HttpSessionTest() override { gate.open(); }

  // Turns the main loop until the completion has filled reply. If none comes within the limit, the
  // expectation fails and an empty response is returned, which lets the caller's checks go on.
  HttpResponse fetch(HttpRequest request) {
    std::optional<HttpResponse> reply;
    HttpSession::shared().send(std::move(request), [&](HttpResponse r) { reply = std::move(r); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return reply.has_value(); }, 120));
    return reply.value_or(HttpResponse{});
  }

  HttpResponse get(const std::string& path) { return fetch(requestFor(server.url(path))); }

  // Declared before the server so that it outlives it: handlers wait on the gate.
  Gate gate;
  LoopbackServer server;
  keltar::testing::TestEnvironment env;  // ends first: the session closes its connections
};

TEST_F(HttpSessionTest, DeliversStatusHeadersAndBodyOnTheMainLoop) {
  server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.status = 201;
    res.set_header("X-Reply", "yes");
    res.set_content("hello", "text/plain; charset=utf-8");
  });
  server.start();

  std::optional<HttpResponse> reply;
  bool onMainThread = false;
  HttpSession::shared().send(requestFor(server.url("/hello")), [&](HttpResponse r) {
    onMainThread = RunLoop::main().isMainThread();
    reply = std::move(r);
  });
  EXPECT_FALSE(reply.has_value()) << "a completion never runs inside send()";
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return reply.has_value(); }, 120));

  EXPECT_TRUE(onMainThread);
  EXPECT_FALSE(reply->error);
  EXPECT_EQ(reply->status, 201);
  // Found although the server sent it as X-Reply: names are matched without regard to case.
  EXPECT_EQ(reply->header("x-reply"), "yes");
  EXPECT_EQ(reply->mimeType(), "text/plain");
  EXPECT_EQ(reply->body, "hello");
}

TEST_F(HttpSessionTest, SendsMethodHeadersAndBody) {
  std::map<std::string, std::string> seen;
  server.server().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    seen = {{"method", req.method},
            {"type", req.get_header_value("Content-Type")},
            {"custom", req.get_header_value("X-Custom")},
            {"expect", req.get_header_value("Expect")},
            {"body", req.body}};
    res.set_content("ok", "text/plain");
  });
  server.start();

  const std::string body(5000, 'b');  // large enough that a client might ask for 100-continue
  HttpRequest request = requestFor(server.url("/echo"), "POST");
  request.headers = {{"Content-Type", "text/html"}, {"X-Custom", "v 1"}};
  request.body = body;
  const HttpResponse reply = fetch(request);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(seen["method"], "POST");
  EXPECT_EQ(seen["type"], "text/html");
  EXPECT_EQ(seen["custom"], "v 1");
  EXPECT_EQ(seen["expect"], "");
  EXPECT_EQ(seen["body"], body);
}

TEST_F(HttpSessionTest, DecodesAGzipEncodedReply) {
  const std::string text(10000, 'z');
  server.server().Get("/gz", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(gzip(text), "application/octet-stream");
  });
  server.start();
  const HttpResponse reply = get("/gz");
  EXPECT_FALSE(reply.error);
  EXPECT_EQ(reply.body, text);
}

TEST_F(HttpSessionTest, ReportsRequestsThatCannotBeSent) {
  // Starting and stopping the server yields a URL whose port was real but has no listener left, so
  // the connection is refused.
  server.start();
  const std::string refused = server.url("/gone");
  server.stop();
  const struct {
    std::string url;
    HttpErrorCode code;
  } cases[] = {
      {refused, HttpErrorCode::cannotConnect},
      {"ftp://127.0.0.1/file", HttpErrorCode::badURL},
      {"login/dologin", HttpErrorCode::badURL},
      {"", HttpErrorCode::badURL},
  };
  for (const auto& c : cases) {
    // Even a URL that cannot be used is reported through the completion, with status 0, so callers
    // have a single path for failures.
    const HttpResponse reply = fetch(requestFor(c.url));
    ASSERT_TRUE(reply.error) << c.url;
    EXPECT_EQ(reply.error->code, c.code) << c.url << ": " << reply.error->description;
    EXPECT_FALSE(reply.error->description.empty());
    EXPECT_EQ(reply.status, 0);
  }
}

// The server holds the reply on purpose and the test says so: virtual time jumps to the request's
// time-out, which cancels the transfer.
TEST_F(HttpSessionTest, AHeldRequestTimesOutAtItsTimeOutOnTheLoopsClock) {
  server.start();
  // A short time-out, none and a negative one; for each the expected wait is whatever timeoutOf
  // makes of it.
  for (const std::optional<Seconds> timeout : {std::optional<Seconds>(0.3), std::optional<Seconds>(),
                                               std::optional<Seconds>(-1)}) {
    HttpRequest request = requestFor(server.url("/hold"));
    request.timeout = timeout;
    std::optional<HttpResponse> reply;
    const Seconds sent = clock().uptime();
    HttpSession::shared().send(request, [&](HttpResponse r) { reply = std::move(r); });
    // Tells the loop not to wait for the transfer. Without it the clock would stand still while
    // the reply is on its way, and this reply never comes while the gate is shut.
    RunLoop::main().holdActivitiesInFlight();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return reply.has_value(); }, 120));
    ASSERT_TRUE(reply->error);
    EXPECT_EQ(reply->error->code, HttpErrorCode::timedOut);
    EXPECT_TRUE(reply->body.empty());
    // The clock jumps straight to the timer, so the elapsed time needs no margin for real delays.
    EXPECT_DOUBLE_EQ(clock().uptime() - sent, HttpSession::timeoutOf(request));
  }
  EXPECT_EQ(HttpSession::timeoutOf(HttpRequest{}), HttpSession::defaultTimeout);
}

// A reply slower in real time than its time-out in virtual time: the loop waits for it and does
// not jump to the time-out (nor to a later timer) while it is on its way.
TEST_F(HttpSessionTest, ASlowReplyIsNotTimedOutByAJump) {
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server's own work
    res.set_content("done", "text/plain");
  });
  server.start();
  bool later = false;
  RunLoop::main().postAfter(1, [&] { later = true; });
  HttpRequest request = requestFor(server.url("/slow"));
  // The server takes 0.2 s of real time, four times this time-out, which counts in virtual time.
  request.timeout = 0.05;
  const HttpResponse reply = fetch(request);
  EXPECT_FALSE(reply.error) << reply.error->description;
  EXPECT_EQ(reply.body, "done");
  EXPECT_FALSE(later);
  EXPECT_EQ(clock().uptime(), 0);
  // Its time-out timer went with the reply: nothing is left but the later timer.
  EXPECT_EQ(RunLoop::main().nextTimerUptime(), 1);
}

// What was stored before a request is durable before the server hears of it. The write is held
// at its rename until the request reaches the server, or a bound passes: a session that did not
// wait would let the server see no record.
TEST_F(HttpSessionTest, ARequestGoesOutOnlyOnceTheWritesBeforeItAreDurable) {
  const std::string record = (env.dataDir() / "record").string();
  std::mutex mutex;
  std::condition_variable arrived;
  // The outer optional is empty until the server handles the request; the inner one is empty if
  // the file was missing then. The two tell no request yet from a request that came too early.
  std::optional<std::optional<std::string>> seenByServer;
  server.server().Get("/record", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    seenByServer = readFile(record);
    arrived.notify_all();
    res.set_content("ok", "text/plain");
  });
  server.start();
  PersistenceQueue::shared().setBeforeRenameHookForTesting([&](const std::string&, const Bytes&) {
    std::unique_lock lock(mutex);
    // The wait gives up the mutex, so the handler can take it and record what it sees. With a
    // session that waits for the write, the request cannot arrive during this time, so the 200 ms
    // run out and the rename goes ahead; without the bound the two would wait for each other for
    // ever.
    arrived.wait_for(lock, std::chrono::milliseconds(200), [&] { return seenByServer.has_value(); });
  });
  PersistenceQueue::shared().write(record, "filed");
  EXPECT_EQ(get("/record").body, "ok");
  // The hook refers to locals of this test, so it must be gone before they are.
  PersistenceQueue::shared().setBeforeRenameHookForTesting(nullptr);
  std::lock_guard lock(mutex);
  EXPECT_EQ(seenByServer, std::optional<std::optional<std::string>>(std::string("filed")));
}

TEST_F(HttpSessionTest, RefusesABodyBeyondTheCapAfterDecoding) {
  const std::string big(HttpSession::maxBodyBytes + 1, '\0');
  const std::string bomb = gzip(big);
  // Small on the wire but over the cap once decoded, so only a count of decoded bytes can refuse
  // it.
  ASSERT_LT(bomb.size(), 100'000u);
  server.server().Get("/plain", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(big, "application/octet-stream");
  });
  server.server().Get("/bomb", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(bomb, "application/octet-stream");
  });
  server.server().Get("/edge", [&](const httplib::Request&, httplib::Response& res) {
    // One byte less than big is exactly the cap, which is still accepted.
    res.set_content(big.substr(1), "application/octet-stream");
  });
  server.start();

  for (const char* path : {"/plain", "/bomb"}) {
    const HttpResponse reply = get(path);
    ASSERT_TRUE(reply.error) << path;
    EXPECT_EQ(reply.error->code, HttpErrorCode::tooLarge) << path;
    EXPECT_TRUE(reply.body.empty()) << path;
  }
  const HttpResponse atCap = get("/edge");
  EXPECT_FALSE(atCap.error);
  EXPECT_EQ(atCap.body.size(), HttpSession::maxBodyBytes);
}

TEST_F(HttpSessionTest, ServesFreshCachedRepliesWithoutARequest) {
  std::map<std::string, int> hits;
  std::mutex hitsMutex;
  const std::map<std::string, std::string> cacheControl = {
      {"/fresh", "max-age=60"}, {"/nostore", "no-store, max-age=60"}, {"/none", ""}};
  for (const auto& [path, header] : cacheControl) {
    server.server().Get(path, [&, header](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(hitsMutex);
      // The count goes into the body, so a repeated reply 1 shows that the server was not asked
      // again, and reply 2 that it was.
      const int count = ++hits[req.path];
      if (!header.empty()) res.set_header("Cache-Control", header);
      res.set_content("reply " + std::to_string(count), "text/plain");
    });
  }
  server.server().Post("/fresh", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(hitsMutex);
    // Counted under its own key, so these requests do not change the number in the GET replies for
    // the same path.
    ++hits["POST"];
    res.set_header("Cache-Control", "max-age=60");
    res.set_content("posted", "text/plain");
  });
  server.start();
  HttpSession::shared().setCache(std::make_shared<ResponseCache>(1 << 20, 1 << 20, "nsurlcache"));

  for (const auto& [path, header] : cacheControl) {
    EXPECT_EQ(get(path).body, "reply 1") << path;
    EXPECT_EQ(get(path).body, path == "/fresh" ? "reply 1" : "reply 2") << path;
  }
  fetch(requestFor(server.url("/fresh"), "POST"));
  fetch(requestFor(server.url("/fresh"), "POST"));
  const auto hitsOf = [&](const std::string& key) {
    std::lock_guard lock(hitsMutex);
    return hits[key];
  };
  EXPECT_EQ(hitsOf("POST"), 2) << "only GET replies are cached";

  // One second past max-age=60 on the loop's clock, so the stored reply has expired with no real
  // wait.
  RunLoop::main().fastForwardBy(61);
  EXPECT_EQ(get("/fresh").body, "reply 2") << "an expired entry is fetched again";
  EXPECT_EQ(hitsOf("/fresh"), 2);
}

TEST_F(HttpSessionTest, CancelledRequestsNeverComplete) {
  server.start();
  bool called = false;
  auto& session = HttpSession::shared();
  const HttpRequestId inFlight = session.send(requestFor(server.url("/hold")), [&](HttpResponse) { called = true; });
  const HttpRequestId atOnce = session.send(requestFor(server.url("/hold")), [&](HttpResponse) { called = true; });
  session.cancel(atOnce);
  gate.waitForWaiters(1);
  session.cancel(inFlight);
  session.cancel(inFlight);  // a second cancel is harmless
  EXPECT_FALSE(RunLoop::main().nextTimerUptime()) << "their time-outs went with them";
  // Gives a completion that was wrongly queued the chance to run before called is checked.
  RunLoop::main().runUntilIdle();
  gate.open();
  EXPECT_FALSE(called);

  EXPECT_EQ(get("/hold").body, "late") << "the session goes on serving after cancels";
}

TEST_F(HttpSessionTest, DestroyingTheSessionDropsRequestsInFlight) {
  server.start();
  bool called = false;
  HttpSession::shared().send(requestFor(server.url("/hold")), [&](HttpResponse) { called = true; });
  gate.waitForWaiters(1);
  // The gate is still shut here, so the session goes away before the reply can be sent.
  env.relaunch();
  gate.open();
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(called);
}

TEST_F(HttpSessionTest, CompletesManyConcurrentRequests) {
  server.server().Get("/n", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("n" + req.get_param_value("i"), "text/plain");
  });
  server.start();
  constexpr int count = 100;
  std::vector<std::optional<HttpResponse>> replies(count);
  int done = 0;
  for (int i = 0; i < count; ++i) {
    // i is copied because the loop moves on before the completion runs; replies and done need no
    // lock, as completions run on the main loop.
    HttpSession::shared().send(requestFor(server.url("/n?i=" + std::to_string(i))), [&, i](HttpResponse r) {
      replies[i] = std::move(r);
      ++done;
    });
  }
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return done == count; }, 120));
  for (int i = 0; i < count; ++i) {
    EXPECT_FALSE(replies[i]->error) << i;
    // Replies may arrive in any order, so each must carry the number of its own request.
    EXPECT_EQ(replies[i]->body, "n" + std::to_string(i));
  }
}

}  // namespace
}  // namespace platform
