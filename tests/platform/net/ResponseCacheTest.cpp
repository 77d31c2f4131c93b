/*
 * Tests the response cache directly, without a session or server: replies are built by hand,
 * stored under a request and looked up again. Expiry follows a clock that the main run loop moves
 * forward on demand, so no test waits. The disk tier writes into a directory below the test
 * environment's data directory, which the fixture lists to check file names, damage and removal.
 */
#include "platform/net/ResponseCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppDirectories.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

HttpRequest getRequest(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

// The defaults make a cacheable reply, status 200 with a lifetime of 60 seconds, so a test names
// only what it wants to differ.
HttpResponse reply(std::string body, HttpHeaders headers = {{"Cache-Control", "max-age=60"}}, long status = 200) {
  HttpResponse response;
  response.status = status;
  response.headers = std::move(headers);
  response.body = std::move(body);
  return response;
}

// Formats a wall-clock time in the GMT form that HTTP headers use. The cast drops fractions of a
// second, so the text can lie up to a second before the given time.
std::string httpDate(Seconds wallTime) {
  const std::time_t time = static_cast<std::time_t>(wallTime);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&time));
  return text;
}

class ResponseCacheTest : public ::testing::Test {
 protected:
  fs::path cacheDir() const { return env.dataDir() / "nsurlcache"; }
  std::vector<fs::path> cacheFiles() const {
    std::vector<fs::path> files;
    std::error_code error;
    // With an error code passed in, a directory that does not exist gives an empty list instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(cacheDir(), error)) files.push_back(entry.path());
    return files;
  }

  keltar::testing::TestEnvironment env;
};

TEST_F(ResponseCacheTest, StoresOnlyRepliesWithAFreshnessLifetime) {
  const Seconds now = clock().now();
  // In the Age row the reply is already 61 seconds old on arrival against a lifetime of 60, so
  // nothing is left of it. In the row with both headers max-age grants 60 seconds although Expires
  // has passed.
  const struct {
    const char* name;
    long status;
    HttpHeaders headers;
    bool cached;
  } cases[] = {
      {"max-age", 200, {{"Cache-Control", "max-age=60"}}, true},
      {"directive case and neighbours", 200, {{"cache-control", "public, MAX-AGE=60"}}, true},
      {"Expires after Date", 200, {{"Date", httpDate(now)}, {"Expires", httpDate(now + 60)}}, true},
      {"Expires without Date", 200, {{"Expires", httpDate(now + 60)}}, true},
      {"max-age wins over Expires", 200, {{"Cache-Control", "max-age=60"}, {"Expires", httpDate(now - 60)}}, true},
      {"no lifetime", 200, {}, false},
      {"Expires in the past", 200, {{"Expires", httpDate(now - 60)}}, false},
      {"invalid Expires", 200, {{"Expires", "0"}}, false},
      {"max-age=0", 200, {{"Cache-Control", "max-age=0"}}, false},
      {"malformed max-age", 200, {{"Cache-Control", "max-age=soon"}}, false},
      {"Age beyond max-age", 200, {{"Cache-Control", "max-age=60"}, {"Age", "61"}}, false},
      {"no-store", 200, {{"Cache-Control", "no-store, max-age=60"}}, false},
      {"no-cache", 200, {{"Cache-Control", "max-age=60, no-cache"}}, false},
      {"private", 200, {{"Cache-Control", "private, max-age=60"}}, false},
      {"status 404", 404, {{"Cache-Control", "max-age=60"}}, false},
      {"status 203", 203, {{"Cache-Control", "max-age=60"}}, false},
  };
  ResponseCache cache(1 << 20, 1 << 20, "nsurlcache");
  for (const auto& c : cases) {
    // Each case has its own URL, so an entry left by one row cannot answer the lookup of another.
    const auto request = getRequest(std::string("http://h/") + c.name);
    cache.store(request, reply("body", c.headers, c.status));
    const auto found = cache.lookup(request);
    EXPECT_EQ(found.has_value(), c.cached) << c.name;
    if (found) {
      EXPECT_EQ(found->body, "body") << c.name;
    }
  }

  HttpRequest post = getRequest("http://h/post");
  // The reply alone would be cacheable; only the method rules it out.
  post.method = "POST";
  cache.store(post, reply("body"));
  EXPECT_FALSE(cache.lookup(post));
  HttpResponse failed = reply("body");
  // Status and headers still allow caching, so the error alone must keep a cut-off body from being
  // served later.
  failed.error = HttpError{HttpErrorCode::tooLarge, "cut"};
  cache.store(getRequest("http://h/failed"), failed);
  EXPECT_FALSE(cache.lookup(getRequest("http://h/failed")));
}

TEST_F(ResponseCacheTest, DropsEntriesOnceExpiredAndWhenReplacedByAnUncacheableReply) {
  ResponseCache cache(1 << 20, 1 << 20, "nsurlcache");
  const auto expiring = getRequest("http://h/expiring");
  cache.store(expiring, reply("v1", {{"Cache-Control", "max-age=10"}}));
  // The lifetime is 10 seconds: after 9 the entry is served, after 10 it is not, so the last
  // moment itself counts as expired.
  RunLoop::main().fastForwardBy(9);
  EXPECT_TRUE(cache.lookup(expiring));
  RunLoop::main().fastForwardBy(1);
  EXPECT_FALSE(cache.lookup(expiring));

  const auto replaced = getRequest("http://h/replaced");
  cache.store(replaced, reply("v1"));
  // Storing a reply that may not be cached also drops the older entry for that request. Otherwise
  // v1 would be served although the server has since sent v2.
  cache.store(replaced, reply("v2", {{"Cache-Control", "no-store"}}));
  EXPECT_FALSE(cache.lookup(replaced));
  // Zero usage shows that the expired entry was removed as well, not just hidden from lookups.
  EXPECT_EQ(cache.currentMemoryUsage(), 0u);
  EXPECT_EQ(cache.currentDiskUsage(), 0u);
}

