#include "platform/net/HttpSession.h"

#include <curl/curl.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/foundation/PersistenceQueue.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/ResponseCache.h"

namespace platform {
namespace {

// Most connections opened to one host at a time; further requests wait for a free one.
constexpr long maxConnectionsPerHost = 6;
// Only an upper bound on the sleep; socket activity, curl's own timers and wakeups end it sooner.
constexpr int idlePollMilliseconds = 1000;

// The URL's path, for naming a request in the main loop's profile: no query, which may carry
// tokens.
std::string pathOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  const std::size_t start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (start == std::string::npos) return "/";
  return url.substr(start, url.find_first_of("?#", start) - start);
}

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The completions of requests in flight and their time-out timers, keyed by request. Only the main
// loop calls them, so a completion never runs (nor is destroyed) on the session's thread.
struct CompletionRegistry {
  struct Entry {
    HttpCompletion completion;
    TimerId timeout = 0;
  };
  std::mutex mutex;
  std::unordered_map<HttpRequestId, Entry> entries;

  bool contains(HttpRequestId id) {
    std::lock_guard lock(mutex);
    return entries.contains(id);
  }
  // The request's entry, taken out; its completion is empty when the request is no longer pending.
  Entry take(HttpRequestId id) {
    std::lock_guard lock(mutex);
    const auto found = entries.find(id);
    if (found == entries.end()) return {};
    Entry entry = std::move(found->second);
    entries.erase(found);
    return entry;
  }
};

HttpResponse timedOutResponse(Seconds timeout) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", timeout);
  HttpResponse response;
  response.error = HttpError{HttpErrorCode::timedOut, std::string("the request timed out after ") + seconds + " s"};
  return response;
}

}  // namespace

struct HttpSession::Impl {
  Impl();
  ~Impl();

  void run();
  void enqueue(std::unique_ptr<CurlTransfer> transfer);
  void requestAbort(HttpRequestId id);
  void timeOut(HttpRequestId id, Seconds timeout);
  void start(std::unique_ptr<CurlTransfer> transfer);
  void abort(HttpRequestId id);
  void collectFinished();
  void deliver(std::unique_ptr<CurlTransfer> transfer, HttpResponse response);

  RunLoop& mainLoop;
  // Shared with the posted tasks, which may still be waiting in the main loop after the session is
  // gone.
  const std::shared_ptr<CompletionRegistry> registry = std::make_shared<CompletionRegistry>();
  std::atomic<HttpRequestId> nextId{1};
  CURLM* multi = nullptr;

  mutable std::mutex mutex;  // guards the fields up to `worker`
  std::vector<std::unique_ptr<CurlTransfer>> inbox;
  std::vector<HttpRequestId> cancelled;
  bool stopping = false;
  std::shared_ptr<ResponseCache> cache;

  std::unordered_map<HttpRequestId, std::unique_ptr<CurlTransfer>> active;  // the worker's own
  std::thread worker;
};

// The main loop is created first, so it outlives the session when singletons are reset.
HttpSession::Impl::Impl() : mainLoop(RunLoop::main()) {
  initialiseCurlOnce();
  multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerHost);
  // Started last, since the worker uses the multi handle at once.
  worker = std::thread([this] { run(); });
}

HttpSession::Impl::~Impl() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  curl_multi_wakeup(multi);
  worker.join();
  curl_multi_cleanup(multi);
  std::unordered_map<HttpRequestId, CompletionRegistry::Entry> dropped;
  {
    std::lock_guard lock(registry->mutex);
    dropped.swap(registry->entries);
  }
  for (const auto& [id, entry] : dropped) mainLoop.cancel(entry.timeout);
}

// Hands the transfer to the session's thread; any thread.
void HttpSession::Impl::enqueue(std::unique_ptr<CurlTransfer> transfer) {
  {
    std::lock_guard lock(mutex);
    inbox.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multi);
}

// Asks the session's thread to drop the transfer; any thread.
void HttpSession::Impl::requestAbort(HttpRequestId id) {
  {
    std::lock_guard lock(mutex);
    cancelled.push_back(id);
  }
  curl_multi_wakeup(multi);
}

// The time-out timer fired on the main loop before the reply arrived.
void HttpSession::Impl::timeOut(HttpRequestId id, Seconds timeout) {
  HttpCompletion completion = registry->take(id).completion;
  if (!completion) return;
  requestAbort(id);
  completion(timedOutResponse(timeout));
}

void HttpSession::Impl::run() {
  while (true) {
    std::vector<std::unique_ptr<CurlTransfer>> added;
    std::vector<HttpRequestId> dropped;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      // Both lists are taken in one short lock; the work on them runs without it, so callers are
      // not held up.
      added.swap(inbox);
      dropped.swap(cancelled);
    }
    // Starts come before aborts: a request sent and cancelled between two rounds must be in
    // `active` for abort() to find it.
    for (auto& transfer : added) start(std::move(transfer));
    for (const HttpRequestId id : dropped) abort(id);
    int running = 0;
    curl_multi_perform(multi, &running);
    collectFinished();
    // A wakeup that arrives before this call makes it return at once, so a request queued since
    // the swap does not wait out the interval.
    curl_multi_poll(multi, nullptr, 0, idlePollMilliseconds, nullptr);
  }
  // Handles must leave the multi handle before their transfers destroy them.
  for (auto& [id, transfer] : active) curl_multi_remove_handle(multi, transfer->handle());
  active.clear();
}

