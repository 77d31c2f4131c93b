#pragma once
// One HTTP session over libcurl's multi interface on its own thread; connections are reused.
// Completions are posted to the main loop. A request in flight is an activity of the main loop.
//
// A request's time-out is a timer on the main loop's clock: when it fires first, the transfer is
// cancelled and the completion gets HttpErrorCode::timedOut. With the virtual clock that timer is
// reached only by a jump, which the loop makes only once the request is declared held
// (RunLoop::holdActivitiesInFlight), so a slow reply is never timed out by a jump. curl keeps a
// real-time cap of the time-out plus curlGraceSeconds, for a loop that stops turning.
//
// A request goes out only once every write queued on the persistence queue before it was sent is
// durable (it waits there, never the caller): a record stored before a request, such as the
// device id it carries or the pending purchase whose receipt it posts, survives a crash after
// the server heard of it.
//
// Reply bodies, after decompression, are capped at maxBodyBytes (16 MiB): a larger reply fails
// with HttpErrorCode::tooLarge, so a broken or hostile server cannot exhaust memory.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dispatch/TaskOrigin.h"
#include "platform/net/HttpTypes.h"

namespace platform {

class ResponseCache;

using HttpCompletion = std::function<void(HttpResponse)>;
using HttpRequestId = std::uint64_t;

class HttpSession {
 public:
  static constexpr std::size_t maxBodyBytes = 16u * 1024u * 1024u;
  static constexpr Seconds defaultTimeout = 60.0;
  static constexpr Seconds curlGraceSeconds = 60.0;

  // The request's own time-out, or the default when it has none or an unusable one.
  static Seconds timeoutOf(const HttpRequest& request);

  static HttpSession& shared();

  // Sends the request; `completion` runs on the main loop exactly once (unless cancelled).
  // `origin` (the calling site by default) names the reply's task in the main loop's profile.
  HttpRequestId send(HttpRequest request, HttpCompletion completion, TaskOrigin origin = {});
  // Drops the request; its completion is not called.
  void cancel(HttpRequestId id);

  // The process-wide response cache for cacheable GET replies (nullptr: none).
  void setCache(std::shared_ptr<ResponseCache> cache);
  std::shared_ptr<ResponseCache> cache() const;

  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;
  ~HttpSession();

 private:
  friend struct SingletonAccess;
  HttpSession();
  struct Impl;
  std::shared_ptr<Impl> impl_;  // time-out timers hold it weakly
};

}  // namespace platform