TEST_F(ResponseCacheTest, DiskEntriesSurviveARelaunchUnderDigestNames) {
  // Slashes, parent steps and more than 300 characters make this URL unfit to be a file name as it
  // stands.
  const std::string url = "http://h/../../escape?file=/etc/passwd&x=" + std::string(300, 'y');
  {
    // The scope ends this cache before the relaunch, so the next one can find the entry only on
    // disk.
    ResponseCache cache(1 << 20, 1 << 20, "nsurlcache");
    cache.store(getRequest(url), reply("kept", {{"Cache-Control", "max-age=60"}, {"Content-Type", "image/png"}}));
  }
  env.relaunch();
  ResponseCache cache(1 << 20, 1 << 20, "nsurlcache");
  const auto found = cache.lookup(getRequest(url));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->body, "kept");
  EXPECT_EQ(found->status, 200);
  EXPECT_EQ(found->mimeType(), "image/png");

  const auto files = cacheFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // The name is 64 hex digits and the 6 characters of ".entry", 70 in all, so the first character
  // that is no hex digit is the dot at index 64.
  EXPECT_EQ(name.size(), 64u + 6u) << name;
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 64u) << name;
  EXPECT_TRUE(name.ends_with(".entry")) << name;
  EXPECT_EQ(cache.currentDiskUsage(), fs::file_size(files[0]));
  EXPECT_FALSE(fs::exists(env.dataDir().parent_path() / "escape"));
}

TEST_F(ResponseCacheTest, ATornFileIsAMissAndIsRemoved) {
  const auto request = getRequest("http://h/torn");
  {
    ResponseCache cache(1 << 20, 1 << 20, "nsurlcache");
    cache.store(request, reply(std::string(500, 't')));
  }
  const auto files = cacheFiles();
  ASSERT_EQ(files.size(), 1u);
  // One missing byte is enough: an entry is served whole or not at all.
  fs::resize_file(files[0], fs::file_size(files[0]) - 1);
  ResponseCache cache(1 << 20, 1 << 20, "nsurlcache");
  EXPECT_FALSE(cache.lookup(request));
  EXPECT_TRUE(cacheFiles().empty());
}

TEST_F(ResponseCacheTest, EvictsTheLeastRecentlyUsedEntriesToStayWithinEachCapacity) {
  // Each reply is about 1 KB, an eighth of each tier is 2 KB.
  const std::size_t capacity = 16 * 1024;
  // A capacity of 0 turns a tier off, so each cache exercises one tier alone and the loop can put
  // both through the same checks.
  ResponseCache memoryOnly(capacity, 0, "");
  ResponseCache diskOnly(0, capacity, "nsurlcache");
  for (ResponseCache* cache : {&memoryOnly, &diskOnly}) {
    const auto url = [](int i) { return "http://h/" + std::to_string(i); };
    cache->store(getRequest(url(0)), reply(std::string(1000, 'a')));
    cache->store(getRequest(url(1)), reply(std::string(1000, 'b')));
    // Forty replies of about 1 KB cannot fit into 16 KB. Entry 0 is read before each store and
    // must survive, while entry 1 is not read during the loop and must be evicted.
    for (int i = 2; i < 40; ++i) {
      ASSERT_TRUE(cache->lookup(getRequest(url(0)))) << i;  // keeps entry 0 the most recent
      cache->store(getRequest(url(i)), reply(std::string(1000, 'c')));
      EXPECT_LE(cache->currentMemoryUsage(), cache->memoryCapacity());
      EXPECT_LE(cache->currentDiskUsage(), cache->diskCapacity());
    }
    EXPECT_TRUE(cache->lookup(getRequest(url(0))));
    EXPECT_FALSE(cache->lookup(getRequest(url(1))));
    EXPECT_TRUE(cache->lookup(getRequest(url(39))));
    // Catches a cache that keeps its limit by evicting far too much: over 8 KB of the 16 must
    // still be in use. The tier that is off adds 0 to the sum.
    EXPECT_GT(cache->currentMemoryUsage() + cache->currentDiskUsage(), capacity / 2);

    const auto oversized = getRequest("http://h/oversized");
    // An eighth of 16384 is 2048, so this body of 2049 bytes is too large even before its headers
    // are counted.
    cache->store(oversized, reply(std::string(capacity / 8 + 1, 'o')));
    EXPECT_FALSE(cache->lookup(oversized)) << "one reply may not take more than an eighth of a tier";
  }
  EXPECT_EQ(memoryOnly.currentDiskUsage(), 0u);
  EXPECT_EQ(diskOnly.currentMemoryUsage(), 0u);
}

TEST_F(ResponseCacheTest, RemoveAllEmptiesBothTiers) {
  ResponseCache cache(1 << 20, 1 << 20, "nsurlcache");
  cache.store(getRequest("http://h/a"), reply("a"));
  cache.store(getRequest("http://h/b"), reply("b"));
  cache.removeAll();
  EXPECT_FALSE(cache.lookup(getRequest("http://h/a")));
  EXPECT_EQ(cache.currentMemoryUsage(), 0u);
  EXPECT_EQ(cache.currentDiskUsage(), 0u);
  EXPECT_TRUE(cacheFiles().empty());
}

}  // namespace
}  // namespace platform