void HttpSession::Impl::start(std::unique_ptr<CurlTransfer> transfer) {
  if (!registry->contains(transfer->id)) return;  // cancelled or timed out before it could start
  if (transfer->cache) {
    if (auto cached = transfer->cache->lookup(transfer->request)) {
      deliver(std::move(transfer), std::move(*cached));
      return;
    }
  }
  if (auto error = transfer->prepare()) {
    HttpResponse failed;
    failed.error = std::move(error);
    deliver(std::move(transfer), std::move(failed));
    return;
  }
  curl_multi_add_handle(multi, transfer->handle());
  const HttpRequestId id = transfer->id;
  active.emplace(id, std::move(transfer));
}

void HttpSession::Impl::abort(HttpRequestId id) {
  const auto found = active.find(id);
  // Already finished, or answered without a transfer: nothing is left to stop.
  if (found == active.end()) return;
  curl_multi_remove_handle(multi, found->second->handle());
  active.erase(found);
}

void HttpSession::Impl::collectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CurlTransfer* done = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
    // Copied now, because the message is no longer valid once the handle is removed.
    const CURLcode result = message->data.result;
    const auto found = done ? active.find(done->id) : active.end();
    if (found == active.end()) continue;
    curl_multi_remove_handle(multi, done->handle());
    std::unique_ptr<CurlTransfer> transfer = std::move(found->second);
    active.erase(found);
    HttpResponse response = transfer->finish(result);
    // Stored before delivery, so the completion can already rely on the cache having been offered
    // the reply. Failed replies are not offered.
    if (transfer->cache && !response.error) transfer->cache->store(transfer->request, response);
    deliver(std::move(transfer), std::move(response));
  }
}

// Posts the completion to the main loop first and only then ends the request's activity, so a
// test driving the loop never sees the session idle with the reply not yet posted.
void HttpSession::Impl::deliver(std::unique_ptr<CurlTransfer> transfer, HttpResponse response) {
  mainLoop.post(
      [loop = &mainLoop, registry = registry, id = transfer->id, response = std::move(response)]() mutable {
        CompletionRegistry::Entry entry = registry->take(id);
        if (!entry.completion) return;
        loop->cancel(entry.timeout);
        entry.completion(std::move(response));
      },
      transfer->replyOrigin);
  transfer->activity.end();
}

HttpSession& HttpSession::shared() { return processSingleton<HttpSession>(); }

HttpSession::HttpSession() : impl_(std::make_shared<Impl>()) {}

HttpSession::~HttpSession() = default;

Seconds HttpSession::timeoutOf(const HttpRequest& request) {
  const Seconds timeout = request.timeout.value_or(defaultTimeout);
  return std::isfinite(timeout) && timeout > 0 ? timeout : defaultTimeout;
}

HttpRequestId HttpSession::send(HttpRequest request, HttpCompletion completion, TaskOrigin origin) {
  const HttpRequestId id = impl_->nextId.fetch_add(1);
  const Seconds timeout = timeoutOf(request);
  const std::string what = request.method + " " + pathOf(request.url);
  {
    // The timer is set under the registry's lock, so it finds the entry whichever thread sends.
    std::lock_guard lock(impl_->registry->mutex);
    const TimerId timer = impl_->mainLoop.postAfter(
        timeout,
        [weak = std::weak_ptr(impl_), id, timeout] {
          if (auto impl = weak.lock()) impl->timeOut(id, timeout);
        },
        origin.renamed("time-out of " + what));
    impl_->registry->entries.emplace(id, CompletionRegistry::Entry{std::move(completion), timer});
  }
  const bool cacheable = request.method == "GET";
  auto transfer = std::make_shared<std::unique_ptr<CurlTransfer>>(std::make_unique<CurlTransfer>(
      id, std::move(request), cacheable ? cache() : nullptr, impl_->mainLoop.beginActivity()));
  (*transfer)->replyOrigin = origin.renamed("reply to " + what);
  // What was stored before the request is durable before the server hears of it.
  PersistenceQueue::shared().afterQueuedWrites([weak = std::weak_ptr(impl_), transfer] {
    if (auto impl = weak.lock()) impl->enqueue(std::move(*transfer));
  });
  return id;
}

void HttpSession::cancel(HttpRequestId id) {
  CompletionRegistry::Entry dropped = impl_->registry->take(id);
  if (!dropped.completion) return;
  impl_->mainLoop.cancel(dropped.timeout);
  impl_->requestAbort(id);
}

void HttpSession::setCache(std::shared_ptr<ResponseCache> cache) {
  std::lock_guard lock(impl_->mutex);
  // Affects later requests only; those already sent keep the cache they were created with.
  impl_->cache = std::move(cache);
}

std::shared_ptr<ResponseCache> HttpSession::cache() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->cache;
}

}  // namespace platform
